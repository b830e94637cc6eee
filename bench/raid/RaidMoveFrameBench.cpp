// A raid move's frames in the whole client, headless, against the stand-in server on loopback: a player
// state in raid past its gate, each iteration one move of the raided board from the server's answer to
// its end (the raid dice, the hops round the board with their coins flying into the loot counter and
// their particles, the raid bar's counter). The wait for the answer is not timed. Counters: the frames
// of a move, the time and the heap allocations per frame.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ClientRun.h"
#include "bench/support/CountingAllocator.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/contexts/TransitionController.h"

namespace {

using BenchSupport::kFrame;
using DV::ViewController::BoardControllerRaid;

bool ReadyToMove() {
    if (!BoardControllerRaid::IsAlive() || !BoardControllerRaid::Instance()->Active() || BoardControllerRaid::Instance()->Busy()) return false;
    const DV::Model::RaidState* raid =
        DV::ServerMediation::RaidMediationService::IsAlive() ? DV::ServerMediation::RaidMediationService::Instance()->RaidState() : nullptr;
    if (!raid || !raid->gateDefeated || raid->lapEnded) return false;
    if (::TriggerBattle::IsAlive() && ::TriggerBattle::Instance()->InCombat()) return false;
    return !::TransitionController::IsAlive() || !::TransitionController::Instance()->CurtainInProgress();
}

void RaidMoveFrames(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    BenchSupport::ClientRun run;
    std::string error;
    DevServer::ServerOptions options;
    options.gameStateFile = std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate_in_raid.json";
    // The automatic player fights the gate; then the raided board waits for the moves below.
    if (!run.Start(&error, ReadyToMove, options)) return state.SkipWithError(error.c_str());
    BoardControllerRaid* board = BoardControllerRaid::Instance();
    bool begun = false, ended = false;
    const auto begin = board->OnMoveBegin.Add([&begun] { begun = true; });
    const auto end = board->OnMoveEnd.Add([&ended] { ended = true; });

    int64_t frames = 0, moves = 0, allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.player.RunUntil([] { return ReadyToMove(); }, 30.0, "the raided board ready", kFrame)) {
            state.ResumeTiming();
            state.SkipWithError("the raided board never got ready for a move (the lap ended?)");
            break;
        }
        begun = ended = false;
        board->RequestNextMove();
        if (!run.player.RunUntil([&begun] { return begun; }, 30.0, "the move's answer", kFrame)) {
            state.ResumeTiming();
            state.SkipWithError("no move answer");
            break;
        }
        const long before = BenchSupport::Allocations();
        state.ResumeTiming();
        while (!ended && frames < 100000) {
            run.player.Step(kFrame);
            ++frames;
        }
        allocations += BenchSupport::Allocations() - before;
        ++moves;
    }
    board->OnMoveBegin.Remove(begin);
    board->OnMoveEnd.Remove(end);
    if (moves > 0 && frames > 0) {
        state.counters["frames per move"] = static_cast<double>(frames) / static_cast<double>(moves);
        state.counters["allocations per frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["time per frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
// A lap of the authored raid is a handful of moves: two per run, each run a fresh client.
BENCHMARK(RaidMoveFrames)->Iterations(2)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
