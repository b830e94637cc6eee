/*
 * Runs the shared middle of the start-up as a chain of callbacks: load the player state, take a
 * new player's state when none is found, start the raid service, then hand control back through
 * raidDone. The surrounding services come from the StartupNeighbours table, and each is tested for
 * null before it is used. CheckConfigsLoaded belongs before CheckStateLoaded, because the second
 * looks up the player's board in the package whose presence the first confirms. A failed check
 * raises the failure event and returns false, so its caller has to stop by itself.
 */
#include "src/startup/coordinators/StartupSteps.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"

namespace DV::Startup {

using DV::Utils::ClientConstants;
using ServerMediation::ClientAPIService;
using ServerMediation::GameStateService;

Neighbours& StartupNeighbours() {
    // Built on the first call and shared by all callers, so a service can be plugged at any moment
    // without depending on the order of static initialisation.
    static Neighbours neighbours;
    return neighbours;
}

Engine::Event<std::string>& OnStartupFailed() {
    static Engine::Event<std::string> event;
    return event;
}

// The reason is logged before the event is raised, so it is on record even when nobody listens.
// The function returns normally, and the caller must not carry on.
void FailStartup(const std::string& why) {
    Engine::Debug::LogError("start-up cannot go on: " + why);
    OnStartupFailed().Invoke(why);
}

namespace {

void Fail(const std::string& why) { FailStartup(why); }

}  // namespace

bool CheckConfigsLoaded() {
    auto* configs = ServerMediation::ConfigMediationService::Instance();
    if (!configs->HasPackage()) {
        Fail("the configuration package could not be read");
        return false;
    }
    const auto& boards = configs->BoardConfig();
    // A package without a board list is logged as 0 boards and still passes; the player's own
    // board is checked in CheckStateLoaded.
    Engine::Debug::Log(fmt::format("Start-up: configuration loaded ({} boards)", boards ? boards->size() : 0));
    return true;
}

bool CheckStateLoaded() {
    const Model::GameState* state = GameStateService::Instance()->GameState();
    // Both tests come first because the lookup and the message below need a board id to work with.
    if (!state || !state->CurrentBoardID) {
        Fail("no game state could be loaded");
        return false;
    }
    if (!ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(state->CurrentBoardID)) {
        Fail("the player's board \"" + *state->CurrentBoardID + "\" is not in the configuration package");
        return false;
    }
    return true;
}

void CompleteActivity(std::string_view key) {
    if (auto* transitions = StartupNeighbours().transitions) transitions->CompleteActivity(key);
}

void ApplyTutorialState(const Model::Ref<Model::GameStateResponse>& state) {
    auto* container = GameStateService::Instance()->Container();
    if (!state || !container) {
        Engine::Debug::LogError("start-up: no tutorial state to apply");
        return;
    }
    container->UpdateGameState(*state, false);
    // Set after the update, so the flag holds whatever the incoming state carried.
    container->gameState.InFTUE = true;
}

namespace {

// Without a raid service raidDone runs before this function returns, so callers must not count on
// it being deferred. The service is captured as a plain pointer and has to outlive its own
// callback.
void RaidStep(ChainAlive alive, std::function<void()> raidDone, bool loadRaidState) {
    IRaidService* raid = StartupNeighbours().raid;
    if (!raid) {
        Engine::Debug::LogWarning("start-up: no raid service; the raid state is not loaded");
        raidDone();
        return;
    }
    raid->InitializeService([alive, raidDone, loadRaidState, raid] {
        // Asked again in each callback, since the coordinator may be gone or a newer chain running
        // by the time the service answers.
        if (!alive()) return;
        if (loadRaidState) {
            raid->LoadRaidState([alive, raidDone] {
                if (alive()) raidDone();
            });
        } else {
            raidDone();
        }
    });
}

}  // namespace

void LoadStateAndRaid(ChainAlive alive, std::function<void()> raidDone) {
    GameStateService::Instance()->InitializeService([alive, raidDone] {
        if (!alive()) return;
        ClientAPIService* api = ClientAPIService::Instance();
        // Shared by two paths: the normal load and the developer skip, which gets here through
        // LoadNextBoard. The state is read only now, after the load; if it is null, the raid state
        // is not requested.
        std::function<void()> loaded = [alive, raidDone] {
            if (!alive()) return;
            CompleteActivity(ClientConstants::ACTIVITY_GAMESTATE);
            const Model::GameState* state = GameStateService::Instance()->GameState();
            RaidStep(alive, raidDone, state && state->InRaidMode);
        };
        std::function<void()> notFound;
        if (ServerCom::ServerComService::Instance()->SKIP_FTUE()) {
            notFound = [alive, loaded, api] {
                if (!alive()) return;
                if (Model::GameState* state = GameStateService::Instance()->GameState()) state->InFTUE = true;
                api->LoadNextBoard(loaded);
            };
        } else {
            notFound = [alive, raidDone] {
                if (!alive()) return;
                ITutorialService* tutorial = StartupNeighbours().tutorial;
                if (!tutorial) {
                    Engine::Debug::LogError("start-up: a new player needs the tutorial service, and none is plugged");
                    return;
                }
                tutorial->MockGameStateResponse([alive, raidDone](Model::Ref<Model::GameStateResponse> state) {
                    if (!alive()) return;
                    ApplyTutorialState(state);
                    CompleteActivity(ClientConstants::ACTIVITY_GAMESTATE);
                    RaidStep(alive, raidDone, false);  // no raid state in the tutorial
                });
            };
        }
        api->LoadGameState(loaded, notFound);
    });
}

void EnterContextAfterAnalytics() {
    Neighbours& n = StartupNeighbours();
    if (n.tutorial && n.tutorial->FTUEStartedJustNow() && n.analytics) n.analytics->Event_TutorialStep(-1);
    const Model::GameState* state = GameStateService::Instance()->GameState();
    // With InRaidMode true the context is raid; with it false, or with no state at all, it is
    // board.
    if (n.transitions) n.transitions->OverrideGameContext(state && state->InRaidMode ? StartupContext::raid : StartupContext::board);
    // The last step of the chain, so no completion is passed and nothing waits for it.
    if (n.notifications) n.notifications->InitializeService(nullptr);
}

}  // namespace DV::Startup
