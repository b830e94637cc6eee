#pragma once
// What exists of the game, run from start to end: the core services are created as the scene
// singletons they are and initialised one after another (the server facade, the configuration store,
// the game-state store), the configuration package and then the player's game state are loaded through
// the facade (a player the server holds no state for gets one created), and then the automatic player
// makes its dice moves through the core game API at a human pace, logging the tile reached and the
// wallet after each. The session ends by asking the application to quit with its exit code: 0 once the
// moves are made, 1 when start-up cannot go on.
//
// Failed requests are settled by the facade's error service; its message dialog is the one given in
// the options, or else the automatic player's own headless answer, which logs each dialog and presses
// its button after a pause. The error service's soft reset starts the session again from its services;
// the moves already made still count.
//
// Sound: the session brings up the authored audio rig once (when the content has it), plays the
// loading music while it starts, the board music once the game state is there, and the dice throw
// and the landing of each move. Once the game state is there it also brings up the currency HUD,
// which follows the player state from then on; a move that pays sends its coins (or diamonds)
// flying to the HUD.
//
// Put it on a game object; it starts with the object. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/core/server/ServerComSeams.h"

class ClientSession : public Engine::Component, public DV::ServerCom::IGameReset {
public:
    struct Options {
        int moves = 3;               // dice moves of the automatic player
        double movePause = 1.0;      // game seconds before each move
        double dialogPause = 2.0;    // game seconds before the automatic player presses a dialog's button
        // The message dialog of the error service; none: the automatic player answers it.
        DV::ServerCom::IErrorDialogs* dialogs = nullptr;
    };

    enum class Phase { Idle, Initialising, LoadingConfigs, LoadingState, CreatingState, Playing, Finished };

    ClientSession();
    ~ClientSession() override;

    // Before the object starts.
    void Configure(Options options) { m_Options = options; }

    Phase CurrentPhase() const { return m_Phase; }
    bool IsFinished() const { return m_Phase == Phase::Finished; }
    int ExitCode() const { return m_ExitCode; }
    // Moves the server answered and the store applied.
    int MovesApplied() const { return m_MovesApplied; }
    int Resets() const { return m_Resets; }

    // The soft reset: the open dialog closes and the session starts again from its services.
    void ResetGame() override;

    static std::string_view PhaseName(Phase phase);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    class AutomaticDialogs;

    Engine::Routine Run();
    Engine::Routine InitializeServices();
    Engine::Routine LoadConfigs();
    Engine::Routine LoadGameState();
    Engine::Routine PlayMoves();
    // A completion for the step being started: it counts only for this run of the session and this
    // object; StepDone() waits for it.
    std::function<void()> StepCompletion();
    auto StepDone() { return Engine::Wait::Until([this] { return m_StepDone; }); }
    void PlugNeighbours();
    void StartAudio();
    void StartHud();
    void Finish(int exitCode, const std::string& why);
    DV::ServerCom::IErrorDialogs* Dialogs() const;

    Options m_Options;
    Phase m_Phase = Phase::Idle;
    int m_ExitCode = 0;
    int m_MovesMade = 0;     // moves asked for (the answer may have made one obsolete)
    int m_MovesApplied = 0;
    int m_Resets = 0;
    bool m_ResetRequested = false;
    bool m_StepDone = false;
    bool m_StateNotFound = false;
    uint64_t m_Run = 0;  // bumped by each reset; completions of an earlier run are dropped
    DV::Model::Ref<DV::Model::BoardMoveInfo> m_LastMove;
    std::unique_ptr<AutomaticDialogs> m_AutomaticDialogs;
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);  // completions check it: the object may be gone
};
