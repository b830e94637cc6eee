#pragma once
// The overlay's tabs in button order; installed as the controller's tab factory.

#include <memory>
#include <vector>

#include "src/debug/views/IDebugView.h"

namespace DV::DevDebug {

std::vector<std::shared_ptr<IDebugView>> MakeCheatTabs();
void InstallCheatTabs();

}  // namespace DV::DevDebug
