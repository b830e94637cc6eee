/*
 * Adds the engine's own components and then the two highlight components to the component registry
 * under string names; a static flag makes second and later calls do nothing.
 */
#include "src/tutorial/highlight/HighlightContent.h"

#include "platform/content/Content.h"
#include "src/tutorial/highlight/HighlightButtonAux.h"
#include "src/tutorial/highlight/HighlightController.h"

namespace DV::Steps {

void RegisterHighlightContent() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::RegisterEngineComponents();
    Engine::ComponentRegistry::Register<HighlightController>("HighlightController");
    Engine::ComponentRegistry::Register<HighlightButtonAux>("HighlightButtonAux");
}

}  // namespace DV::Steps
