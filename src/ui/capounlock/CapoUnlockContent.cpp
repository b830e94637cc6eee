/*
 * Registers the presentation's components by name, after the engine, animation, particle and
 * localization components that its content also uses.
 */
#include "src/ui/capounlock/CapoUnlockContent.h"

#include "platform/content/Content.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockUI.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/particles/ParticlesContent.h"

namespace DV::ViewController {

void RegisterCapoUnlockContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterParticlesContent();
    RegisterLocalizationComponents();  // the authored texts' keys
    // The first name stands for all four, which are registered together. A component added to this
    // group belongs below this check; the registrations above it run on every call.
    if (Engine::ComponentRegistry::IsRegistered("CapoUnlockController")) return;
    Engine::ComponentRegistry::Register<CapoUnlockController>("CapoUnlockController");
    Engine::ComponentRegistry::Register<CapoUnlockUI>("CapoUnlockUI");
    Engine::ComponentRegistry::Register<CapoUnlockUI_CapoPhrase>("CapoUnlockUI_CapoPhrase");
    Engine::ComponentRegistry::Register<CapoUnlockUI_CapoStats>("CapoUnlockUI_CapoStats");
}

}  // namespace DV::ViewController
