// The localisation table: reading the authored tab-separated table, building the table from the
// configuration fixture's translation list (2,630 entries), and 10,000 look-ups through the service.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/localization/TranslationTable.h"

namespace {

// The path is taken from the source root DV_SOURCE_DIR, so the working directory does not matter.
// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& relative) {
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

const DV::Model::ConfigsResponse& Package() {
    // Parsed on the first call and then shared by the benchmarks below. Both call it before their
    // timed loop, which keeps the JSON reading out of their figures.
    static const DV::Model::ConfigsResponse package = [] {
        DV::Model::ConfigsResponse read;
        Engine::Json::Read(ReadFile("tests/fixtures/configs.json"), read);
        return read;
    }();
    return package;
}

void BM_LoadTsvTable(benchmark::State& state) {
    const std::string text = ReadFile("content/ui/localization/Translations.tsv");
    size_t entries = 0;
    for (auto _ : state) {
        // Parsing, building and destroying the table are all timed; only the file read above is
        // not.
        TranslationTable table(TsvTranslationParser::Parse(text, "Translations"));
        entries = table.Size();
        benchmark::DoNotOptimize(table);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadTsvTable)->Unit(benchmark::kMicrosecond);

void BM_LoadConfigTranslations(benchmark::State& state) {
    const auto& translations = Package().translation;
    for (auto _ : state) {
        TranslationTable table(ConfigTranslationParser::Parse(translations));
        benchmark::DoNotOptimize(table);
    }
    // The list may be absent, in which case the counter shows 0.
    state.counters["entries"] = static_cast<double>(translations ? translations->size() : 0);
}
BENCHMARK(BM_LoadConfigTranslations)->Unit(benchmark::kMillisecond);

// 10,000 look-ups per iteration over the configuration's keys, one in ten missing from the table.
void BM_TenThousandLookups(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player;
    auto* object = Engine::GameObject::Create("LanguageService", nullptr, false);
    auto* service = object->AddComponent<LanguageService>();
    // The parser mode is set before the object is activated, and the translations and language are
    // in place before the first look-up.
    service->parserMode = ParserMode::Config;
    object->SetActive(true);
    service->InitializeWithConfig(Package().translation);
    service->SetLanguage(Language::German);

    std::vector<std::string> keys;
    const auto& translations = *Package().translation;
    for (size_t i = 0; keys.size() < 10000; ++i) {
        // Needs a list that is not empty. With 2,630 entries a stride of 7919 moves 29 places on,
        // as 7919 = 3 * 2630 + 29: indices 0, 29, 58, and at i = 91 it wraps to 9. As 29 and 2630
        // share no factor, every entry is visited before one repeats, and neighbouring look-ups
        // land on distant entries.
        const auto& item = translations[(i * 7919) % translations.size()];
        keys.push_back(i % 10 == 9 ? *item->key + "_missing" : *item->key);
    }
    for (auto _ : state) {
        size_t length = 0;
        // The lengths are summed so that each result is used and the calls cannot be optimised
        // away.
        for (const std::string& key : keys) length += service->GetMessageByKey(key).size();
        benchmark::DoNotOptimize(length);
    }
    // The 10000 must match the number of keys built above.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_TenThousandLookups)->Unit(benchmark::kMillisecond);

}  // namespace
