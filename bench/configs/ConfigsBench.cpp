// Reading the full configuration package fixture: the codec into ConfigsResponse, our JSON parse with
// the protocol's rules, and Boost.JSON's plain parse as the baseline.

#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "platform/json/Json.h"
#include "platform/json/JsonText.h"
#include "src/core/model/configs/ConfigsResponse.h"

namespace {

// The file is read on the first call and kept for the whole program, so the reference stays valid.
// Each benchmark calls this before its loop, which keeps disk reading out of the timings.
const std::string& Fixture() {
    static const std::string text = [] {
        std::ifstream in(std::string(DV_SOURCE_DIR) + "/tests/fixtures/configs.json", std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }();
    return text;
}

void BM_ReadConfigsResponse(benchmark::State& state) {
    const std::string& text = Fixture();
    for (auto _ : state) {
        // A new package for each iteration means no read begins with values left by the last one;
        // making and destroying it is part of the time.
        DV::Model::ConfigsResponse package;
        if (!Engine::Json::Read(text, package)) {
            state.SkipWithError("the fixture could not be read");
            // SkipWithError doesn't leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(package);
    }
    // Total bytes let the library report throughput: 50 iterations over 2,000,000 bytes count as
    // 100,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["fixture_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadConfigsResponse)->Unit(benchmark::kMillisecond);

// Stops at the generic JSON value and fills no ConfigsResponse, so its time can be set against the
// typed read.
void BM_ParseConfigsText(benchmark::State& state) {
    const std::string& text = Fixture();
    for (auto _ : state) {
        boost::json::value value;
        if (!Engine::Json::ParseText(text, value)) {
            state.SkipWithError("the fixture could not be parsed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseConfigsText)->Unit(benchmark::kMillisecond);

// The baseline: Boost.JSON's own parser with its defaults, no rules of ours.
void BM_PlainBoostParseConfigs(benchmark::State& state) {
    const std::string& text = Fixture();
    for (auto _ : state) {
        boost::json::error_code ec;
        // This overload reports bad text through `ec` instead of throwing.
        boost::json::value value = boost::json::parse(text, ec);
        if (ec) {
            state.SkipWithError("the fixture could not be parsed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PlainBoostParseConfigs)->Unit(benchmark::kMillisecond);

}  // namespace
