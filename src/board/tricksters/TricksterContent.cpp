/*
 * Links the trickster components to authored content in two steps. RegisterTricksterContent maps
 * component names to types, which has to happen before BringUpTricksterView builds a template that
 * names them. The built view is then published through Neighbours().trickster, the pointer that
 * the view itself clears on destruction.
 */
#include "src/board/tricksters/TricksterContent.h"

#include <string>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "src/board/tricksters/FakeBank.h"
#include "src/board/tricksters/FakeBank_Presentation.h"
#include "src/board/tricksters/PopupTrickster.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/cards/trickster/TricksterCurrencyUI.h"
#include "src/cards/trickster/TricksterItem.h"
#include "src/cards/trickster/TrickstersController.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/hud/HudSeams.h"
#include "src/ui/particles/ParticlesContent.h"

namespace DV::ViewController {

namespace {
constexpr const char* kTricksterView = "ui/tricksters/TricksterView";
}

void RegisterTricksterContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterParticlesContent();
    // One name stands for the whole group: if it is registered, the ones below are too. A
    // component added to this list must therefore stay behind this check. The three calls above
    // run each time.
    if (Engine::ComponentRegistry::IsRegistered("TricksterViewController")) return;
    Engine::ComponentRegistry::Register<TricksterViewController>("TricksterViewController");
    Engine::ComponentRegistry::Register<PopupTrickster>("PopupTrickster");
    Engine::ComponentRegistry::Register<FakeBank_Presentation>("FakeBank_Presentation");
    Engine::ComponentRegistry::Register<FakeBank>("FakeBank");
    Engine::ComponentRegistry::Register<TricksterCurrencyUI>("TricksterCurrencyUI");
    Engine::ComponentRegistry::Register<TricksterItem>("TricksterItem");
    Engine::ComponentRegistry::Register<TrickstersController>("TrickstersController");
    // Checked on its own because the item presentation is not specific to the tricksters and may
    // already be registered elsewhere.
    if (!Engine::ComponentRegistry::IsRegistered("ItemPresentation"))
        Engine::ComponentRegistry::Register<ItemPresentation>("ItemPresentation");
}

bool BringUpTricksterView() {
    if (!TricksterViewController::IsAlive()) {
        // Content without the view is tolerated with a warning, while a template that exists but
        // cannot be built is an error. Both return before the HUD pointer is touched.
        if (!Engine::Catalogue::HasTemplate(kTricksterView)) {
            Engine::Debug::LogWarning("The content has no trickster view: the trickster charges are not shown");
            return false;
        }
        std::string error;
        Engine::GameObject* original = Engine::Catalogue::Template(kTricksterView, &error);
        if (!original) {
            Engine::Debug::LogError("The trickster view cannot be built: " + error);
            return false;
        }
        Engine::Object::Instantiate(original);
    }
    // Also reached when the view already exists, so calling again reconnects the HUD without
    // building a second view.
    Neighbours().trickster = TricksterViewController::Instance();
    return true;
}

}  // namespace DV::ViewController
