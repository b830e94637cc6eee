// Reading and writing a large player-state-like record against a plain Boost.JSON parse and serialise of the
// same text. Throughput is the text's size per second.

#include "platform/json/Json.h"
#include "platform/json/Vector2Int.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace BenchRecords {

// The enumerators count from 0 without gaps, which lets MakeState cast i % 3 straight to a Status
// and reach all three.
enum class Status { Operational, Broken, NotOwned };
DV_ENUM(Status, Operational, Broken, NotOwned)

struct Profile {
    // An optional keeps "no value" apart from an empty string; MakeProfile leaves title3 unset so
    // that the record holds both set and unset texts.
    std::optional<std::string> avatar, title1, title2, title3, pictureUri, socialName;
    bool displaySocialData = false;
    int32_t level = 0;
};
DV_RECORD(Profile, avatar, title1, title2, title3, pictureUri, socialName, displaySocialData, level)

struct Cell {
    int32_t x = 0, y = 0;
};
DV_RECORD(Cell, x, y)

struct Bot {
    std::optional<std::string> CapoId;
    int32_t Level = 0;
    std::shared_ptr<Cell> Position;
    bool IsBoss = false;
};
DV_RECORD(Bot, CapoId, Level, Position, IsBoss)
DV_JSON_RULES(Bot, DV_MEMBER(CapoId).Name("capoId").Alias("id"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Position).Name("position"), DV_MEMBER(IsBoss).Name("isBoss"))

struct Business {
    int32_t Index = 0;
    int32_t Level = 0;
    std::optional<std::vector<std::shared_ptr<Bot>>> Guardians;
    int32_t LastCombatTurn = 0;
    Status OperationalStatus = Status::Operational;
    std::shared_ptr<Profile> RaiderProfile;
    bool TakenThisRaid = false;
    // This field and UID are marked ClientOnly in the rules below, and MakeState leaves both at
    // their defaults.
    int32_t TileIndex = -1;
    std::string UID;
};
DV_RECORD(Business, Index, Level, Guardians, LastCombatTurn, OperationalStatus, RaiderProfile, TakenThisRaid, TileIndex, UID)
DV_JSON_RULES(Business, DV_MEMBER(Index).Name("businessIndex"), DV_MEMBER(Level).Name("level"),
              DV_MEMBER(Guardians).Name("defenseTeam").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(LastCombatTurn).Name("lastAttackTurn"), DV_MEMBER(OperationalStatus).Name("status"),
              DV_MEMBER(RaiderProfile).Name("attackerProfile").OmitWhenNull().NullKeepsValue(),
              DV_MEMBER(TakenThisRaid).Name("taken"), DV_MEMBER(TileIndex).ClientOnly(), DV_MEMBER(UID).ClientOnly())

struct Capo {
    std::optional<std::string> CapoID;
    int32_t Level = 0, Energy = 0;
    std::optional<std::string> NextEnergyAtStr;
    int32_t Shards = 0;
};
DV_RECORD(Capo, CapoID, Level, Energy, NextEnergyAtStr, Shards)
DV_JSON_RULES(Capo, DV_MEMBER(CapoID).Name("id"), DV_MEMBER(Level).Name("level"), DV_MEMBER(Energy).Name("energy"),
              DV_MEMBER(NextEnergyAtStr).Name("nextEnergyChargeAt"), DV_MEMBER(Shards).Name("shards"))

struct Reward {
    std::optional<std::string> Type, SubType;
    float Amount = 0;
};
DV_RECORD(Reward, Type, SubType, Amount)
DV_JSON_RULES(Reward, DV_MEMBER(Type).Name("type"), DV_MEMBER(SubType).Name("subType"), DV_MEMBER(Amount).Name("amount"))

struct TaskLayer {
    // MakeState fills this struct by position, so reordering these fields, which are all of one
    // type, would still compile but put the values in the wrong places.
    int32_t Status = 0, LayerIndex = 0, TaskIndex = 0, Goal = 0, Progress = 0;
    std::optional<std::vector<Reward>> Rewards;
};
DV_RECORD(TaskLayer, Status, LayerIndex, TaskIndex, Goal, Progress, Rewards)
DV_JSON_RULES(TaskLayer, DV_MEMBER(Status).Name("status"), DV_MEMBER(LayerIndex).Name("layerIndex"),
              DV_MEMBER(TaskIndex).Name("taskIndex"), DV_MEMBER(Goal).Name("goal"), DV_MEMBER(Progress).Name("progress"),
              DV_MEMBER(Rewards).Name("rewards"))

struct Wallet {
    // Also filled by position in MakeState: soft currency first, then hard.
    int32_t SoftCurrency = 0, HardCurrency = 0;
};
DV_RECORD(Wallet, SoftCurrency, HardCurrency)
DV_JSON_RULES(Wallet, DV_MEMBER(SoftCurrency).Name("sc"), DV_MEMBER(HardCurrency).Name("hc"))

