/*
 * Leads the player from the go-to-raid request to the loaded raid board. GoToRaid fetches the
 * lobby, OnLobbyLoaded starts the Choose routine, which waits for a target, and StartRaid sends
 * the choice, after which OnRaidStart loads the board. The button protection covers the two server
 * requests but not the choice between them, when the player has to click.
 */
#include "src/raid/lobby/RaidPassController.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/board/reset/BoardReset.h"
#include "src/raid/lobby/RaidSocialController.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/popups/WindowController.h"

namespace DV::ViewController {

namespace {

using ServerMediation::RaidMediationService;

void Protect(bool on) {
    if (!ButtonProtectorController::IsAlive()) return;
    if (on) ButtonProtectorController::Instance()->Protect();
    else ButtonProtectorController::Instance()->Unprotect();
}

// The lobby pop-up is neither shown nor waiting for its turn.
bool LobbyClosed(const RaidSocialController* social) {
    // A queued pop-up is closed but still to come, so it does not count as closed here. A missing
    // pop-up does, which lets the wait in Choose end.
    RaidSocialUI* ui = social->raidSocialUI.Get();
    return !ui || (ui->IsClosed() && !ui->IsQueued());
}

}  // namespace

void RaidPassController::GoToRaid() {
    if (WindowController::IsAlive() && WindowController::Instance()->aWindowOpen()) {
        Engine::Debug::Log("[RAID] no lobby while a window is open");
        return;
    }
    if (!RaidMediationService::IsAlive()) {
        Engine::Debug::LogError("[RAID] no raid service");
        return;
    }
    Protect(true);
    m_Requesting = true;
    // The answer may arrive after this component is gone. The reference then yields null, and the
    // callback only lifts the protection so that the buttons do not stay blocked.
    Engine::Ref<RaidPassController> self(this);
    RaidMediationService::Instance()->RaidLobby([self](Model::Ref<Model::RaidLobbyState> lobby) {
        if (RaidPassController* live = self.Get()) live->OnLobbyLoaded(std::move(lobby));
        else Protect(false);
    });
}

void RaidPassController::Clean() {
    m_Choose.Stop();
    m_Requesting = false;
    m_Starting = false;
}

void RaidPassController::OnLobbyLoaded(Model::Ref<Model::RaidLobbyState> lobby) {
    m_Requesting = false;
    Protect(false);
    // A failed request ends here with the buttons free again; the previous lobbyState is kept.
    if (!lobby) return;
    lobbyState = std::move(lobby);
    // Replace lets a newer lobby take over from a choice still waiting, so two routines never
    // compete to start a raid.
    m_Choose.Run(this, Choose(this), Engine::RoutineMode::Replace);
}

Engine::Routine RaidPassController::Choose(RaidPassController* self) {
    // pauseGoToRaid holds back the lobby's opening, not the request, which has been answered by
    // now.
    co_await Engine::Wait::Until([self] { return !self->pauseGoToRaid; });
    RaidSocialController* social = RaidSocialController::Instance();
    social->OpenTargetsList(TypeTargetList::Random);
    // Waits out the opening first; a lobby that is not up yet could otherwise pass for one closed
    // without a choice.
    co_await Engine::Wait::Until([social] { return social->selectionDone || !social->Opening(); });
    // A lobby closed without a choice ends the wait: nothing starts until the next go-to-raid.
    co_await Engine::Wait::Until([social] { return social->selectionDone || LobbyClosed(social); });
    if (!social->selectionDone) {
        Engine::Debug::Log("[RAID] the lobby closed without a target");
        co_return;
    }
    // Copied before the start, because StartRaid reads the target and the reward from these
    // fields.
    self->targetID = social->TargetId();
    self->bankScReward = social->BankScReward();
    self->StartRaid();
}

void RaidPassController::StartRaid() {
    m_Starting = true;
    Protect(true);
    Engine::Ref<RaidPassController> self(this);
    // The reward goes back as the lobby gave it: the server checks it against its offer.
    RaidMediationService::Instance()->StartRaid(targetID, bankScReward, [self](Model::RaidState* raid) {
        if (RaidPassController* live = self.Get()) live->OnRaidStart(raid);
        else Protect(false);
    });
}

void RaidPassController::OnRaidStart(Model::RaidState* raid) {
    m_Starting = false;
    // Without a raid the player stays on the current board, and the protection is lifted in either
    // case.
    if (raid && Pipeline::BoardReset::IsAlive()) Pipeline::BoardReset::Instance()->LoadBoard(true);
    Protect(false);
}

}  // namespace DV::ViewController
