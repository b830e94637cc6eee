/*
 * Plays one move answer back on the board as a timed sequence. RequestNextMove blocks input and
 * sends the current turn; the answer goes to HandleNextMove, which keeps it in boardMove and
 * starts the StagesOfNextMove coroutine. The stages share boardMove and acumulatedScOnPass: Passes
 * uses up all but the last entry of MoveEarnings and Landing pays out that last one, so their
 * order matters. CustomStart must have loaded boardConfig by then, or Landing makes no raid
 * hand-over.
 */
#include "src/board/turn/BoardController.h"

#include <any>
#include <string>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/core/foundation/Notifier.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ViewController {

using QRV::Audio::P_SfxID;
using ServerMediation::ClientAPIService;
using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

namespace {

// Callers must check for null: without a live GameStateService there is no state to read.
Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }
// Reads the tutorial flag afresh on every call, whereas the inFTUE field keeps its value from
// CustomStart. A missing state counts as not in the tutorial.
bool InTutorialNow() {
    const Model::GameState* state = State();
    return state && state->InFTUE;
}

// The argument travels as a std::string inside std::any, so a listener has to cast it back to
// exactly that type.
void Post(const std::string& name, const std::string& argument) {
    Notifier notifier;
    notifier.Notify(name, NotificationArgs{std::any(argument)});
}

}  // namespace

void BoardController::CustomStart() {
    const Model::GameState* state = State();
    inFTUE = state && state->InFTUE;
    // In raid mode only inFTUE is read; no board configuration is loaded and no board event is
    // followed.
    if (BoardStateSource::InRaidMode()) return;
    if (state && (!state->BoardTasksState || state->BoardTasksState->TasksCompleted <= 0)) Post("OnNewBoard", "G_CapoIntroduction");
    CatchGameStateAndConfig();
    // Token 0 means not subscribed. The check keeps a second CustomStart, without a Clean in
    // between, from adding the listener twice.
    if (m_N.BoardCreated && m_BoardCreatedToken == 0) m_BoardCreatedToken = m_N.BoardCreated->Add(this, [this] { BoardInitSetup(); });
}

void BoardController::Clean() {
    if (m_N.BoardCreated && m_BoardCreatedToken != 0) m_N.BoardCreated->Remove(m_BoardCreatedToken);
    // Back to 0 so that the next CustomStart subscribes again.
    m_BoardCreatedToken = 0;
    handleStagesOfNextMove.Stop();
}

void BoardController::OnDestroy() {
    // The coroutine works on this object's members between its waits, so it is stopped before the
    // base class tears down.
    handleStagesOfNextMove.Stop();
    SingletonAsComponent::OnDestroy();
}

void BoardController::BoardInitSetup() {
    const Model::GameState* state = State();
    if (m_N.Token && state) m_N.Token->PutPlayerToken(state->PlayerAtTile);
}

// No state or no board ID gives a null boardConfig, which Landing takes as no raid to hand over
// to.
void BoardController::CatchGameStateAndConfig() {
    const Model::GameState* state = State();
    boardConfig = state && state->CurrentBoardID ? ConfigMediationService::Instance()->GetBoardConfig(*state->CurrentBoardID) : nullptr;
}

void BoardController::RequestNextMove() {
    // Blocked before the state check, because HandleNoMove, the way out for a missing state,
    // releases the blocker again.
    if (m_N.Screens) m_N.Screens->Protect();
    const Model::GameState* state = State();
    if (!state) {
        Engine::Debug::LogError("RequestNextMove: no game state");
        HandleNoMove();
        return;
    }
    // The answer may come after the controller is gone. m_Life is destroyed with it, so the weak
    // pointer is tested before any member is touched.
    ClientAPIService::Instance()->NextMove(state->CurrentTurn, [this, life = std::weak_ptr<int>(m_Life)](Model::Ref<Model::BoardMoveInfo> answer) {
        if (life.expired()) return;
        HandleNextMove(std::move(answer), false);
    });
}

void BoardController::HandleNoMove() {
    Engine::Debug::LogWarning("HandleNextMove: no move to present");
    if (m_N.Screens && m_N.Screens->ResetUnderWay()) return;  // the reset owns the blocker
    if (m_N.Screens) m_N.Screens->Unprotect();
    if (!InTutorialNow() && m_N.Dice) m_N.Dice->SetInteraction_BtnDice(true);
}

