#pragma once
// The turn loop of a raided board: it places the token, starts the gate battle on arrival and the bank
// battle on landing, plays each raid move (dice, hops with wrap-around, coin bursts and the flight to the
// loot counter), ends the lap when the token passes or reaches the raid tile, and leaves the raid through
// the result pop-up back to the main board. Idle on the main board (CustomStart acts only in raid mode).
// A scene singleton of the gameplay scene; main thread only.
//
// A move whose answer ended the raid away from the bank and the raid tile starts the exit in its retreat
// layout at the move's end, so the player is never left on the raided board without dice or pop-up.

#include <memory>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/board/turn/BoardController.h"
#include "src/board/turn/TurnSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/configs/BoardConfigs.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/battle/system/BattleSeams.h"
#include "src/raid/board/RaidBoardSeams.h"
#include "src/raid/service/RaidState.h"

namespace DV::ViewController {

class BoardControllerRaid : public SingletonAsComponent<BoardControllerRaid> {
public:
    Model::Ref<Model::BoardConfig> boardConfig;
    Model::Ref<Model::BoardMoveInfo> boardMove;
    Engine::Event<> OnMoveBegin;
    Engine::Event<> OnMoveEnd;
    Engine::Event<> OnRaidBoardLoaded;
    Engine::Event<> OnRaidBoardLeaving;
    Engine::Event<> OnReturnedFromRaid;
    ShakeData shakeData{0.2f, 25.0f, 1.2f};
    int lastPlayerAtTile = 0;
    int raidTileIndex = -1;

    // The move being played (or the last one).
    const Model::BoardMoveInfo* LastMoveInfo() const { return boardMove.get(); }
    static Model::RaidState* raidState();

    // The dice and the result pop-up plug themselves in (null: unplugged).
    void SetDice(IRaidDice* dice) { m_Dice = dice; }
    void SetResult(IRaidResult* result) { m_Result = result; }
    // The live event's points gauge, refreshed after each hop and after an extra lap (null: none).
    static void SetEventGauge(IBattleEventGauge* gauge) { s_EventGauge = gauge; }
    static IBattleEventGauge* EventGauge() { return s_EventGauge; }

    void CustomAwake() {}
    void CustomStart();
    void Clean();
    bool Active() const { return m_Active; }

    // The raid dice's roll.
    void RequestNextMove();
    // Starts the exit routine (one at a time).
    void ExitRaid(bool success);
    void DefeatedByNoEnergy();
    // A move or battle is being played, or the exit runs.
    bool Busy() const { return m_Moving || m_Exiting || m_BattlePending; }
    bool Exiting() const { return m_Exiting; }

protected:
    void OnDestroy() override;

private:
    void BoardInitSetup();
    void InitialBoardLand();
    void HandleNextMove(Model::Ref<Model::BoardMoveInfo> move);
    void Handle_OnTokenLanded();
    void OnBattleConcluded(bool localVictory);
    void LandOnBank();
    void Unsubscribe();
    Engine::Routine StagesOfNextMove();
    Engine::Routine PassesAndLanding();
    Engine::Routine _LaunchRaidBattle(bool isGate);
    Engine::Routine _ExitRaid(bool success);
    std::optional<Model::TileType> TileTypeAt(int tile) const;
    int TileCount() const;
    void Protect();
    void Unprotect();

    const BoardController::Neighbours* N() const;
    IRaidDice* m_Dice = nullptr;
    IRaidResult* m_Result = nullptr;
    bool m_Active = false;
    bool m_Moving = false;
    bool m_Exiting = false;
    bool m_ExitQueued = false;
    bool m_QueuedSuccess = false;
    bool m_BattlePending = false;
    bool m_ExitStartedThisMove = false;
    Engine::EventToken m_BoardCreated = 0;
    Engine::EventToken m_Battle = 0;
    Engine::EventToken m_WonGate = 0, m_WonBank = 0;
    Engine::EventToken m_Land = 0;
    Engine::RoutineHandle m_MoveRoutine;
    Engine::RoutineHandle m_BattleRoutine;
    static inline IBattleEventGauge* s_EventGauge = nullptr;
};

}  // namespace DV::ViewController
