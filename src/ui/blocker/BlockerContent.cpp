/*
 * Registers the two blocker components under their content names, after the engine's own
 * components; a static flag makes later calls return at once.
 */
#include "src/ui/blocker/BlockerContent.h"

#include "platform/content/Content.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/blocker/ButtonProtectorDimmer.h"

void RegisterBlockerComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::ComponentRegistry::RegisterEngineComponents();
    Engine::ComponentRegistry::Register<DV::ViewController::ButtonProtectorController>("ButtonProtectorController");
    Engine::ComponentRegistry::Register<ButtonProtectorDimmer>("ButtonProtectorDimmer");
}
