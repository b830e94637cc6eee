// Reading the full game-state fixture into its answer record and filling the player state from it.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/model/Answers.h"
#include "src/core/model/GameState.h"
#include "src/core/server/JsonSerializationOption.h"

namespace {

const std::string& Fixture() {
    // Read once, on the first call; the returned reference stays valid for later benchmarks.
    static const std::string text = [] {
        std::ifstream file(std::string(DV_SOURCE_DIR) + "/tests/fixtures/gamestate.json", std::ios::binary);
        std::ostringstream out;
        out << file.rdbuf();
        return out.str();
    }();
    return text;
}

// The compact form, as the server sends it.
const std::string& CompactFixture() {
    static const std::string text = [] {
        DV::Model::GameStateResponse answer;
        // Going through the record means that only what it reads and writes back remains, so this
        // text can differ from the fixture in more than white space.
        Engine::Json::Read(Fixture(), answer);
        return Engine::Json::Write(answer);
    }();
    return text;
}

void ReadAndFill(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // A fresh record and state in each iteration, so no fill starts from an earlier one's
        // contents; making and destroying them is timed too.
        DV::Model::GameStateResponse answer;
        if (!Engine::Json::Read(text, answer)) state.SkipWithError("fixture unreadable");
        DV::Model::GameState gameState;
        gameState.Clone(&answer);
        benchmark::DoNotOptimize(gameState);
    }
    // The rate counts the bytes of the text given. The compact and pretty texts differ in length,
    // so compare their times per iteration rather than their rates.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The fixture is evaluated as an argument, before the timed loop starts.
void BM_GameStateReadAndFill_Compact(benchmark::State& state) { ReadAndFill(state, CompactFixture()); }
void BM_GameStateReadAndFill_Pretty(benchmark::State& state) { ReadAndFill(state, Fixture()); }

// The path the client takes: the serialisation option (body logging off above the verbose level), then the fill.
void BM_GameStateThroughOption(benchmark::State& state) {
    // These two settings are static and are not restored here, so they also hold for benchmarks
    // that run later in the process.
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Debug::SetMinimumLevel(Engine::LogLevel::Info);
    const DV::Utils::JsonSerializationOption option;
    const DV::Utils::ISerializationOption& seam = option;
    const std::string& text = CompactFixture();
    for (auto _ : state) {
        // Here the answer comes back as a shared pointer, and a null one means failure, where
        // ReadAndFill checks a returned flag.
        auto answer = seam.INJDeserialize<std::shared_ptr<DV::Model::GameStateResponse>>(text);
        if (!answer) state.SkipWithError("fixture unreadable");
        DV::Model::GameState gameState;
        gameState.Clone(answer.get());
        benchmark::DoNotOptimize(gameState);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The tutorial's snapshot: the state built back into its answer form and written.
void BM_GameStateSnapshot(benchmark::State& state) {
    DV::Model::GameStateResponse answer;
    Engine::Json::Read(CompactFixture(), answer);
    DV::Model::GameState gameState;
    // The state is filled once, outside the loop, so only the way back is timed.
    gameState.Clone(&answer);
    size_t bytes = 0;
    for (auto _ : state) {
        DV::Model::GameStateResponse snapshot;
        // The reverse of the fill above: here the answer record copies from the state.
        snapshot.Clone(&gameState);
        const std::string text = Engine::Json::Write(snapshot);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    // Already the sum over all iterations, so it is not multiplied by their number as in the
    // benchmarks above.
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_GameStateReadAndFill_Compact);
BENCHMARK(BM_GameStateReadAndFill_Pretty);
BENCHMARK(BM_GameStateThroughOption);
BENCHMARK(BM_GameStateSnapshot);
