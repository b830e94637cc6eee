/*
 * Registers the dialog component types by name, once per run however often it is called.
 */
#include "src/ui/dialogs/DialogsContent.h"

#include "platform/content/Content.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/localization/LocalizationComponents.h"

void RegisterDialogsComponents() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a nested call from one of them would return at once.
    done = true;
    DV::UI::RegisterAnimationContent();
    RegisterLocalizationComponents();
    Engine::ComponentRegistry::Register<CustomMessageService>("CustomMessageService");
    Engine::ComponentRegistry::Register<ErrorPopup>("ErrorPopup");
    Engine::ComponentRegistry::Register<DualOptionPopup>("DualOptionPopup");
}
