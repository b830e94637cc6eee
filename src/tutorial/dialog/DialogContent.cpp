/*
 * Makes the dialog components known to the component registry by their string names, once per
 * process: a static flag turns later calls into no-ops, and the animation content goes first.
 */
#include "src/tutorial/dialog/DialogContent.h"

#include "platform/content/Content.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/tutorial/dialog/TutoralDialogSystem.h"
#include "src/ui/animation/UIAnimationContent.h"

namespace DV::Steps {

void RegisterDialogContent() {
    static bool done = false;
    if (done) return;
    done = true;
    DV::UI::RegisterAnimationContent();
    Engine::ComponentRegistry::Register<Dialog>("Dialog");
    Engine::ComponentRegistry::Register<TutoralDialogSystem>("TutoralDialogSystem");
}

}  // namespace DV::Steps
