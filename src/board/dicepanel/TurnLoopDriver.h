#pragma once
// What a client, and its automatic player, need to play turns from the authored dice panel: bringing
// the panel up with the board controller, and pressing the dice button the way a finger would (through
// the event system, so whatever covers the button, the blocker or a dialog, takes the press).

#include "src/board/dicepanel/DiceController.h"
#include "src/board/turn/TurnSeams.h"

namespace DV::ViewController::TurnLoopDriver {

// Instantiates "ui/dicepanel/DicePanel" once (registering its components), plugs `screens` into the
// board controller, runs the panel's and the controller's start hooks and shows the panel. `screens`
// must outlive the panel. Null, logged, when the content lacks the template.
DiceController* BringUp(ITurnScreens* screens);
// A press on the dice button; true when it reached the button and was handled there (false, with no
// press, while the panel animates).
bool PressDiceButton();
// A move is asked for or being presented: the dice button is not usable.
bool MoveUnderWay();

}  // namespace DV::ViewController::TurnLoopDriver
