/*
 * Registers the start-up components under their names, together with the animation and contexts
 * components, and has to run before a scene that names them is loaded.
 */
#include "src/startup/wiring/StartupContent.h"

#include "platform/content/Content.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/IntroCoodinator.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/contexts/ContextsContent.h"

namespace DV::Startup {

void RegisterStartupContent() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a repeated call does nothing. The flag is unsynchronised: call
    // from one thread.
    done = true;
    DV::UI::RegisterAnimationContent();
    RegisterContextsComponents();
    // Scenes look components up by these strings, so renaming a class must not change its string.
    Engine::ComponentRegistry::Register<IntroCoodinator>("IntroCoodinator");
    Engine::ComponentRegistry::Register<GameplayCoodinator>("GameplayCoodinator");
    Engine::ComponentRegistry::Register<FTAuthViewController>("FTAuthViewController");
    Engine::ComponentRegistry::Register<TermsNConditionsViewController>("TermsNConditionsViewController");
}

}  // namespace DV::Startup
