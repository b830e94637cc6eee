/*
 * Registers the window and curtain component types under their content names, together with the
 * animation content; a static flag makes later calls return at once.
 */
#include "src/ui/popups/PopupsContent.h"

#include "platform/content/Content.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/Window.h"
#include "src/ui/popups/WindowController.h"

namespace DV::UI {

void RegisterPopupsContent() {
    static bool registered = false;
    if (registered) return;
    // Set before the nested registration, so a call that led back here would return instead of
    // registering twice.
    registered = true;
    RegisterAnimationContent();
    using Engine::ComponentRegistry;
    ComponentRegistry::Register<AnimatedWindow>("AnimatedWindow");
    ComponentRegistry::Register<WindowController>("WindowController");
    ComponentRegistry::Register<BackgroundCurtainUI>("BackgroundCurtainUI");
    ComponentRegistry::Register<BackgroundCurtainController>("BackgroundCurtainController");
}

}  // namespace DV::UI
