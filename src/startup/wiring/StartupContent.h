#pragma once
// The start-up components that authored scenes may name: the intro and gameplay coordinators, the
// sign-in screen and the terms pop-up (content/startup holds the two scenes).

namespace DV::Startup {

void RegisterStartupContent();

}  // namespace DV::Startup
