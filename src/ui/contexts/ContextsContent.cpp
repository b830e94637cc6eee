/*
 * Registers the curtain components under the type names that content uses, once per process.
 */
#include "src/ui/contexts/ContextsContent.h"

#include "platform/content/Content.h"
#include "src/ui/contexts/ActivityProgress.h"
#include "src/ui/contexts/CanvasGroupFade.h"
#include "src/ui/contexts/SceneLoader.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/contexts/TransitionCurtain.h"
#include "src/ui/widgets/WidgetsContent.h"

void RegisterContextsComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated or nested call returns at once.
    done = true;
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterWidgetsContent();  // the loading bar
    // These strings are the "type" values in content; changing one breaks the content that names
    // it.
    Engine::ComponentRegistry::Register<TransitionController>("TransitionController");
    Engine::ComponentRegistry::Register<TransitionCurtain>("TransitionCurtain");
    Engine::ComponentRegistry::Register<ActivityProgress>("ActivityProgress");
    Engine::ComponentRegistry::Register<SceneLoader>("SceneLoader");
    Engine::ComponentRegistry::Register<CanvasGroupFade>("CanvasGroupFade");
}
