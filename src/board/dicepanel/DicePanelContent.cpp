/*
 * Makes the dice panel's components known to the content loader, after the engine, widget and
 * canvas registrations.
 */
#include "src/board/dicepanel/DicePanelContent.h"

#include "platform/content/Content.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/widgets/WidgetsContent.h"

namespace DV::ViewController {

void RegisterDicePanelContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterWidgetsContent();
    DV::UI::RegisterCanvasContent();  // the panel's canvas is ordered and faded by the canvas controller
    // DiceController stands for all three names, so further registrations belong below this check.
    // Those above run on every call.
    if (Engine::ComponentRegistry::IsRegistered("DiceController")) return;
    Engine::ComponentRegistry::Register<DiceController>("DiceController");
    Engine::ComponentRegistry::Register<DiceUI>("DiceUI");
    Engine::ComponentRegistry::Register<DiceWorld>("DiceWorld");
}

}  // namespace DV::ViewController
