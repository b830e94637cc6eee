#pragma once
// Plugs the screens' services into the start-up chain: the transition controller (loading curtain,
// activities, game context), the audio manager (loading music, button click) and the localisation
// service (language set-up from the configuration, the dialogs' texts). The neighbours without a
// service yet (dialogs, tutorial, raid, analytics, notifications, the gameplay scene's clean-up) are
// left as they are.

namespace DV::Startup {

void PlugScreenServices();
// Takes the three back out (leaves the other neighbours alone).
void UnplugScreenServices();

}  // namespace DV::Startup
