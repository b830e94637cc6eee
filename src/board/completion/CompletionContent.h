#pragma once
// Makes the board end's components known to content by name: "BoardCompletedController",
// "PopUpBoardCompleted", "GoToNextBoardUIController", "PopUpGotoNextBoard", "PopupNoMoreContent",
// "BoardCompleted_Panel", "BoardCompleted_Task", "BoardStatus", "BossFightUIController",
// "BoardBossController". Safe to call again.

namespace DV::ViewController {
void RegisterBoardCompletionContent();
}