struct GameStateAnswer {
    std::optional<std::string> id;
    std::shared_ptr<Wallet> currencies;
    int32_t maxSc = 0;
    std::shared_ptr<Profile> profile;
    int32_t turn = 0, diceAmount = 0, playerAtTile = 0;
    std::optional<std::string> nextDiceAt, serverTime;
    int32_t level = 0;
    std::optional<std::string> boardId;
    // Businesses and capos are lists of shared pointers, while tasks and cells hold their elements
    // by value, so reading and writing cover both layouts as well as a map with string keys.
    std::optional<std::vector<std::shared_ptr<Business>>> businesses;
    std::optional<std::vector<int32_t>> unlockedTiles;
    std::optional<std::vector<std::shared_ptr<Capo>>> capos;
    std::optional<std::vector<TaskLayer>> tasks;
    std::map<std::string, int64_t> counters;
    std::optional<std::vector<Engine::Vector2Int>> cells;
    int64_t lastRaidTurn = 0;
    bool inRaid = false;
};
DV_RECORD(GameStateAnswer, id, currencies, maxSc, profile, turn, diceAmount, playerAtTile, nextDiceAt, serverTime, level,
          boardId, businesses, unlockedTiles, capos, tasks, counters, cells, lastRaidTurn, inRaid)

std::shared_ptr<Profile> MakeProfile(int i) {
    // The fields follow from i alone. For i = 20 the avatar is "avatar_3" (20 % 17), the level is
    // 20 and the social data is shown because 20 is even.
    auto p = std::make_shared<Profile>();
    p->avatar = "avatar_" + std::to_string(i % 17);
    p->title1 = "title_a";
    p->title2 = "title_b";
    p->title3 = std::nullopt;
    p->pictureUri = "https://pictures.example/p/" + std::to_string(i);
    p->socialName = "Player Number " + std::to_string(i);
    p->displaySocialData = i % 2 == 0;
    p->level = i % 60;
    return p;
}

// Builds the record from constants and loop indices only, with no clock or random source, so each
// run measures the same content. The bulk comes from 500 businesses with three guardians each,
// which makes 1,500 bots.
GameStateAnswer MakeState() {
    GameStateAnswer s;
    s.id = "user-5f1c2a9e-77b4-4c1e-9a11-3a1b2c3d4e5f";
    s.currencies = std::make_shared<Wallet>(Wallet{1250000, 340});
    s.maxSc = 99999999;
    s.profile = MakeProfile(1);
    s.turn = 4821;
    s.diceAmount = 37;
    s.playerAtTile = 12;
    s.nextDiceAt = "2024-06-01T10:30:00.0000Z";
    s.serverTime = "2024-06-01T10:00:00.0000Z";
    s.level = 7;
    s.boardId = "board_07";
    s.businesses.emplace();
    for (int i = 0; i < 500; ++i) {
        auto b = std::make_shared<Business>();
        b->Index = i;
        b->Level = i % 10;
        b->Guardians.emplace();
        for (int g = 0; g < 3; ++g) {
            auto bot = std::make_shared<Bot>();
            // Spreads the guardians over 41 ids: business 20, guardian 1 gives (60 + 1) % 41 = 20,
            // so "capo_20".
            bot->CapoId = "capo_" + std::to_string((i * 3 + g) % 41);
            bot->Level = g + 1;
            bot->Position = std::make_shared<Cell>(Cell{g, i % 3});
            bot->IsBoss = g == 2;
            b->Guardians->push_back(bot);
        }
        b->LastCombatTurn = 4000 + i;
        b->OperationalStatus = static_cast<Status>(i % 3);
        // One business in four gets a profile, 125 of the 500; the others keep a null pointer,
        // which exercises the OmitWhenNull rule of this member.
        if (i % 4 == 0) b->RaiderProfile = MakeProfile(i);
        b->TakenThisRaid = i % 5 == 0;
        s.businesses->push_back(b);
    }
    s.unlockedTiles.emplace();
    for (int i = 0; i < 500; ++i) s.unlockedTiles->push_back(i * 3);
    s.capos.emplace();
    for (int i = 0; i < 150; ++i) {
        auto c = std::make_shared<Capo>();
        c->CapoID = "capo_" + std::to_string(i);
        c->Level = i % 20 + 1;
        c->Energy = i % 4;
        // Full energy, here 3, goes with an empty time. Otherwise i % 10 supplies one digit after
        // the fixed 0, so the minutes keep two digits: i = 14 has energy 2 and the time 11:04.
        c->NextEnergyAtStr = i % 4 == 3 ? "" : "2024-06-01T11:0" + std::to_string(i % 10) + ":00.0000Z";
        c->Shards = i * 7 % 300;
        s.capos->push_back(c);
    }
    s.tasks.emplace();
    for (int i = 0; i < 100; ++i) {
        // The empty vector at the end makes the optional hold a value, which the two push_back
        // calls through t.Rewards rely on. For i = 45 the goal is 145 and the progress is 135 %
        // 120 = 15.
        TaskLayer t{i % 2, i, i % 5, 100 + i, i * 3 % 120, std::vector<Reward>{}};
        t.Rewards->push_back(Reward{"currency", "sc", 1500.5f + static_cast<float>(i)});
        // Multiples of 0.1f are mostly not exact in binary, so these amounts give the number
        // formatting longer fractions than the halves in the line above.
        t.Rewards->push_back(Reward{"shard", "capo_" + std::to_string(i % 41), 0.1f * static_cast<float>(i)});
        s.tasks->push_back(std::move(t));
    }
    // The 1 is widened to 64 bits before the shift, since an int could not hold most of these
    // values. The largest shift is 61, which stays within int64_t; from i = 62 the values start
    // again at 1.
    for (int i = 0; i < 200; ++i) s.counters["counter_" + std::to_string(i)] = int64_t(1) << (i % 62);
    s.cells.emplace();
    // x runs from -8 to 8, so negative numbers are covered too; i = 299 gives x = 10 - 8 = 2 and y
    // = 17.
    for (int i = 0; i < 300; ++i) s.cells->push_back(Engine::Vector2Int{i % 17 - 8, i / 17});
    s.lastRaidTurn = 4700;
    return s;
}

