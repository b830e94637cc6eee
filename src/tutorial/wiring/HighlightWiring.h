#pragma once
// The highlight pointer in the running client: built with the gameplay scene from content and
// plugged into the interpreter; the elements it lifts are those registered in UIReference.

#include "src/tutorial/interpreter/InterpreterSeams.h"

namespace DV::TutorialWiring {

void PlugHighlight(Steps::InterpreterNeighbours& neighbours);
// At each start of the gameplay scene.
void BringUpHighlight();

}  // namespace DV::TutorialWiring
