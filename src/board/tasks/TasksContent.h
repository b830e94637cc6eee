#pragma once
// The task HUD in the client: its components for the content loader ("TaskController", "TaskUnique",
// "TaskViewNormal", "TaskViewClaim", "TaskInfoPopup", "TaskTrackBar", "TaskUI"), the HUD built from
// the authored template "ui/tasks/TaskHUD", and its hooks in the board load pipeline's lists.

namespace DV::Pipeline {
class BoardReset;
}

namespace DV::ViewController {

class TaskController;

// Safe to call more than once.
void RegisterTasksContent();
// The scene's task HUD, built from the template when none exists; null (logged once) when the content
// lacks the template.
TaskController* BringUpTaskHud();
// "TaskController" in the awake, start, clean and present lists: builds the HUD when needed, then its
// CustomAwake, CustomStart, Clean and ShowUI.
void RegisterTaskHooks(Pipeline::BoardReset& reset);

}  // namespace DV::ViewController
