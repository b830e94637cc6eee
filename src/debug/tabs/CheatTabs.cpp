#include "src/debug/tabs/CheatTabs.h"

#include "src/debug/tabs/DebugView_CheatsGS1.h"
#include "src/debug/views/DebugViewController.h"

namespace DV::DevDebug {

std::vector<std::shared_ptr<IDebugView>> MakeCheatTabs() {
    std::vector<std::shared_ptr<IDebugView>> tabs;
    tabs.push_back(std::make_shared<DebugView_CheatsGS1>());
    return tabs;
}

void InstallCheatTabs() { DebugViewController::SetViewFactory(&MakeCheatTabs); }

}  // namespace DV::DevDebug
