/*
 * Turns the outcome of the held raid into the result pop-up's input and keeps the flags that tell
 * how the player answered it. CustomStart loads the extra lap prices, subscribes to the pop-up
 * and, in raid mode, registers this object with the raid board. Launch then resets both flags,
 * collects the data and opens the pop-up, whose events later set either m_DoneRaw or m_ExtraLap.
 * The subscriptions capture this object, so their tokens must be given back through Unsubscribe
 * before it goes away.
 */
#include "src/raid/result/RaidResultView_Controller.h"

#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/service/RaidMediationService.h"

namespace DV::ViewController {

namespace {

const Model::GameState* Player() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

}  // namespace

void RaidResultView_Controller::CustomStart() {
    if (!raidResultPopup) raidResultPopup = Engine::Object::FindObjectOfType<RaidResultPopUp>(true);
    // Cleared first, so a missing configuration leaves no prices from an earlier start and the lap
    // limit below becomes 0.
    extraLaps.clear();
    if (ServerMediation::ConfigMediationService::IsAlive())
        if (auto game = ServerMediation::ConfigMediationService::Instance()->GetGameConfig(); game && game->RaidExtraLapHcCost)
            extraLaps = *game->RaidExtraLapHcCost;
    // Drops the subscriptions of an earlier start; without this a second CustomStart would leave
    // two handlers on the same event.
    Unsubscribe();
    m_DoneRaw = true;
    m_ExtraLap = false;
    if (RaidResultPopUp* popup = raidResultPopup.Get()) {
        // The number of prices is also the lap limit: prices {10, 20, 30} give maxExtraLap 3.
        popup->maxExtraLap = static_cast<int>(extraLaps.size());
        popup->Initialization();
        m_Confirm = popup->OnConfirmClicked.Add(this, [this] { OnConfirm(); });
        // Buying a lap leaves m_DoneRaw false, so a continued raid can be told from a confirmed
        // result.
        m_Lap = popup->OnExtraLapBought.Add(this, [this] { m_ExtraLap = true; });
    }
    const Model::GameState* state = Player();
    if (state && state->InRaidMode) {
        BoardControllerRaid* board = BoardControllerRaid::Instance();
        board->SetResult(this);
        if (const auto* n = BoardController::IsAlive() ? &BoardController::Instance()->GetNeighbours() : nullptr; n && n->BoardCreated)
            m_BoardCreated = n->BoardCreated->Add(this, [this] { CheackRaidedOnBoardCreated(); });
    }
}

// A token of 0 means "not subscribed". All three are zeroed even when the pop-up or the board is
// already gone, so a repeated call does nothing.
void RaidResultView_Controller::Unsubscribe() {
    if (RaidResultPopUp* popup = raidResultPopup.Get()) {
        if (m_Confirm) popup->OnConfirmClicked.Remove(m_Confirm);
        if (m_Lap) popup->OnExtraLapBought.Remove(m_Lap);
    }
    if (BoardController::IsAlive() && m_BoardCreated)
        if (auto* created = BoardController::Instance()->GetNeighbours().BoardCreated) created->Remove(m_BoardCreated);
    m_Confirm = m_Lap = m_BoardCreated = 0;
}

void RaidResultView_Controller::Clean() {
    Unsubscribe();
    // The raid board was given a raw pointer to this object in CustomStart; this takes it back.
    if (BoardControllerRaid::IsAlive()) BoardControllerRaid::Instance()->SetResult(nullptr);
    if (RaidResultPopUp* popup = raidResultPopup.Get()) popup->Clean();
}

void RaidResultView_Controller::OnDestroy() {
    Unsubscribe();
    SingletonAsComponent::OnDestroy();
}

void RaidResultView_Controller::CheackRaidedOnBoardCreated() {
    const Model::GameState* state = Player();
    const Model::RaidState* raid = BoardControllerRaid::raidState();
    // A raided board whose lap is already over leaves through the board's normal exit (one reload).
    if (state && state->InRaidMode && raid && raid->lapEnded && BoardControllerRaid::IsAlive()) BoardControllerRaid::Instance()->ExitRaid(true);
}

void RaidResultView_Controller::Launch(bool succeeded) {
    // Must come before CollectAndInjectData, which sets m_DoneRaw back to true when there is no
    // pop-up; resetting afterwards would leave the result unconfirmed for good.
    m_DoneRaw = false;
    m_ExtraLap = false;
    success = succeeded;
    CollectAndInjectData();
}

// Parts that cannot be found keep the defaults of RaidResultData, so without a raid state or a
// last move the counts are 0. The totals come from the raid state, the destroyed counts from the
// last move: 2 entries in HousingsDestroyed and 5 in housing give 2 and 5.
RaidResultData RaidResultView_Controller::CollectData(bool succeeded) const {
    RaidResultData data;
    data.success = succeeded;
    if (const Model::RaidState* raid = BoardControllerRaid::raidState()) {
        data.userId = std::string(Model::TextOrEmpty(raid->raidedPlayer));
        if (raid->targetProfile) {
            data.profile = std::make_shared<Model::PlayerProfile>();
            data.profile->Clone(raid->targetProfile.get());
        }
        data.rewards = raid->rewards;
        data.bankDestroyed = raid->bankDefeated ? 1 : 0;
        data.businessCount = raid->businesses ? static_cast<int>(raid->businesses->size()) : 0;
        data.housingCount = raid->housing ? static_cast<int>(raid->housing->size()) : 0;
    }
    if (BoardControllerRaid::IsAlive())
        if (const Model::BoardMoveInfo* move = BoardControllerRaid::Instance()->LastMoveInfo()) {
            data.housesDestroyed = move->HousingsDestroyed ? static_cast<int>(move->HousingsDestroyed->size()) : 0;
            data.businessDestroyed = move->BusinessesDestroyed ? static_cast<int>(move->BusinessesDestroyed->size()) : 0;
        }
    return data;
}

void RaidResultView_Controller::CollectAndInjectData() {
    RaidResultPopUp* popup = raidResultPopup.Get();
    if (!popup) {
        // Without the pop-up the result counts as confirmed, so the exit goes on.
        Engine::Debug::LogError("RaidResultView_Controller: no result pop-up in the content");
        m_DoneRaw = true;
        return;
    }
    const Model::RaidState* raid = BoardControllerRaid::raidState();
    // Without a raid state no lap counts as bought, and without a currency state the player has 0
    // hard currency.
    const int bought = raid ? raid->extraLaps : 0;
    const int price = RaidResultPopUp::ExtraLapPrice(extraLaps, bought);
    popup->SetExtraLapsCounter(bought);
    const Model::GameState* state = Player();
    const int hc = state && state->CurrencyState ? state->CurrencyState->HardCurrency : 0;
    popup->Open();
    // Every unsuccessful end is passed as retreat, since typeResult has no separate value for a
    // lost battle.
    popup->FillData(CollectData(success), hc, price, success ? typeResult::success : typeResult::retreat);
}

}  // namespace DV::ViewController
