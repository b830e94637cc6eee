/*
 * Adds four component types to the engine's registry under names that match their class names. A
 * static flag, set on the first call, makes later calls return before anything is registered
 * again.
 */
#include "src/ui/canvas/CanvasContent.h"

#include "platform/content/Content.h"
#include "src/ui/canvas/SceneSwitches.h"
#include "src/ui/canvas/WorldUIComp.h"
#include "src/ui/canvas/WorldUIController.h"

namespace DV::UI {

void RegisterCanvasContent() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::ComponentRegistry::Register<WorldUIComp>("WorldUIComp");
    Engine::ComponentRegistry::Register<WorldUIController>("WorldUIController");
    Engine::ComponentRegistry::Register<MultiTouchDisabler>("MultiTouchDisabler");
    Engine::ComponentRegistry::Register<EventsOnDemand>("EventsOnDemand");
}

}  // namespace DV::UI
