#pragma once
// The steps the intro and the gameplay coordinators share after the sign-in: the player state (or the
// tutorial's), the raid state, analytics, the context and notifications.

#include <functional>

#include "src/core/model/Answers.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::Startup {

// Whether the chain that asked still counts (its generation is current and its coordinator lives).
using ChainAlive = std::function<bool()>;

// Loads the player state; a new player gets the tutorial's state (with the developer skip outside
// production: the next board, which creates the state on the server). Then the raid service and, when
// a raid runs, the raid state; then `raidDone`. Each continuation first asks `alive`.
void LoadStateAndRaid(ChainAlive alive, std::function<void()> raidDone);

// Applies the tutorial's state as a whole and marks it as the tutorial's.
void ApplyTutorialState(const Model::Ref<Model::GameStateResponse>& state);

// The tutorial step -1 when the tutorial started now, then the context by the raid flag, then
// notifications.
void EnterContextAfterAnalytics();

// After the configuration load: true with the package logged when it is there; false after raising
// OnStartupFailed.
bool CheckConfigsLoaded();

// Before the gameplay scene: true when the player state and its board are there; false after raising
// OnStartupFailed.
bool CheckStateLoaded();

// Completes a loading activity when a curtain is plugged.
void CompleteActivity(std::string_view key);

}  // namespace DV::Startup
