/*
 * Supplies the debug overlay with its cheat tabs by registering the function that builds them,
 * rather than a finished list.
 */
#include "src/debug/tabs/CheatTabs.h"

#include "src/debug/tabs/BuildingTabs.h"
#include "src/debug/tabs/DebugView_CheatsGS1.h"
#include "src/debug/tabs/MoreTabs.h"
#include "src/debug/tabs/ParticlesTool.h"
#include "src/debug/views/DebugViewController.h"

namespace DV::DevDebug {

// Push order decides button order, so moving a line here moves its button. A call makes new tab
// objects, so nothing held in earlier ones carries over.
std::vector<std::shared_ptr<IDebugView>> MakeCheatTabs() {
    std::vector<std::shared_ptr<IDebugView>> tabs;
    tabs.push_back(std::make_shared<DebugView_CheatsGS1>());
    tabs.push_back(std::make_shared<DebugView_CheatsGS2>());
    tabs.push_back(std::make_shared<DebugView_CheatsGS3>());
    tabs.push_back(std::make_shared<DebugView_CheatsGS4>());
    tabs.push_back(std::make_shared<DebugView_CheatsGS5>());
    tabs.push_back(std::make_shared<DebugView_CheatsGS6>());
    tabs.push_back(std::make_shared<DebugView_CheatsGS7>());
    tabs.push_back(std::make_shared<DebugView_ParticlesTool>());
    return tabs;
}

void InstallCheatTabs() { DebugViewController::SetViewFactory(&MakeCheatTabs); }

}  // namespace DV::DevDebug
