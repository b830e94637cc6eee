#pragma once
// The narrator speech boxes in the running client: built with the gameplay scene from content, the
// tutorial's dialog plugged into the interpreter and its two routines, the tips box into the tips
// service with the camera's and the carousel's drag switches, and the bank pop-up's tips.

#include "src/tutorial/interpreter/InterpreterSeams.h"

namespace DV::TutorialWiring {

void PlugDialogs(Steps::InterpreterNeighbours& neighbours);
// At each start of the gameplay scene, before the tips service starts.
void BringUpDialogs();

}  // namespace DV::TutorialWiring
