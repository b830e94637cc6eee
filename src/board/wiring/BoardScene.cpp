/*
 * Gathers the controllers' hooks, the camera rig and the dice into one board scene and starts its
 * first run. WireBoardScene can be called repeatedly: it replaces the services and registers the
 * groups whose marker name is absent. PlugBoardIntoStartup ties wiring, first run and clean-up to
 * the start-up events, while StartBoardScene starts the run directly and relies on wiring done
 * beforehand.
 */
#include "src/board/wiring/BoardScene.h"

#include "platform/content/Content.h"
#include "src/board/cameras/CameraRig.h"
#include "src/board/dice/BoardDice.h"
#include "src/board/effects/BoardEffects.h"
#include "src/board/tasks/TasksContent.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/token/TokenController.h"
#include "src/board/wiring/BoardControllersHooks.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/completion/CompletionContent.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/wiring/ClientServices.h"
#include "src/ui/contexts/TransitionController.h"

namespace DV::BoardWiring {

namespace {

Engine::Ref<DiceRoller::DieThrower> g_Dice;

void RegisterSceneControllers(Pipeline::BoardReset& reset) {
    using Cameras::CameraController;
    reset.Register("CameraController", {.awake = [] { CameraController::Instance()->CustomAwake(); },
                                        .start = [] { CameraController::Instance()->CustomStart(); },
                                        .clean = [] { CameraController::Instance()->Clean(); },
                                        .controller = &Pipeline::LiveController<CameraController>});
    using Effects::UIParticleOnLandController;
    using Effects::UIParticleOnPassController;
    reset.Register("UIParticleOnPassController", {.awake = [] { UIParticleOnPassController::Instance()->CustomAwake(); },
                                                  .start = [] { UIParticleOnPassController::Instance()->CustomStart(); },
                                                  .clean = [] { UIParticleOnPassController::Instance()->Clean(); },
                                                  .controller = &Pipeline::LiveController<UIParticleOnPassController>});
    reset.Register("UIParticleOnLandController", {.awake = [] { UIParticleOnLandController::Instance()->CustomAwake(); },
                                                  .start = [] { UIParticleOnLandController::Instance()->CustomStart(); },
                                                  .clean = [] { UIParticleOnLandController::Instance()->Clean(); },
                                                  .controller = &Pipeline::LiveController<UIParticleOnLandController>});
    // Registration comes before the dice are made, so the hooks get a function that reads g_Dice
    // later, when the board is built, and not the pointer itself.
    RegisterGameplayViewsHooks(reset, [] { return g_Dice.Get(); });
}

}  // namespace

BoardScene WireBoardScene(const BoardSceneServices& services) {
    Effects::RegisterEffectsContent();
    auto* reset = Pipeline::BoardReset::Instance();
    // Both sets of neighbours are replaced before the registration checks, so a second call brings
    // in its new services while the hooks stay as they are.
    reset->neighbours = services.pipeline;
    Construction::CreatorNeighbours() = services.creator;
    // This one name stands for both groups below: once it is registered, neither is registered
    // again.
    if (!reset->IsRegistered("BoardCreator")) {
        RegisterBoardControllers(*reset);
        RegisterSceneControllers(*reset);
    }
    if (!reset->IsRegistered("TaskController")) ViewController::RegisterTaskHooks(*reset);
    if (!reset->IsRegistered("BoardCompletedController")) {
        ViewController::RegisterBoardCompletionContent();
        ViewController::RegisterBoardCompletedHooks();
    }
    // There is no registration check here, so the callback must cope with hooks it has registered
    // before.
    if (services.moreHooks) services.moreHooks(*reset);
    Cameras::MakeBoardCameraRig();
    // Dice that are still there are kept; new ones are made only when the reference is empty.
    if (!g_Dice) g_Dice = DiceRoller::MakeBoardDice(2);
    reset->SetCoordinator(services.coordinator);
    return {reset, g_Dice.Get()};
}

void PlugBoardIntoStartup(const BoardSceneServices& services) {
    static bool plugged = false;
    static BoardSceneServices kept;
    // The listener reads this copy when gameplay starts, so a later call changes the services of
    // the next start without adding a second listener.
    kept = services;
    Startup::SetBoardPipelinePlugged(true);
    if (plugged) return;
    plugged = true;
    Startup::GameplayCoodinator::OnAnyGameplayStart().Add([] {
        // Wiring has to come first, since the run works through the hooks it registers.
        BoardScene scene = WireBoardScene(kept);
        scene.reset->RunFirstRun();
    });
    Startup::OnExecuteCleans().Add([] {
        if (Pipeline::BoardReset::IsAlive()) Pipeline::BoardReset::Instance()->ExecuteCleans();
    });
}

void StartBoardScene() {
    TransitionController::Instance()->GameContextTransition(GameContext::board, TransitionStyle::Loading, {},
                                                            [] { return false; });
    Pipeline::BoardReset::Instance()->RunFirstRun();
}

}  // namespace DV::BoardWiring
