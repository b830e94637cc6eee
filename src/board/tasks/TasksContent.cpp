/*
 * Makes the task HUD available to the board: it registers the component types, builds the HUD from
 * its template and ties it to the board reset. The awake hook is the one that builds; the others
 * act only on a HUD that is alive. Content without the template is accepted, and the board then
 * runs with no task HUD.
 */
#include "src/board/tasks/TasksContent.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/canvas/CanvasContent.h"
#include "src/ui/widgets/WidgetsContent.h"

namespace DV::ViewController {

namespace {
constexpr const char* kTaskHud = "ui/tasks/TaskHUD";
}

void RegisterTasksContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterWidgetsContent();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterCanvasContent();  // the HUD's canvas is ordered and faded by the canvas controller
    RegisterLocalizationComponents();
    // Checked apart from the group below, because other content may have registered this shared
    // type already.
    if (!Engine::ComponentRegistry::IsRegistered("ButtonComp")) Engine::ComponentRegistry::Register<ButtonComp>("ButtonComp");
    // TaskController stands for the whole group: once it is registered the rest is taken as
    // registered too, so a new task type belongs below this line.
    if (Engine::ComponentRegistry::IsRegistered("TaskController")) return;
    Engine::ComponentRegistry::Register<TaskController>("TaskController");
    Engine::ComponentRegistry::Register<TaskUnique>("TaskUnique");
    Engine::ComponentRegistry::Register<TaskViewNormal>("TaskViewNormal");
    Engine::ComponentRegistry::Register<TaskViewClaim>("TaskViewClaim");
    Engine::ComponentRegistry::Register<TaskInfoPopup>("TaskInfoPopup");
    Engine::ComponentRegistry::Register<TaskTrackBar>("TaskTrackBar");
    Engine::ComponentRegistry::Register<TaskUI>("TaskUI");
}

TaskController* BringUpTaskHud() {
    // A living HUD is reused, so repeated resets do not build a second one.
    if (TaskController::IsAlive()) return TaskController::Instance();
    static bool warned = false;
    if (!Engine::Catalogue::HasTemplate(kTaskHud)) {
        // The static flag limits this to one warning per run, although each awake tries again.
        if (!warned) Engine::Debug::LogWarning("The content has no task HUD: the board goes on without it");
        warned = true;
        return nullptr;
    }
    // Has to come before the template is fetched, since building it needs the component types to
    // be known by name.
    RegisterTasksContent();
    std::string error;
    Engine::GameObject* original = Engine::Catalogue::Template(kTaskHud, &error);
    if (!original) {
        Engine::Debug::LogError("The task HUD cannot be built: " + error);
        return nullptr;
    }
    // The board gets a copy; the catalogue's template stays as it was.
    Engine::GameObject* hud = Engine::Object::Instantiate(original);
    if (!hud || !hud->GetComponent<TaskController>()) {
        Engine::Debug::LogError("The task HUD template has no TaskController");
        return nullptr;
    }
    return TaskController::Instance();  // the one just built
}

void RegisterTaskHooks(Pipeline::BoardReset& reset) {
    reset.Register("TaskController", {
        .awake = [] {
            // CustomAwake runs on a reused HUD as well as on a new one, and is skipped when none
            // could be built.
            if (TaskController* tasks = BringUpTaskHud()) tasks->CustomAwake();
        },
        .start = [] {
            if (TaskController::IsAlive()) TaskController::Instance()->CustomStart();
        },
        .clean = [] {
            if (TaskController::IsAlive()) TaskController::Instance()->Clean();
        },
        .present = [] {
            if (TaskController::IsAlive()) TaskController::Instance()->ShowUI();
        },
        .controller = &Pipeline::LiveController<TaskController>});
}

}  // namespace DV::ViewController
