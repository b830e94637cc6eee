/*
 * Registers the settings components, together with the pop-up, widget and localization components
 * their views use, once per run of the program.
 */
#include "src/startup/settings/SettingsContent.h"

#include "platform/content/Content.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/popups/PopupsContent.h"
#include "src/ui/widgets/WidgetsContent.h"

namespace DV::Startup {

void RegisterSettingsContent() {
    static bool registered = false;
    if (registered) return;
    // Set before the registrations, so a nested call returns at once.
    registered = true;
    UI::RegisterPopupsContent();
    UI::RegisterWidgetsContent();  // the buttons' press notifications and the language choices' grid
    RegisterLocalizationComponents();  // the authored texts' keys
    using Engine::ComponentRegistry;
    // Content finds the type by this string; changing it breaks templates that use the name.
    ComponentRegistry::Register<SettingsPerformanceView>("SettingsPerformanceView");
    ComponentRegistry::Register<PopUpSettings>("PopUpSettings");
    ComponentRegistry::Register<SettingsUI>("SettingsUI");
    ComponentRegistry::Register<ChangeLanguage>("ChangeLanguage");
}

}  // namespace DV::Startup
