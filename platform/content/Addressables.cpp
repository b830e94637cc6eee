/*
 * Start resolves a key at once, or hands it to a coroutine when a frame count above zero is set
 * for it; both report through Finish, which fills the state that the caller's handle polls. The
 * simulation table and the loaded counter are function statics shared by all loads. Releasing a
 * state drops its result and makes a load still waiting on frames give up.
 */
#include "platform/content/Addressables.h"

#include <map>

#include "platform/core/Debug.h"
#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"

namespace Engine {
namespace {

struct Simulation {
    int frames = 0;
    bool fail = false;
};

std::map<std::string, Simulation>& Simulations() {
    static std::map<std::string, Simulation> simulations;
    return simulations;
}

int& Loaded() {
    static int loaded = 0;
    return loaded;
}

// The asset pointer alone decides the outcome, and an empty error gets a general text naming the
// key. A template's non-owning alias holds a non-null pointer, so it counts as success.
void Finish(AsyncOperationState& state, std::shared_ptr<void> asset, const std::string& error) {
    state.done = true;
    state.percent = 1.0f;
    if (asset) {
        state.status = AsyncOperationStatus::Succeeded;
        state.result = std::move(asset);
        ++Loaded();
    } else {
        state.status = AsyncOperationStatus::Failed;
        state.error = error.empty() ? "load of \"" + state.key + "\" failed" : error;
        Debug::LogError("[CONTENT] " + state.error);
    }
}

Routine SimulatedLoad(std::shared_ptr<AsyncOperationState> state, int frames, bool fail,
                      std::shared_ptr<void> (*resolve)(const std::string&, std::string&)) {
    for (int i = 1; i <= frames; ++i) {
        co_await Wait::Frame();
        // A load released during the wait ends here, with done still false and nothing counted.
        if (state->released) co_return;
        // With 4 frames the fraction reads 0.25, 0.5, 0.75; the last frame leaves it for Finish to
        // set to 1.
        state->percent = i < frames ? static_cast<float>(i) / static_cast<float>(frames) : state->percent;
    }
    std::string error;
    if (fail) {
        Finish(*state, nullptr, "load of \"" + state->key + "\" failed (simulated)");
        co_return;
    }
    auto asset = resolve(state->key, error);
    Finish(*state, std::move(asset), error);
}

}  // namespace

void Addressables::Start(const std::shared_ptr<AsyncOperationState>& state, Resolver resolve) {
    auto sim = Simulations().find(state->key);
    if (sim == Simulations().end() || sim->second.frames <= 0) {
        std::string error;
        if (sim != Simulations().end() && sim->second.fail) {
            Finish(*state, nullptr, "load of \"" + state->key + "\" failed (simulated)");
            return;
        }
        auto asset = resolve(state->key, error);
        Finish(*state, std::move(asset), error);
        return;
    }
    // Frame count and failure flag are passed by value, so changing or clearing the simulation
    // does not affect a load already running.
    Routines::Start(SimulatedLoad(state, sim->second.frames, sim->second.fail, resolve));
}

void Addressables::ReleaseState(const std::shared_ptr<AsyncOperationState>& state) {
    if (!state || state->released) return;
    state->released = true;
    // Failed and pending loads were not counted, so they must not lower the count.
    if (state->status == AsyncOperationStatus::Succeeded) --Loaded();
    state->result.reset();
}

AsyncOperationHandle<std::vector<std::string>> Addressables::CheckForCatalogUpdates() {
    auto state = std::make_shared<AsyncOperationState>();
    state->key = "catalogue updates";
    Finish(*state, std::make_shared<std::vector<std::string>>(), "");
    --Loaded();  // not an asset
    return AsyncOperationHandle<std::vector<std::string>>(state);
}

AsyncOperationHandle<std::vector<std::string>> Addressables::UpdateCatalogs(const std::vector<std::string>& ids) {
    auto state = std::make_shared<AsyncOperationState>();
    state->key = "catalogue update";
    Finish(*state, std::make_shared<std::vector<std::string>>(ids), "");
    --Loaded();
    return AsyncOperationHandle<std::vector<std::string>>(state);
}

void Addressables::SimulateLoad(std::string key, int frames, bool fail) { Simulations()[std::move(key)] = {frames, fail}; }
void Addressables::ClearSimulation() { Simulations().clear(); }
int Addressables::LoadedCount() { return Loaded(); }

}  // namespace Engine