// The text is built on the first call and shared by all the benchmarks here, which fetch it before
// their timed loops. The size check throws below 204,800 bytes, so a shrunken record cannot pass
// unnoticed as a large one.
const std::string& Text() {
    static const std::string text = [] {
        std::string t = Engine::Json::Write(MakeState());
        if (t.size() < 200 * 1024) throw std::runtime_error("benchmark text is smaller than 200 KB: " + std::to_string(t.size()));
        return t;
    }();
    return text;
}

}  // namespace BenchRecords

using namespace BenchRecords;

// The baseline for reading: a document tree on the default memory resource. The value is destroyed
// inside the loop, so freeing its nodes counts towards the time as well.
static void BoostParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        boost::json::value v = boost::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BoostParse);

static void BoostParseIntoArena(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        // The arena must be declared before the value: locals are destroyed in reverse order, and
        // the value's nodes live in the arena's memory. A new arena per iteration keeps memory
        // from piling up and includes its allocations in the time.
        boost::json::monotonic_resource arena;
        boost::json::value v = boost::json::parse(text, &arena);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BoostParseIntoArena);

static void CodecParseOnly(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        boost::json::monotonic_resource arena;
        // Built from a raw pointer, the storage_ptr does not own the arena, so the arena has to
        // outlive both it and the value. The set-up matches BoostParseIntoArena, which makes the
        // two comparable.
        boost::json::storage_ptr storage(&arena);
        boost::json::value v(storage);
        benchmark::DoNotOptimize(Engine::Json::ParseText(text, v));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CodecParseOnly);

static void CodecMapOnly(benchmark::State& state) {
    const std::string& text = Text();
    // Parsed once outside the loop, so only the step from document tree to record is timed. Each
    // iteration fills a new record, so its allocations and destruction are included.
    const boost::json::value parsed = boost::json::parse(text);
    for (auto _ : state) {
        GameStateAnswer answer;
        benchmark::DoNotOptimize(Engine::Json::FromValue(parsed, answer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CodecMapOnly);

// Times the whole way from text to record in one call, to be set beside CodecParseOnly and
// CodecMapOnly, which time the two stages apart.
static void CodecRead(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        GameStateAnswer answer;
        if (!Engine::Json::Read(text, answer)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(answer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CodecRead);

// The baseline for writing: it starts from a ready document tree, whereas CodecWrite starts from
// the typed record.
static void BoostSerialize(benchmark::State& state) {
    const std::string& text = Text();
    const boost::json::value parsed = boost::json::parse(text);
    for (auto _ : state) {
        std::string out = boost::json::serialize(parsed);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BoostSerialize);

static void CodecWrite(benchmark::State& state) {
    const std::string& text = Text();
    GameStateAnswer answer;
    // The record is read back from the text once, before timing starts, so the loop measures
    // writing alone.
    Engine::Json::Read(text, answer);
    for (auto _ : state) {
        std::string out = Engine::Json::Write(answer);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CodecWrite);

// Stops at the document tree and makes no text. Its throughput still divides by the text's size,
// so that its figure can be compared with CodecWrite.
static void CodecToValue(benchmark::State& state) {
    const std::string& text = Text();
    GameStateAnswer answer;
    Engine::Json::Read(text, answer);
    for (auto _ : state) {
        boost::json::value v = Engine::Json::ToValue(answer);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(CodecToValue);
