/*
 * Makes the board's bundle shortcut components creatable by name from authored content,
 * registering all three types once however often the function is called.
 */
#include "src/store/shortcuts/ShortcutsContent.h"

#include "platform/content/Content.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"

namespace DV::Store {

void RegisterBundleShortcutsContent() {
    using Engine::ComponentRegistry;
    // One name stands for all three, which are registered together.
    if (ComponentRegistry::IsRegistered("BundleComponents_Controller")) return;
    ComponentRegistry::Register<BundleComponents_Controller>("BundleComponents_Controller");
    ComponentRegistry::Register<BundleComponent>("BundleComponent");
    ComponentRegistry::Register<BundlePopUp>("BundlePopUp");
}

}  // namespace DV::Store
