/*
 * Implements the start-up chain's interfaces with small adapters over the client's services and
 * hands out their addresses. PlugClientServices puts them into the shared StartupNeighbours, the
 * server error service and the sign-in service; UnplugClientServices withdraws them. The adapters
 * are globals of this unit, so the raw pointers hold while the program runs, whereas dialogs and a
 * tutorial passed in by the caller must outlive the plugged period. A separate flag decides
 * whether the gameplay start finishes the loading without a board.
 */
#include "src/startup/wiring/ClientServices.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneManager.h"
#include "src/core/server/ServerComService.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/startup/wiring/StartupWiring.h"
#include "src/core/server/ClientConstants.h"
#include "src/startup/coordinators/StartupSteps.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

namespace {

class DialogState final : public IDialogState {
public:
    // Without a living message service no dialog can be open, so the answer is false and the
    // service is not asked.
    bool IsAnyOpen() const override { return CustomMessageService::IsAlive() && CustomMessageService::IsAnyOpen(); }
};

// The gameplay scene, loaded over the following frames (never inside the chain's own call).
class GameplayLoader final : public ISceneLoader {
public:
    // A gameplay scene that cannot be built ends the start-up, naming its file.
    void LoadScene() override {
        Engine::SceneManager::LoadSceneAsync(GameplaySceneName)->OnCompleted([](Engine::SceneOperation& operation) {
            if (operation.Succeeded()) return;
            const std::string name(GameplaySceneName);
            // Tells two causes apart for the failure text: an empty path means that no catalogue
            // names the scene; otherwise the loader's own error for it is appended.
            const std::string why = Engine::Catalogue::ScenePath(name).empty()
                                        ? "no catalogue under " + Engine::ContentLoader::ContentRoot().string() +
                                              " names the gameplay scene \"" + name + "\""
                                        : "the gameplay scene \"" + name + "\" cannot be built: " +
                                              Engine::ContentLoader::SceneLoadError(name);
            FailStartup(why);
        });
    }
};

class GameplayCleanup final : public IGameplayCleanup {
public:
    void ExecuteCleans() override { OnExecuteCleans().Invoke(); }
    void Unprotect() override {
        using DV::ViewController::ButtonProtectorController;
        // Skipped when no protector is alive, since there is then no input block to release.
        if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
    }
};

CustomMessageErrorDialogs g_Dialogs;
DialogState g_DialogState;
GameplayLoader g_Loader;
GameplayCleanup g_Cleanup;

}  // namespace

Engine::Event<>& OnExecuteCleans() {
    // A function-local static is built on first use, so a listener may subscribe even during
    // static initialisation, whatever the order of the units.
    static Engine::Event<> event;
    return event;
}

namespace {
bool g_BoardPipelinePlugged = false;
}  // namespace

void SetBoardPipelinePlugged(bool plugged) { g_BoardPipelinePlugged = plugged; }
bool BoardPipelinePlugged() { return g_BoardPipelinePlugged; }

void LiftCurtainWithoutBoard() {
    // With a pipeline plugged this must do nothing, or the loading would count as complete and the
    // curtain could lift before the board is built.
    if (g_BoardPipelinePlugged) return;
    Engine::Debug::Log("start-up: no board pipeline in the gameplay scene; the curtain lifts without a board");
    CompleteActivity(Utils::ClientConstants::ACTIVITY_ADDRESSABLES);
    CompleteActivity(Utils::ClientConstants::ACTIVITY_CREATEBOARD);
    // The curtain holds on a condition that never holds by itself: ending the hold lets the sequence
    // lift the curtain and release the touch blocker and the loading bar.
    if (TransitionController::IsAlive()) TransitionController::Instance()->OverrideWaitExpression([] { return true; });
}

void PlugClientServices(ITutorialService* tutorial, ServerCom::IErrorDialogs* dialogs) {
    PlugScreenServices();
    Neighbours& n = StartupNeighbours();
    // The default is chosen before the pointer is stored, because the same dialogs go to the
    // neighbours, the error service and the sign-in service.
    if (!dialogs) dialogs = &g_Dialogs;
    n.dialogs = dialogs;
    n.dialogState = &g_DialogState;
    n.gameplayLoader = &g_Loader;
    n.gameplayCleanup = &g_Cleanup;
    n.tutorial = tutorial;

    ServerCom::ServerComErrorService& errors = ServerCom::ServerComService::Instance()->ErrorService();
    errors.SetDialogs(dialogs);
    errors.SetLocalisation(LanguageService::Instance());
    Auth::AuthMediationService* auth = Auth::AuthMediationService::Instance();
    auth->SetDialogs(dialogs);
    auth->SetLocalisation(LanguageService::Instance());
    // The soft reset fills the error service's reset seam as it wakes.
    ResetManager::Instance();
}

void UnplugClientServices() {
    Neighbours& n = StartupNeighbours();
    // Dialogs and tutorial are cleared unconditionally, as they may be the caller's objects and
    // could be destroyed next. The three adapters below are cleared only while still in place, so
    // a replacement plugged in by someone else survives.
    n.dialogs = nullptr;
    if (n.dialogState == &g_DialogState) n.dialogState = nullptr;
    if (n.gameplayLoader == &g_Loader) n.gameplayLoader = nullptr;
    if (n.gameplayCleanup == &g_Cleanup) n.gameplayCleanup = nullptr;
    n.tutorial = nullptr;
    // The IsAlive tests let this run during shutdown, when either service may already be gone.
    if (ServerCom::ServerComService::IsAlive()) {
        ServerCom::ServerComErrorService& errors = ServerCom::ServerComService::Instance()->ErrorService();
        errors.SetDialogs(nullptr);
        errors.SetLocalisation(nullptr);
    }
    if (Auth::AuthMediationService::IsAlive()) {
        Auth::AuthMediationService::Instance()->SetDialogs(nullptr);
        Auth::AuthMediationService::Instance()->SetLocalisation(nullptr);
    }
    // The screen services were plugged first and come out last. The board flag and the
    // ResetManager stay as they are.
    UnplugScreenServices();
}

}  // namespace DV::Startup