void BoardController::HandleNextMove(Model::Ref<Model::BoardMoveInfo> nextMove, bool hideDices) {
    if (!nextMove) {
        HandleNoMove();
        return;
    }
    boardMove = std::move(nextMove);
    // Raised when the answer arrives, before the dice are thrown, not when the token reaches the
    // bank.
    if (boardMove->LandEarnings.m_TileType == Model::TileType::Bank) OnLandAtBank.Invoke(boardMove->LandEarnings, boardMove->OnPassScEarnings);
    // Overlapping presentations are kept apart by the dice button and the blocker, not here.
    handleStagesOfNextMove.Run(this, StagesOfNextMove(hideDices), Engine::RoutineMode::Replace);
}

bool BoardController::IsPresenting() const { return handleStagesOfNextMove.IsRunning(); }

void BoardController::FocusCamOverDiceZone() {
    // The controller's own transform serves as the camera target, so it is put at the origin
    // first.
    GetTransform()->SetPosition(glm::vec3(0.0f));
    if (m_N.Camera) m_N.Camera->EnableCamFocus(GetTransform());
}

void BoardController::FocusCamOverToken() {
    if (!m_N.Camera) return;
    m_N.Camera->EnableCamFocus(m_N.Token ? m_N.Token->TokenTransform() : nullptr);
    m_N.Camera->SetFocusActive(true);
}

Engine::Routine BoardController::StagesOfNextMove(bool hideDices) {
    co_await Engine::Wait::Frame();
    // The raids the player suffered are shown first; MovementDone keeps its old value and
    // OnMoveBegin waits until then.
    co_await Engine::Wait::Until([this] { return !m_N.Raid || m_N.Raid->AllRaidedNotificationsDisplayed(); });
    MovementDone = false;
    OnMoveBegin.Invoke();
    FocusCamOverDiceZone();
    co_await Engine::Wait::Frame();
    if (!hideDices) co_await RollDices();
    FocusCamOverToken();
    co_await Engine::Wait::Frame();
    co_await zoomInFeedback();
    co_await Passes();
    co_await Landing();
    co_await zoomOutFeedback();
    OnMoveEnd.Invoke();
    MovementDone = true;
}

Engine::Routine BoardController::RollDices() {
    if (!m_N.Dice) co_return;
    // An answer without rolls still calls the panel, with an empty list.
    m_N.Dice->RollDices(boardMove->DiceRolls ? *boardMove->DiceRolls : std::vector<int32_t>{});
    // The panel pointer is read again at each check, so unplugging it during the throw ends the
    // wait.
    co_await Engine::Wait::Until([this] { return !m_N.Dice || m_N.Dice->DiceDone(); });
}

Engine::Routine BoardController::zoomInFeedback() {
    if (m_N.Camera) m_N.Camera->SetFocusActive(true);
    if (!m_N.Token) co_return;
    m_N.Token->StartZoomFeedback();
    co_await Engine::Wait::Until([this] { return !m_N.Token || !m_N.Token->ZoomIsPlaying(); });
}

Engine::Routine BoardController::zoomOutFeedback() {
    if (m_N.Token) {
        m_N.Token->ClearZoomFeedback();
        co_await Engine::Wait::Until([this] { return !m_N.Token || !m_N.Token->ZoomIsPlaying(); });
    }
    // The focus goes off only after the token's zoom has ended, so the camera stays on the token
    // until then.
    if (m_N.Camera) m_N.Camera->SetFocusActive(false);
}

Engine::Routine BoardController::Passes() {
    bool firstHop = true;
    auto& earnings = boardMove->MoveEarnings;
    // Stops with one entry left for Landing. Three entries give two hops here and leave the third;
    // one entry or none gives no hop here.
    while (earnings.size() > 1) {
        // Copied because pop_front destroys the entry, while its tile and amount are still needed
        // after the wait.
        const Model::PassInfo entry = earnings.front();
        earnings.pop_front();
        Play(P_SfxID::TOKEN_MOVEMENT);
        if (m_N.Token) m_N.Token->MovePlayerToken(entry.m_TileIndex, false, firstHop);
        firstHop = false;
        co_await Engine::Wait::Until([this] { return TokenDone(); });
        if (m_N.Effects) m_N.Effects->SpawnParticlesOnPass(entry.m_TileIndex, entry.m_SavingsSC, false);
        acumulatedScOnPass += entry.m_SavingsSC;
    }
}

