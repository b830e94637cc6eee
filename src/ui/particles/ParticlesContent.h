#pragma once
// Makes the UI particle and world effect components known to content by name. Safe to call again.

namespace DV::UI {
void RegisterParticlesContent();
}
