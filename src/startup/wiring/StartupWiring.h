#pragma once
// Plugs the screens' services into the start-up chain: the transition controller (loading curtain,
// activities, game context), the audio manager (loading music, button click) and the localisation
// service (language set-up from the configuration, the dialogs' texts). The other neighbours are left
// as they are (ClientServices.h plugs the dialogs, the scene loader, the clean-up and the tutorial;
// raid, analytics and notifications have no service yet).

namespace DV::Startup {

void PlugScreenServices();
// Takes the three back out (leaves the other neighbours alone).
void UnplugScreenServices();

}  // namespace DV::Startup