Engine::Routine BoardController::Landing() {
    const Model::LandInfo land = boardMove->LandEarnings;
    const bool empty = land.m_TileType == Model::TileType::Empty;
    Play(empty ? P_SfxID::TOKEN_LANDING_REGULAR : P_SfxID::TOKEN_LANDING_SPECIAL);
    if (m_N.Token) m_N.Token->MovePlayerToken(land.m_TileIndex, true, false);
    co_await Engine::Wait::Until([this] { return TokenDone(); });
    if (!empty && m_N.Camera) m_N.Camera->Shake(shakeData);

    // Used when no pass entry is left: the burst then falls on the landing tile with an amount of
    // 0.
    Model::PassInfo last{land.m_TileIndex, 0};
    if (!boardMove->MoveEarnings.empty()) {
        last = boardMove->MoveEarnings.back();
        boardMove->MoveEarnings.pop_back();
    }
    if (m_N.Effects) m_N.Effects->SpawnParticlesOnPass(last.m_TileIndex, last.m_SavingsSC, false);
    acumulatedScOnPass += last.m_SavingsSC;
    co_await Engine::Wait::Seconds(0.25);

    // Input is released before the pub's wait, so that its pop-up can be used and closed; the pub
    // branch locks the menu and the dice button separately.
    if (!InTutorialNow() && m_N.Screens) m_N.Screens->Unprotect();
    // The label shows the landing's own payout, without the coins of the passes.
    if (m_N.Effects)
        m_N.Effects->SpawnParticlesOnLandSC(last.m_TileIndex, land.m_SoftCurrency + land.m_HardCurrency, land.m_HardCurrency > 0);
    if (!inFTUE && m_N.Screens) {
        const glm::vec3 from = m_N.Effects ? m_N.Effects->TileWorldPosition(land.m_TileIndex) : glm::vec3(0.0f);
        // Coins fly once for passes and landing together: 50 and 30 from passes plus 20 from the
        // landing make 100, so one coin flight starts. If the landing pays hard currency, only the
        // diamond flight below is played.
        if (acumulatedScOnPass + land.m_SoftCurrency >= 1 && land.m_HardCurrency <= 0) {
            m_N.Screens->PlayFlight(0, from);
            Play(P_SfxID::SC_RECEIVE);
        }
        if (land.m_HardCurrency >= 1) {
            m_N.Screens->PlayFlight(1, from);
            Play(P_SfxID::HC_RECEIVE);
        }
    }
    // Cleared so that the next move's passes start counting from zero.
    acumulatedScOnPass = 0;

    if (land.m_TileType == Model::TileType::Pub) {
        if (m_N.Camera) m_N.Camera->LayerMaskDisableOverUI();
        if (m_N.Screens) {
            m_N.Screens->SetMenuInteraction(false);
            std::vector<Model::RewardData> rewards;
            if (boardMove->PubRewards) {
                for (const auto& reward : *boardMove->PubRewards) {
                    // Null entries are dropped, since the pop-up takes rewards by value.
                    if (reward) rewards.push_back(*reward);
                }
            }
            m_N.Screens->OpenPubReward(boardMove->GatchaPackID.value_or(""), std::move(rewards), [this, life = std::weak_ptr<int>(m_Life)] {
                if (life.expired()) return;
                doneTileAction = true;
                if (m_N.Dice) m_N.Dice->Handle_OnGameStateChanged();
            });
        } else {
            // Without screens no pop-up can report its closing, so the wait below is satisfied
            // here.
            doneTileAction = true;
        }
        if (m_N.Dice) m_N.Dice->SetInteraction_BtnDice(false);
        co_await Engine::Wait::Until([this] { return doneTileAction; });
        if (m_N.Screens) {
            m_N.Screens->CheckForNewCapos();
            m_N.Screens->RefreshCurrencies();
        }
        // The capo check gets three frames before its result is read.
        co_await Engine::Wait::Frames(3);
        if (m_N.Screens && m_N.Screens->NewCapoFound()) co_await Engine::Wait::Until([this] { return !m_N.Screens || m_N.Screens->NewCapoDone(); });
        if (m_N.Screens) m_N.Screens->SetMenuInteraction(true);
        if (m_N.Dice) m_N.Dice->SetInteraction_BtnDice(true);
        if (m_N.Screens) m_N.Screens->RestoreLayerMasks();
    } else if (m_N.Screens) {
        m_N.Screens->RefreshCurrencies();
        m_N.Screens->CheckForNewCapos();
    }

    if (land.m_TileType == Model::TileType::Raid) Post("OnGoToRaid", "G_FirstRaid");
    // The hand-over goes by the configured type of the player's tile in the state, which already
    // includes this move, not by the type in the answer.
    const Model::GameState* state = State();
    if (state && boardConfig && boardConfig->BoardID) {
        auto tile = ConfigMediationService::Instance()->GetBoardTileConfig(*boardConfig->BoardID, state->PlayerAtTile);
        if (tile && tile->Type == Model::TileType::Raid && m_N.Raid) m_N.Raid->GoToRaid();
    }
    // Cleared for the next pub, whose wait would otherwise end before its pop-up is closed.
    doneTileAction = false;
}

}  // namespace DV::ViewController
