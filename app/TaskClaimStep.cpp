/*
 * Claims finished board tasks one after another through the task HUD's driver. Each round takes
 * the layer the driver reports as claimable, presses its claim button, waits for the pop-up's
 * collect and presses that, then polls until the game state shows the layer has moved on and the
 * pop-up has closed. A press that misses, or a collect or an answer that does not come in time,
 * ends the whole step rather than trying the next layer.
 */
#include "app/TaskClaimStep.h"

#include <fmt/format.h>

#include <functional>

#include "app/StepWaits.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/board/tasks/TaskController.h"
#include "src/board/tasks/TaskHudDriver.h"
#include "src/core/services/GameStateService.h"

namespace {

namespace Driver = DV::ViewController::TaskHudDriver;
using DV::ServerMediation::GameStateService;
using DV::ViewController::TaskController;

constexpr double kAnswerWait = 10.0;
// Bounds one step even if the HUD goes on offering claims.
constexpr int kMaxClaimsPerStep = 8;

// Waits until `condition` holds or `seconds` of game time have passed; the result tells which.
const DV::Model::TaskLayerState* Layer(int index) {
    // Null means either that there is no task state or that the layer is not listed. A caller that
    // must tell these apart checks the state itself.
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!state || !state->BoardTasksState || !state->BoardTasksState->TaskLayersState) return nullptr;
    for (const auto& layer : *state->BoardTasksState->TaskLayersState) {
        if (layer && layer->LayerIndex == index) return layer.get();
    }
    return nullptr;
}

std::string DoneText() {
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!state || !state->BoardTasksState) return "no task state";
    return fmt::format("{} of {} tasks done, boss {}", state->BoardTasksState->TasksCompleted, state->BoardTasksState->TasksTotal,
                       state->BossStatus.value_or("unknown"));
}

}  // namespace

Engine::Routine ClaimCompletedTasks(double pause) {
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!TaskController::IsAlive() || !state || state->InFTUE) co_return;
    // A rebuild that found a claimable layer turns its slot into the claim view once its bar has filled.
    bool met = false;
    // With no claims pending the wait is skipped, and the loop's first check ends the step if no
    // slot offers one.
    if (TaskController::Instance()->pendandtClaims) {
        auto shown = Engine::Routines::Start(WaitAtMost([] { return Driver::ClaimableLayer() >= 0; }, 3.0, met));
        co_await shown;
    }
    for (int claims = 0; claims < kMaxClaimsPerStep; ++claims) {
        const int layer = Driver::ClaimableLayer();
        if (layer < 0) co_return;
        const DV::Model::TaskLayerState* before = Layer(layer);
        // Copied before the first wait, because the layer's state may be replaced while the claim
        // runs; -1 stands for a layer not found.
        const int taskIndex = before ? before->TaskIndex : -1;
        co_await Engine::Wait::Seconds(pause);
        if (!Driver::PressClaim(layer)) {
            Engine::Debug::LogWarning(fmt::format("Automatic player: the press on the claim button of task layer {} did not reach it", layer));
            co_return;
        }
        auto ready = Engine::Routines::Start(WaitAtMost([] { return Driver::CollectReady(); }, 5.0, met));
        co_await ready;
        if (!met) {
            Engine::Debug::LogWarning(fmt::format("Automatic player: the info pop-up of task layer {} offers no collect", layer));
            co_return;
        }
        co_await Engine::Wait::Seconds(pause);
        if (!Driver::PressCollect()) {
            Engine::Debug::LogWarning(fmt::format("Automatic player: the press on the collect button of task layer {} did not reach it", layer));
            co_return;
        }
        auto answered = Engine::Routines::Start(WaitAtMost(
            [layer, taskIndex] {
                // No state at all: a reset is reloading it, the claim was not answered.
                const DV::Model::GameState* state = GameStateService::Instance()->GameState();
                // Layer would return null here too, and a null layer counts as moved on below, so
                // a reload would pass for an answer.
                if (!state || !state->BoardTasksState) return false;
                const DV::Model::TaskLayerState* now = Layer(layer);
                // With task 3 claimed, the layer has moved on once it holds another index, such as
                // 4, or is no longer listed.
                return Driver::InfoClosed() && (!now || now->TaskIndex != taskIndex);
            },
            kAnswerWait, met));
        co_await answered;
        if (!met) {
            Engine::Debug::LogWarning(fmt::format("Automatic player: the claim of task layer {} was not answered", layer));
            co_return;
        }
        Engine::Debug::Log(fmt::format("Task claimed: layer {}, task {}; {}", layer, taskIndex, DoneText()));
        // The wallet refresh rebuilds the HUD: a next claimable slot shows after its bar fills.
        auto next = Engine::Routines::Start(WaitAtMost([] { return Driver::ClaimableLayer() >= 0; }, 1.5, met));
        co_await next;
    }
}
