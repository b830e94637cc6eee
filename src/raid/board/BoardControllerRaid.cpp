/*
 * Runs a raided board as a chain of events and routines. Start-up subscribes to the board, battle
 * and landing events; board creation then places the token and may open a battle at once. A roll
 * asks the raid service for a move, whose answer drives the dice, the hops and the landing.
 * Defeats, the raid tile and a raid the server has ended lead to one exit routine, which shows the
 * result and reloads the board. The flags behind Busy() keep moves, battles and the exit from
 * overlapping, while Protect and Unprotect block the buttons in between.
 */
#include "src/raid/board/BoardControllerRaid.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/battle/system/BattleSystem.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/buildings/Bank.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/tiles/TileController.h"
#include "src/board/token/TokenController.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/board/turn/BoardController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/queue/ContextQueueService.h"

namespace DV::ViewController {

using QRV::Audio::P_SfxID;
using ServerMediation::RaidMediationService;

namespace {

bool InRaidMode() {
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    return state && state->InRaidMode;
}

// An unknown tile type counts as not special, so a landing there gets the ordinary step sound and
// no camera shake.
bool IsSpecial(std::optional<Model::TileType> type) {
    return type && (*type == Model::TileType::Business || *type == Model::TileType::Housing || *type == Model::TileType::Raid ||
                    *type == Model::TileType::Bank);
}

bool CurtainInProgress() { return TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress(); }

}  // namespace

// Null while the service is down. The routines here fetch the state again after a wait instead of
// keeping the pointer across it.
Model::RaidState* BoardControllerRaid::raidState() {
    return RaidMediationService::IsAlive() ? RaidMediationService::Instance()->RaidState() : nullptr;
}

const BoardController::Neighbours* BoardControllerRaid::N() const {
    return BoardController::IsAlive() ? &BoardController::Instance()->GetNeighbours() : nullptr;
}

// Does nothing while the protector already blocks, so callers that follow one another, such as
// RequestNextMove and PassesAndLanding, need not know whether a block is in place.
void BoardControllerRaid::Protect() {
    if (ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting()) return;
    if (const auto* n = N(); n && n->Screens) n->Screens->Protect();
}

void BoardControllerRaid::Unprotect() {
    if (const auto* n = N(); n && n->Screens) n->Screens->Unprotect();
}

std::optional<Model::TileType> BoardControllerRaid::TileTypeAt(int tile) const {
    return TileController::IsAlive() ? TileController::Instance()->GetTileType(tile) : std::nullopt;
}

int BoardControllerRaid::TileCount() const {
    return boardConfig && boardConfig->TileIDs ? static_cast<int>(boardConfig->TileIDs->size()) : 0;
}

// m_Active turns true only once both the raid state and the board configuration are found. Until
// then the handlers and RequestNextMove return early, so a failed start leaves the controller
// idle.
void BoardControllerRaid::CustomStart() {
    m_Active = false;
    if (!InRaidMode()) return;
    const Model::RaidState* state = raidState();
    if (!state) {
        Engine::Debug::LogError("BoardControllerRaid: raid mode without a raid state");
        return;
    }
    boardConfig = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(state->boardId);
    if (!boardConfig) {
        Engine::Debug::LogError("BoardControllerRaid: no configuration of the raided board " + std::string(Model::TextOrEmpty(state->boardId)));
        return;
    }
    m_Active = true;
    // Drops the subscriptions of an earlier start; without this a second start would run each
    // handler twice per event.
    Unsubscribe();
    if (const auto* n = N(); n && n->BoardCreated) m_BoardCreated = n->BoardCreated->Add(this, [this] { BoardInitSetup(); });
    // The director may come up after the board's first start: it is made here if need be.
    m_Battle = BattleSystem::Instance()->OnBattleConcluded.Add(this, [this](bool victory) { OnBattleConcluded(victory); });
    // An instant win (a place without guardians) has no battle to conclude: its win ends the wait.
    m_WonGate = BattleSystem::Instance()->OnWinRaidGate.Add(this, [this] { m_BattlePending = false; });
    m_WonBank = BattleSystem::Instance()->OnWinRaidBank.Add(this, [this] { m_BattlePending = false; });
    if (Token::TokenController::IsAlive()) m_Land = Token::TokenController::Instance()->OnLand.Add(this, [this] { Handle_OnTokenLanded(); });
}

// A token of 0 means not subscribed. Zeroing them all at the end makes a repeated call harmless,
// which matters because CustomStart, Clean and OnDestroy each call this.
void BoardControllerRaid::Unsubscribe() {
    if (const auto* n = N(); n && n->BoardCreated && m_BoardCreated) n->BoardCreated->Remove(m_BoardCreated);
    if (BattleSystem::IsAlive() && m_Battle) BattleSystem::Instance()->OnBattleConcluded.Remove(m_Battle);
    if (BattleSystem::IsAlive() && m_WonGate) BattleSystem::Instance()->OnWinRaidGate.Remove(m_WonGate);
    if (BattleSystem::IsAlive() && m_WonBank) BattleSystem::Instance()->OnWinRaidBank.Remove(m_WonBank);
    if (Token::TokenController::IsAlive() && m_Land) Token::TokenController::Instance()->OnLand.Remove(m_Land);
    m_BoardCreated = m_Battle = m_Land = m_WonGate = m_WonBank = 0;
}

// Stops the move and battle routines and clears their flags by hand, since a stopped routine no
// longer reaches the lines that would clear them. The exit routine runs without a handle, so it is
// not stopped here and clears m_Exiting itself.
void BoardControllerRaid::Clean() {
    Unsubscribe();
    m_MoveRoutine.Stop();
    m_BattleRoutine.Stop();
    m_Moving = false;
    m_BattlePending = false;
    m_Active = false;
    OnRaidBoardLeaving.Invoke();
}

void BoardControllerRaid::OnDestroy() {
    Unsubscribe();
    SingletonAsComponent::OnDestroy();
}

// Runs when the board has been created. It sets the starting tile for the next walk and looks up
// the first raid tile; if there is none, raidTileIndex stays -1, which no hop can match, so no lap
// ends by reaching it.
void BoardControllerRaid::BoardInitSetup() {
    Model::RaidState* state = raidState();
    if (!state || !m_Active) return;
    Engine::Debug::Log("### PLAYER AT  TILE" + std::to_string(state->playerAtTile));
    if (const auto* n = N(); n && n->Token) n->Token->PutPlayerToken(state->playerAtTile);
    lastPlayerAtTile = state->playerAtTile;
    raidTileIndex = -1;
    if (boardConfig && boardConfig->TileIDs)
        for (size_t i = 0; i < boardConfig->TileIDs->size(); ++i)
            if (TileTypeAt(static_cast<int>(i)) == Model::TileType::Raid) {
                raidTileIndex = static_cast<int>(i);
                break;
            }
    if (const auto* n = N(); n && n->Screens) n->Screens->RefreshCurrencies();
    // A raid resumed at start-up entered its context before the pop-up queue existed: the raided
    // board's pop-ups (the trickster's, the result) queue in it.
    if (TransitionController::IsAlive()) {
        const GameContext context = TransitionController::Instance()->CurrentGameContext();
        if (ContextQueueService::Instance()->CurrentContext() != context) ContextQueueService::Instance()->SetContext(context);
    }
    OnRaidBoardLoaded.Invoke();
    InitialBoardLand();
}

// Handles the tile the player already stands on, since no hop will report a landing there. An
// undefeated gate or bank opens its encounter; a defeated one leaves the board ready for a roll.
void BoardControllerRaid::InitialBoardLand() {
    Model::RaidState* state = raidState();
    if (!state) return;
    const auto type = TileTypeAt(state->playerAtTile);
    if (type == Model::TileType::Bank) {
        if (state->bankDefeated) return;
        LandOnBank();
    } else if (type == Model::TileType::Raid && !state->gateDefeated) {
        // Set before the routine starts, so Busy() refuses a roll while the routine still waits
        // for the curtain.
        m_BattlePending = true;
        m_BattleRoutine.Run(this, _LaunchRaidBattle(true), Engine::RoutineMode::Replace);
    }
}

// Blocks the buttons, then takes one of three ways. A raid the server has already ended becomes a
// retreat, a trickster lap shows its pop-up, and otherwise the bank battle starts. Each way lifts
// the block itself: the exit routine, the pop-up's callback or the battle routine.
void BoardControllerRaid::LandOnBank() {
    Model::RaidState* state = raidState();
    Protect();
    if (!InRaidMode()) {
        if (m_Dice) m_Dice->Hide();
        DefeatedByNoEnergy();
    } else if (state && state->tricksterThisLap) {
        // The trickster protects the bank this lap: its decoy, no battle; the dice come back once its
        // pop-up is confirmed.
        Engine::Ref<BoardControllerRaid> life(this);
        if (TricksterViewController::IsAlive())
            TricksterViewController::Instance()->ShowTricksterPopup([life] {
                if (BoardControllerRaid* self = life.Get()) self->Unprotect();
            });
        else
            Unprotect();
    } else {
        m_BattlePending = true;
        m_BattleRoutine.Run(this, _LaunchRaidBattle(false), Engine::RoutineMode::Replace);
        if (BankController::IsAlive()) BankController::Instance()->SaveCacheRaidRewards();
    }
}

// Refuses a roll while a move, battle or exit is under way. m_Moving is set before the request, so
// a second press cannot send another one while the answer is pending.
void BoardControllerRaid::RequestNextMove() {
    if (!m_Active || Busy() || !RaidMediationService::IsAlive()) return;
    m_Moving = true;
    Protect();
    // The answer may come after this object is gone, so the callback holds a checked reference
    // instead of a bare pointer.
    Engine::Ref<BoardControllerRaid> life(this);
    RaidMediationService::Instance()->MovePlayer([life](Model::Ref<Model::BoardMoveInfo> move) {
        if (BoardControllerRaid* self = life.Get()) self->HandleNextMove(std::move(move));
    });
}

void BoardControllerRaid::HandleNextMove(Model::Ref<Model::BoardMoveInfo> move) {
    Unprotect();
    if (!move) {
        // Given up by the facade: nothing is played, the dice come back.
        m_Moving = false;
        OnMoveEnd.Invoke();
        return;
    }
    boardMove = std::move(move);
    // Cleared for each move, so the raid tile can end the lap again after an extra lap was taken.
    m_ExitStartedThisMove = false;
    m_MoveRoutine.Run(this, StagesOfNextMove(), Engine::RoutineMode::Replace);
}

// Plays one move from start to end: dice, camera on the token, hops, then the clean-up. boardMove
// has to be set beforehand, because the stages read it without a null check.
Engine::Routine BoardControllerRaid::StagesOfNextMove() {
    OnMoveBegin.Invoke();
    if (const auto* n = N(); n && n->Camera) n->Camera->EnableCamFocus(GetTransform());
    if (m_Dice && boardMove->DiceRolls) {
        Protect();
        m_Dice->RollDices(*boardMove->DiceRolls);
        // Also passes when the dice unplug themselves in mid-throw, so the move cannot hang on
        // them.
        co_await Engine::Wait::Until([this] { return !m_Dice || m_Dice->Done(); });
        Unprotect();
    }
    if (const auto* n = N(); n && n->Camera) {
        n->Camera->EnableCamFocus(n->Token ? n->Token->TokenTransform() : nullptr);
        n->Camera->SetFocusActive(true);
    }
    co_await PassesAndLanding();
    if (const auto* n = N(); n && n->Camera) n->Camera->SetFocusActive(false);
    // Cleared before the exit test and OnMoveEnd, so an exit started here does not wait for this
    // move and listeners see a Busy() that no longer counts it.
    m_Moving = false;
    // The server ended the raid on a tile that ends nothing here: leave through the retreat layout.
    if (!InRaidMode() && !m_Exiting && !m_ExitQueued && !m_BattlePending) ExitRaid(false);
    OnMoveEnd.Invoke();
}

// Walks tile by tile to the target, using up one earnings entry per hop. On a board of 40 tiles, a
// move from 38 to 2 visits 39, 0, 1 and 2, which takes four hops and four entries. The walk stops
// only when the tile equals the target, so the target must lie between 0 and count - 1.
Engine::Routine BoardControllerRaid::PassesAndLanding() {
    const int target = boardMove->PlayerAtTile;
    int current = lastPlayerAtTile;
    const int count = TileCount();
    // The field takes the state's tile now as the start of the next move, while this walk goes on
    // from the old tile in the local variable.
    if (const Model::RaidState* state = raidState()) lastPlayerAtTile = state->playerAtTile;
    Protect();
    bool firstHop = true;
    const auto* n = N();
    // A board without tiles gives a count of 0 and plays no hop; a target equal to the start plays
    // none either.
    while (count > 0 && current != target) {
        current = current + 1 >= count ? 0 : current + 1;
        Model::PassInfo entry{current, 0};
        // Entries are taken in hop order, the landing's included. Once they run out, the hop still
        // plays, with zero savings and so without a pass burst.
        if (!boardMove->MoveEarnings.empty()) {
            entry = boardMove->MoveEarnings.front();
            boardMove->MoveEarnings.pop_front();
        } else {
            Engine::Debug::LogWarning("BoardControllerRaid: the move's earnings ran out at tile " + std::to_string(current));
        }
        const bool landing = current == target;
        const bool special = IsSpecial(TileTypeAt(current));
        if (n && n->Screens) n->Screens->PlaySfx(landing && special ? P_SfxID::TOKEN_LANDING_SPECIAL : P_SfxID::TOKEN_MOVEMENT);
        // The last argument is true only for the first hop of a move that has more than one, since
        // a single hop is already the landing.
        if (n && n->Token) n->Token->MovePlayerToken(current, landing, firstHop && !landing);
        co_await Engine::Wait::Until([n] { return !n || !n->Token || n->Token->AnimationDone(); });
        if (s_EventGauge) s_EventGauge->UpdatePoints_OnSpecific(false);
        if (landing) {
            const Model::LandInfo& land = boardMove->LandEarnings;
            const int amount = land.m_SoftCurrency + land.m_HardCurrency;
            // Both currencies are added up for the burst, with a flag telling whether hard
            // currency is among them: 300 soft and 0 hard gives 300 and false. A landing that
            // earns nothing gets no shake, burst or flight.
            if (amount > 0 && n) {
                if (special && n->Camera) n->Camera->Shake(shakeData);
                if (n->Effects) n->Effects->SpawnParticlesOnLandSC(current, amount, land.m_HardCurrency > 0);
                if (n->Screens) n->Screens->PlayFlight(0, n->Effects ? n->Effects->TileWorldPosition(current) : glm::vec3(0.0f));
            }
        } else {
            if (n && n->Effects && entry.m_SavingsSC > 0) n->Effects->SpawnParticlesOnPass(current, entry.m_SavingsSC, false);
            firstHop = false;
        }
        // Holds for passing as well as landing. The flag limits the exit to one per move and also
        // keeps Handle_OnTokenLanded from opening a bank battle later in the same move. The exit
        // routine waits for the move, so its pop-up does not cut the hops short.
        if (current == raidTileIndex && !m_ExitStartedThisMove) {
            m_ExitStartedThisMove = true;
            ExitRaid(true);  // the lap is over; the remaining hops still play
        }
    }
    const Model::RaidState* state = raidState();
    // The bank encounter owns the button block from here on; lifting it now would let the player
    // press buttons before the battle view or the trickster's pop-up is up.
    if (TileTypeAt(target) == Model::TileType::Bank && InRaidMode() && state && !state->bankDefeated && !m_Exiting) {
        Engine::Debug::Log("Wait for bank unprotect, if not defeated already");
        co_return;
    }
    Engine::Debug::Log("UNProtect Button - PassesAndLanding");
    Unprotect();
}

// Covers the bank only, since the raid tile is handled in the walk. After an exit has started in
// this move, the landing opens nothing.
void BoardControllerRaid::Handle_OnTokenLanded() {
    if (!m_Active) return;
    Model::RaidState* state = raidState();
    if (!state || m_ExitStartedThisMove) return;
    if (TileTypeAt(state->playerAtTile) == Model::TileType::Bank && !state->bankDefeated) LandOnBank();
}

// Opens the gate or bank battle once the curtain is out of the way. The state is read after that
// wait, because it may have changed or gone in the meantime.
Engine::Routine BoardControllerRaid::_LaunchRaidBattle(bool isGate) {
    Engine::Debug::Log(std::string("[BATTLE] _LaunchRaidBattle .... gate? ") + (isGate ? "True" : "False"));
    co_await Engine::Wait::Until([] { return !CurtainInProgress(); });
    Model::RaidState* state = raidState();
    if (state && TriggerBattle::IsAlive()) {
        if (isGate)
            TriggerBattle::Instance()->ShowCombatView_RaidGateBattle(state->gateDefense, std::string(Model::TextOrEmpty(state->boardId)));
        else if (state->bank)
            TriggerBattle::Instance()->ShowCombatView_RaidBankBattle(*state->bank);
    }
    // Keeps the buttons blocked for one more second after the battle view was requested. The block
    // is lifted even if no battle could be opened, so the player is not left stuck.
    co_await Engine::Wait::Seconds(1.0);
    Unprotect();
}

// Ends the battle wait and records the outcome before the service is marked dirty, so that whoever
// reacts to the mark finds the new flags.
void BoardControllerRaid::OnBattleConcluded(bool localVictory) {
    if (!m_Active) return;
    m_BattlePending = false;
    Engine::Debug::Log(std::string("### Battle Concluded -> Victory = ") + (localVictory ? "True" : "False"));
    Model::RaidState* state = raidState();
    const Model::CombatContext context = TriggerBattle::IsAlive() ? TriggerBattle::Instance()->CachedCombatContext : Model::CombatContext::localCombat;
    // The cached context tells which battle ended, so only that place's flag is written; a battle
    // of another kind leaves both as they were.
    if (state && context == Model::CombatContext::raidGateCombat) state->gateDefeated = localVictory;
    if (state && context == Model::CombatContext::raidBankCombat) state->bankDefeated = localVictory;
    if (!localVictory) ExitRaid(false);
    if (RaidMediationService::IsAlive()) RaidMediationService::Instance()->SetDirty();
}

// Marks the bank as undefeated and leaves through the retreat layout; LandOnBank calls it when the
// raid has ended by the time the token lands.
void BoardControllerRaid::DefeatedByNoEnergy() {
    if (Model::RaidState* state = raidState()) state->bankDefeated = false;
    ExitRaid(false);
}

// While an exit runs, a further request is only remembered. There is one slot, so of several
// requests the last one's layout counts.
void BoardControllerRaid::ExitRaid(bool success) {
    if (m_Exiting) {
        m_ExitQueued = true;
        m_QueuedSuccess = success;
        return;
    }
    m_Exiting = true;
    StartRoutine(_ExitRaid(success));
}

// Waits for curtain and move, shows the result, then either resumes the raid for an extra lap or
// reloads the board. m_Exiting stays true for the whole way out, so Busy() refuses rolls until the
// board has loaded.
Engine::Routine BoardControllerRaid::_ExitRaid(bool success) {
    co_await Engine::Wait::Until([] { return !CurtainInProgress(); });
    // Lets the remaining hops finish first. The second condition keeps a move routine that has
    // stopped from holding up the exit.
    co_await Engine::Wait::Until([this] { return !m_Moving || !m_MoveRoutine.IsRunning(); });
    if (m_Result) {
        m_Result->Launch(success);
        // Ends on confirmation, on an extra lap, or when the pop-up unplugs itself. The last case
        // counts as leaving, because the extra lap branch below needs a pop-up that is still
        // there.
        co_await Engine::Wait::Until([this] { return !m_Result || m_Result->DoneRaw() || m_Result->ExtraLapTaken(); });
        if (m_Result && !m_Result->DoneRaw()) {
            // An extra lap: the raid goes on, with the dice the lap's last move left disabled.
            m_Exiting = false;
            if (m_Dice && InRaidMode()) m_Dice->GiveBack();
            // A request that came in during this exit is started now. m_Exiting is already false
            // at this point, otherwise ExitRaid would merely queue it again.
            if (m_ExitQueued) {
                m_ExitQueued = false;
                ExitRaid(m_QueuedSuccess);
            }
            co_return;
        }
    }
    // The raid is being left for good, so a queued second exit has nothing more to do.
    m_ExitQueued = false;
    // The raid is over: a block its last landing left (the bank of a raid the move ended) goes with it.
    Unprotect();
    if (success) {
        if (const auto* n = N(); n && n->Screens) {
            n->Screens->CheckForNewCapos();
            // The result of the check is read only after three frames; if a new capo was found,
            // the board reload waits until its presentation is done.
            co_await Engine::Wait::Frames(3);
            if (n->Screens->NewCapoFound()) co_await Engine::Wait::Until([n] { return n->Screens->NewCapoDone(); });
        }
    }
    if (Pipeline::BoardReset::IsAlive()) {
        Pipeline::BoardReset::Instance()->LoadBoard(false);
        // Also ends if the reset object disappears, so the exit still completes and
        // OnReturnedFromRaid still fires.
        co_await Engine::Wait::Until([] { return !Pipeline::BoardReset::IsAlive() || !Pipeline::BoardReset::Instance()->busyLoading; });
    }
    m_Exiting = false;
    OnReturnedFromRaid.Invoke();
}

}  // namespace DV::ViewController
