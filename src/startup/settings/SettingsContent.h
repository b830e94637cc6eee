#pragma once
// Makes the settings' components known to content by name (the opener, the pop-up, the language
// toggles and the tuning panel). Safe to call again.
//
// The authored views are the template "startup/settings/Settings" (content/startup/settings); it
// needs the pop-up curves and sprites of content/ui/popups.

namespace DV::Startup {
void RegisterSettingsContent();
}
