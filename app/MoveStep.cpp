#include "app/MoveStep.h"

#include "app/HighlightPress.h"

#include "src/cards/draw/CardsSystem.h"

#include "platform/core/Debug.h"
#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"
#include "src/board/dicepanel/TurnLoopDriver.h"
#include "src/board/turn/BoardController.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/dialogs/CustomMessageService.h"

void CoreApiMoveStep::MakeMove(std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)> done) {
    const DV::Model::GameState* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    DV::ServerMediation::ClientAPIService::Instance()->NextMove(state->CurrentTurn, std::move(done));
}

namespace {

using DV::ViewController::BoardController;
namespace TurnLoopDriver = DV::ViewController::TurnLoopDriver;
using Done = std::function<void(DV::Model::Ref<DV::Model::BoardMoveInfo>)>;

bool DialogOpen() { return CustomMessageService::IsAlive() && (CustomMessageService::IsErrorOpen() || CustomMessageService::IsAnyOpen()); }

Engine::Routine PressAndWait(Done done, std::shared_ptr<uint64_t> generation) {
    const uint64_t mine = *generation;
    const DV::Model::Ref<DV::Model::BoardMoveInfo> before = BoardController::Instance()->boardMove;
    // The board's end (its pop-up, the next board's curtain) can cover the panel for a while, and the
    // panel comes in once the curtain has lifted: a press every quarter of a second, for a minute.
    constexpr int kAttempts = 240;
    for (int attempt = 1;; ++attempt) {
        // A message dialog is answered first; the move is dropped when gameplay starts again.
        // Named: g++ 12 destroys the captures of a lambda inside a co_await operand twice.
        auto answered = Engine::Wait::While([generation, mine] { return *generation == mine && DialogOpen(); });
        co_await answered;
        if (*generation != mine) co_return;
        // In the tutorial the press waits for the step that offers the dice.
        auto offered = Engine::Wait::While([generation, mine] { return *generation == mine && TutorialHoldsTheDice(); });
        co_await offered;
        if (*generation != mine) co_return;
        if (TurnLoopDriver::PressDiceButton()) {
            Engine::Debug::Log("Automatic player: the dice button took the press");
            break;
        }
        if (attempt % 40 == 1 && attempt > 1)
            Engine::Debug::LogWarning("Automatic player: the press on the dice button did not reach it");
        if (attempt == kAttempts) co_return;  // like a dialog left open: the run's own limits end it
        co_await Engine::Wait::Seconds(0.25);
    }
    // A curtain over the board (a soft reset after a refused move) is no move's end: the board's clean-up
    // frees the dice button under it.
    // A card drawn at the landing belongs to the move: it ends once the card is in the hand or let go.
    co_await Engine::Wait::Until([] {
        return !TurnLoopDriver::MoveUnderWay() &&
               !(TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress()) &&
               !(DV::Cards::CardsSystem::IsAlive() && DV::Cards::CardsSystem::Instance()->OnRunningCardsSteps);
    });
    BoardController* board = BoardController::Instance();
    done(board->MovementDone && board->boardMove != before ? board->boardMove : nullptr);
}

}  // namespace

void DiceButtonMoveStep::MakeMove(Done done) {
    Engine::Routines::Start(PressAndWait(std::move(done), m_Generation));
}
