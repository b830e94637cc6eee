/*
 * Registers the menu bar and tab types with the content loader, after the engine, widget and
 * canvas types they work with.
 */
#include "src/ui/menu/MenuContent.h"

#include "platform/content/Content.h"
#include "src/ui/widgets/WidgetsContent.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/TabsController.h"

namespace DV::ViewController {

void RegisterMenuContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterWidgetsContent();  // the buttons' press notifications
    DV::UI::RegisterCanvasContent();  // the bar's canvas takes its order from the canvas controller
    // The four menu types are registered together, so one name stands for them all. The three
    // calls above run every time, ahead of this test.
    if (Engine::ComponentRegistry::IsRegistered("MenuController")) return;
    Engine::ComponentRegistry::Register<MenuController>("MenuController");
    Engine::ComponentRegistry::Register<MenuButton>("MenuButton");
    Engine::ComponentRegistry::Register<TabsController>("TabsController");
    Engine::ComponentRegistry::Register<TabComp>("TabComp");
}

}  // namespace DV::ViewController
