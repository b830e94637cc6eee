/*
 * Hands each manual request to the shared highlight controller with the authored side, dimmer and
 * pulse; the rectangle overload adds a fifth argument, true, which the board-object call leaves at
 * its default.
 */
#include "src/debug/testcomponents/Temp_Highlight.h"

#include "src/tutorial/highlight/HighlightController.h"

namespace DV::DevDebug {

void Temp_Highlight::Highlight(Engine::RectTransform* target) {
    Steps::HighlightController::Instance()->Focus(target, indicatorMode, showDimmer, pingPong, true);
}

void Temp_Highlight::HighlightWorld() {
    Steps::HighlightController::Instance()->Focus(highlightWorldSpace.Get(), indicatorMode, showDimmer, pingPong);
}

void Temp_Highlight::Defocus() { Steps::HighlightController::Instance()->Defocus(); }

}  // namespace DV::DevDebug
