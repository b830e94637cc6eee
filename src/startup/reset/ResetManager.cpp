/*
 * Runs the soft reset in two halves: ResetGame does the immediate work and starts ResetRoutine,
 * which waits for the dialogs and then picks the chain by the active scene. m_Waiting links the
 * halves: it is set before the routine starts and cleared once the wait ends, so requests in
 * between are only counted. m_Life lets the routine notice that the manager was destroyed while it
 * waited. HardLogout stands apart: it signs out and quits the application.
 */
#include "src/startup/reset/ResetManager.h"

#include <memory>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/routines/Wait.h"
#include "src/core/server/ServerComService.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/IntroCoodinator.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::Startup {

int ActiveSceneBuildIndex() {
    const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    // Having no active scene also gives -1, which leads ResetRoutine to its warning branch.
    if (!scene) return -1;
    if (scene->GetName() == IntroSceneName) return 0;
    if (scene->GetName() == GameplaySceneName) return 1;
    return -1;
}

void ResetManager::Awake() {
    SingletonAsComponent::Awake();
    ServerCom::ServerComService::Instance()->ErrorService().SetGameReset(this);
}

void ResetManager::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // At shutdown the service may already be gone, so it is asked for only while alive. Clearing
    // the hook keeps it from pointing at a destroyed manager.
    if (ServerCom::ServerComService::IsAlive()) ServerCom::ServerComService::Instance()->ErrorService().SetGameReset(nullptr);
}

void ResetManager::ResetGame() {
    if (m_Waiting) {
        ++m_Coalesced;
        Engine::Debug::Log("ResetGame: a reset is already waiting for the dialogs; folded into it");
        return;
    }
    ++m_Started;
    Engine::Debug::Log("ResetGame: soft reset " + std::to_string(m_Started));
    Neighbours& n = StartupNeighbours();
    if (n.transitions) n.transitions->RaiseLoadingCurtain(StartupContext::undefined);
    if (n.dialogs && n.dialogs->IsErrorOpen()) n.dialogs->CloseError();
    // Set before the callers are released below: one that answers its null by asking for a reset
    // is folded in instead of starting a second routine.
    m_Waiting = true;
    // Whatever a request in flight blocked or opened is given back: its caller hears null now.
    if (ServerCom::ServerComService::IsAlive()) ServerCom::ServerComService::Instance()->ErrorService().ReleaseWaitingCallers();
    Engine::Routines::Start(ResetRoutine(this, m_Life));
}

Engine::Routine ResetManager::ResetRoutine(ResetManager* self, std::weak_ptr<bool> life) {
    co_await Engine::Wait::Until([] {
        const IDialogState* state = StartupNeighbours().dialogState;
        if (state) return !state->IsAnyOpen();
        const ServerCom::IErrorDialogs* dialogs = StartupNeighbours().dialogs;
        return !dialogs || !dialogs->IsErrorOpen();
    });
    // The manager may have been destroyed during the wait, so self must not be touched before this
    // test.
    if (life.expired()) co_return;
    // Cleared before the chain runs, so a reset requested from inside it starts anew rather than
    // being folded into a wait that is over.
    self->m_Waiting = false;
    switch (ActiveSceneBuildIndex()) {
        case 0: {
            const auto intro = Engine::Object::FindObjectsOfType<IntroCoodinator>();
            if (intro.empty()) Engine::Debug::LogError("ResetGame: no intro coordinator in the intro scene");
            else intro.front()->Initialize();
            break;
        }
        case 1: {
            if (IGameplayCleanup* cleanup = StartupNeighbours().gameplayCleanup) {
                cleanup->ExecuteCleans();
                cleanup->Unprotect();
            }
            const auto gameplay = Engine::Object::FindObjectsOfType<GameplayCoodinator>();
            if (gameplay.empty()) Engine::Debug::LogError("ResetGame: no gameplay coordinator in the gameplay scene");
            else gameplay.front()->ReInitialize();
            break;
        }
        default: Engine::Debug::LogWarning("ResetGame: the active scene has no start-up chain"); break;
    }
    co_await Engine::Wait::Frame();
}

void ResetManager::QuitGame() { Engine::Application::Quit(0); }

void HardLogout::Logout() { Engine::Routines::Start(LogoutRoutine()); }

Engine::Routine HardLogout::LogoutRoutine() {
    // Owned by both the callback and this routine, so a sign-out that finishes after the routine
    // has ended still writes to live memory.
    auto done = std::make_shared<bool>(false);
    Auth::AuthMediationService::Instance()->Logout([done] { *done = true; });
    const bool* finished = done.get();
    double waited = 0;
    while (!*finished && waited < 2.0) {
        co_await Engine::Wait::Realtime(0.1);
        waited += 0.1;
    }
    if (!*finished) Engine::Debug::LogWarning("HardLogout: the sign-out did not finish in time; quitting");
    Engine::Application::Quit(0);
}

}  // namespace DV::Startup
