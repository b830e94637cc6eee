/*
 * Runs the path from a tab press to a picked raid target. OpenTargetsList starts a routine that
 * waits, opens the pop-up if needed and fills the tab from the lobby answer already stored in
 * RaidMediationService; it sends no request itself. The pop-up reports back through the two
 * callbacks set in Join, and a pick ends in SetTargetCandidate, which stores the candidate and
 * closes the lobby. TargetId and the selectionDone flag then show the outcome to whoever waits for
 * it.
 */
#include "src/raid/lobby/RaidSocialController.h"

#include "platform/routines/Wait.h"
#include "src/ads/controller/AdsController.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/service/RaidMediationService.h"

namespace DV::ViewController {

namespace {

const Model::GameState* Player() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

}  // namespace

bool RaidSocialController::CanRaid(const Model::GameState* state) {
    // No state or no capo list counts as no energy, so the pop-up opens on its no-energy panel.
    if (!state || !state->CapoStates) return false;
    for (const auto& capo : *state->CapoStates)
        if (capo && capo->Energy > 0) return true;
    return false;
}

void RaidSocialController::Start() { Join(); }

void RaidSocialController::Join() {
    if (m_Joined) return;
    if (!raidSocialUI) raidSocialUI = Engine::Object::FindObjectOfType<RaidSocialUI>(true);
    RaidSocialUI* ui = raidSocialUI.Get();
    // Leaves m_Joined down when the pop-up is not found, so the next OpenTargetsList looks for it
    // again.
    if (!ui) return;
    m_Joined = true;
    ui->OnTab = [this](TypeTargetList type) { OpenTargetsList(type); };
    ui->OnPicked = [this](Model::Ref<Model::RaidCandidate> candidate) { SetTargetCandidate(std::move(candidate)); };
}

TypeTargetList RaidSocialController::CurrentTab() const {
    const RaidSocialUI* ui = raidSocialUI.Get();
    return ui ? ui->typeTargetList : TypeTargetList::Random;
}

std::string RaidSocialController::TargetId() const {
    return raidCandidate ? std::string(Model::TextOrEmpty(raidCandidate->userId)) : std::string();
}

void RaidSocialController::OpenTargetsList(TypeTargetList type) {
    Join();
    // A newer tab request replaces a routine still waiting, so two opens never fill the same list.
    m_Open.Run(this, Open(this, type), Engine::RoutineMode::Replace);
}

Engine::Routine RaidSocialController::Open(RaidSocialController* self, TypeTargetList type) {
    self->selectionDone = false;
    co_await Engine::Wait::Frames(3);
    co_await Engine::Wait::Until([] { return !Ads::AdsController::IsAlive() || !Ads::AdsController::Instance()->isAdsPopUpOpen(); });
    RaidSocialUI* ui = self->raidSocialUI.Get();
    if (!ui) {
        Engine::Debug::LogError("RaidSocialController: no lobby pop-up in the content");
        co_return;
    }
    const bool canRaid = CanRaid(Player());
    // A tab switch in an open or queued lobby skips this block and only refreshes the list.
    if (ui->IsClosed() && !ui->IsQueued()) {
        // Has to come before Open, because PopInVisuals reads the flag to choose between the lobby
        // and the no-energy panel.
        ui->CanOpenLobby(canRaid);
        ui->SkipQueueInNextOpen();
        ui->Open();
    }
    if (!canRaid) co_return;
    ui->TabsSectionDim(type);
    const Model::RaidLobbyState* lobby =
        ServerMediation::RaidMediationService::IsAlive() ? ServerMediation::RaidMediationService::Instance()->RaidLobbyState() : nullptr;
    // The Friends tab has no list of its own: the entries of the tab before stay.
    if (type == TypeTargetList::Random) ui->RefreshTargetList(lobby ? lobby->random : Model::RefList<Model::RaidCandidate>(), type);
    else if (type == TypeTargetList::Vendetta) ui->RefreshTargetList(lobby ? lobby->vendetta : Model::RefList<Model::RaidCandidate>(), type);
}

void RaidSocialController::SetTargetCandidate(Model::Ref<Model::RaidCandidate> candidate) {
    if (!candidate) return;
    raidCandidate = std::move(candidate);
    // Raised after the candidate is stored, so code that sees the flag also finds the target.
    selectionDone = true;
    if (RaidSocialUI* ui = raidSocialUI.Get()) ui->CloseLobby();
}

}  // namespace DV::ViewController
