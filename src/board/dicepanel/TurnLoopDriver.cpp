/*
 * Starts the dice panel together with the board controller, then lets a caller press its button
 * and ask whether a move is still running. BringUp comes first: until a dice controller is alive,
 * a press returns false and only the board's presenting counts as a move.
 */
#include "src/board/dicepanel/TurnLoopDriver.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UITest.h"
#include "src/board/dicepanel/DicePanelContent.h"
#include "src/board/turn/BoardController.h"

namespace DV::ViewController::TurnLoopDriver {

namespace {
constexpr const char* kDicePanel = "ui/dicepanel/DicePanel";
}

DiceController* BringUp(ITurnScreens* screens) {
    RegisterDicePanelContent();
    BoardController* board = BoardController::Instance();
    // Works on a local set of neighbours and replaces only Screens, so the others stay as they
    // were plugged in. This precedes board->CustomStart below, so the board starts with its
    // screens in place.
    BoardController::Neighbours neighbours = board->GetNeighbours();
    neighbours.Screens = screens;
    board->SetNeighbours(neighbours);
    // A living panel is reused; the start hooks below still run on every call.
    if (!DiceController::IsAlive()) {
        std::string error;
        Engine::GameObject* original = Engine::Catalogue::Template(kDicePanel, &error);
        if (!original) {
            Engine::Debug::LogError("The dice panel cannot be shown: " + error);
            return nullptr;
        }
        Engine::Object::Instantiate(original);
    }
    DiceController* dice = DiceController::Instance();
    dice->CustomAwake();
    board->CustomStart();
    dice->CustomStart();
    dice->ShowUI();
    return dice;
}

bool PressDiceButton() {
    if (!DiceController::IsAlive()) return false;
    DiceUI* ui = DiceController::Instance()->diceUI.Get();
    if (!ui || !ui->btnDiceRoll) return false;
    // The panel ignores a press while it animates (it comes in once the curtain has lifted).
    if (ui->animationComp && ui->animationComp->isPlaying()) return false;
    return Engine::UITest::Click(ui->btnDiceRoll.Get()).ReachedTarget();
}

bool MoveUnderWay() {
    if (BoardController::IsAlive() && BoardController::Instance()->IsPresenting()) return true;
    if (!DiceController::IsAlive()) return false;
    DiceUI* ui = DiceController::Instance()->diceUI.Get();
    // Between the press and the presentation, the locked button is the only sign of a move. A
    // missing panel or button counts as no move.
    return ui && ui->btnDiceRoll && !ui->btnDiceRoll->GetInteractable();
}

}  // namespace DV::ViewController::TurnLoopDriver
