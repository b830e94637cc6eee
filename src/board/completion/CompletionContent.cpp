/*
 * Registers the board end's component types in the ComponentRegistry, so that content can refer to
 * them by name. The pop-up content is registered first through its own functions, then a single
 * lookup decides whether the types of this group still have to be added.
 */
#include "src/board/completion/CompletionContent.h"

#include "platform/content/Content.h"
#include "src/board/boss/BoardBossController.h"
#include "src/board/boss/BossFightUIController.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/completion/BoardStatus.h"
#include "src/board/completion/CompletionPopUps.h"
#include "src/board/popups/PopupsContent.h"
#include "src/ui/popups/PopupsContent.h"

namespace DV::ViewController {

void RegisterBoardCompletionContent() {
    RegisterBoardPopupsContent();  // ButtonComp and the widgets
    UI::RegisterPopupsContent();
    using Engine::ComponentRegistry;
    // One name stands for the whole group: it is the first registered below, so finding it means
    // an earlier call has been through the list. The other types need no check of their own.
    if (ComponentRegistry::IsRegistered("BoardCompletedController")) return;
    ComponentRegistry::Register<BoardCompletedController>("BoardCompletedController");
    ComponentRegistry::Register<PopUpBoardCompleted>("PopUpBoardCompleted");
    ComponentRegistry::Register<GoToNextBoardUIController>("GoToNextBoardUIController");
    ComponentRegistry::Register<PopUpGotoNextBoard>("PopUpGotoNextBoard");
    ComponentRegistry::Register<PopupNoMoreContent>("PopupNoMoreContent");
    ComponentRegistry::Register<BoardCompleted_Panel>("BoardCompleted_Panel");
    ComponentRegistry::Register<BoardCompleted_Task>("BoardCompleted_Task");
    ComponentRegistry::Register<BoardStatus>("BoardStatus");
    ComponentRegistry::Register<BossFightUIController>("BossFightUIController");
    ComponentRegistry::Register<BoardBossController>("BoardBossController");
}

}  // namespace DV::ViewController
