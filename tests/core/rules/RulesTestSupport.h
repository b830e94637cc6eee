/*
 * Builds a one-board configuration and a nearly empty player state, and puts both into the
 * singleton services that the rules read. MakePackage creates the configuration, whose records
 * refer to each other by ID; RulesFixture passes it through an in-memory loader to the store and
 * then sets up the state on that board. Tests alter the state directly, and after replacing or
 * changing the package they call Reload to hand it over again. Because the services outlive a
 * test, the fixture unhooks its own objects from them at the end.
 */
#pragma once
// A small configuration package and player state for the rules, loaded into the real configuration
// store and game-state service.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/Player.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/rules/IRaidStateSource.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/support/CoreTestSupport.h"

namespace RulesTest {

using namespace DV::Model;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

// The facade: answers each package request at once with the package it holds.
class InstantConfigLoader : public DV::ServerMediation::IConfigLoader {
public:
    // The callback runs before this returns, so a test can use the store right after asking for a
    // load, without waiting. It passes on whatever `package` points to at that moment.
    void LoadConfigs(ConfigsCallback onLoaded) override { onLoaded(package); }
    Ref<ConfigsResponse> package;
};

// The raid service's position, as a test sets it.
class FakeRaidState : public DV::ServerMediation::IRaidStateSource {
public:
    std::optional<DV::ServerMediation::RaidPosition> RaidState() const override { return position; }
    // Empty until a test fills it, which stands for having no raid position. The fixture does not
    // install this source, but its TearDown clears the global one.
    std::optional<DV::ServerMediation::RaidPosition> position;
};

// The tutorial service with one authored task set.
using FakeTutorial = CoreTestSupport::SparseTutorialConfigs;

// Padded to two digits: 3 gives "t03" and 30 gives "t30".
inline std::string TileId(int index) { return fmt::format("t{:02}", index); }

// A task set with one layer per entry of `layers` (layer index, task indices).
inline Ref<BoardTaskConfig> MakeTasks(std::string id, const std::vector<std::pair<int, std::vector<int>>>& layers) {
    auto tasks = std::make_shared<BoardTaskConfig>();
    tasks->ID = std::move(id);
    // The lists in these models are optional and start out absent, so each must be created before
    // anything is pushed into it.
    tasks->TaskLayers.emplace();
    for (const auto& [layerIndex, taskIndices] : layers) {
        auto layer = std::make_shared<TaskLayer>();
        layer->LayerIndex = layerIndex;
        layer->Tasks.emplace();
        for (int taskIndex : taskIndices) {
            auto task = std::make_shared<Task>();
            task->TaskIndex = taskIndex;
            // Reads the ID back from the config because `id` was moved from above. Layer 2 with
            // task 5 of "tasks_t" gives "tasks_t_l2_t5"; the numbers are the given indices, not
            // positions, so gaps are possible.
            task->Idenfifier = fmt::format("{}_l{}_t{}", *tasks->ID, layerIndex, taskIndex);
            layer->Tasks->push_back(task);
        }
        tasks->TaskLayers->push_back(layer);
    }
    return tasks;
}

inline Ref<CapoConfig> MakeCapo(std::string id, float strBase, float strFactor, float vitBase, float vitFactor) {
    auto capo = std::make_shared<CapoConfig>();
    capo->CapoId = std::move(id);
    capo->STRBase = strBase;
    capo->STRFactor = strFactor;
    capo->VITBase = vitBase;
    capo->VITFactor = vitFactor;
    return capo;
}

// Board "board_t": 40 tiles "t00".."t39"; tile 0 HQ, then Business at 3, 13, 23; Housing at 1, 6, 11, 16,
// 21, 26, 31; the Bank at 30; Pub at 8; Raid at 18; Club at 28; Casino at 33; MobHit at 35; Patrol at 37;
// the rest Empty. Pass 10, land 25.
inline Ref<ConfigsResponse> MakePackage() {
    auto package = std::make_shared<ConfigsResponse>();
    package->game = std::make_shared<GameConfig>();
    package->game->CapoUpgradeShardCost = std::vector<int32_t>{5, 10, 20, 40};
    package->game->CapoUpgradeSCCost = std::vector<int32_t>{100, 200, 300, 400};
    package->game->CapoEnergyCaps = std::vector<int32_t>{4, 5, 6, 7};
    package->game->ExtraRepairAllCostFactor = 1.5f;

    auto board = std::make_shared<BoardConfig>();
    board->BoardID = "board_t";
    // Differs from anything in the BoardID, so a test can tell which of the two a housing or
    // business UID was built from.
    board->StageID = 3;
    board->TileIDs.emplace();
    board->OnPassSC = 10;
    board->OnLandSC = 25;
    // These four IDs must match the business, house, bank and task records added further down, or
    // the board's references lead nowhere.
    board->BusinessConfigID = "biz_t";
    board->HouseConfigID = "house_t";
    board->BankConfigID = "bank_t";
    board->TaskConfigID = "tasks_t";
    package->board.emplace();
    package->board->push_back(board);

    // Tests rely on these positions. Moving a building shifts the tile that each housing or
    // business record receives, because records are matched to tiles in ascending order.
    auto kindAt = [](int index) {
        switch (index) {
            case 0: return TileType::HQ;
            case 3: case 13: case 23: return TileType::Business;
            case 1: case 6: case 11: case 16: case 21: case 26: case 31: return TileType::Housing;
            case 30: return TileType::Bank;
            case 8: return TileType::Pub;
            case 18: return TileType::Raid;
            case 28: return TileType::Club;
            case 33: return TileType::Casino;
            case 35: return TileType::MobHit;
            case 37: return TileType::Patrol;
            default: return TileType::Empty;
        }
    };
    package->boardTile.emplace();
    // The ID goes to the board and the tile to the package in the same pass, so position i means
    // the same tile in both lists, and Tile(i) agrees with the board.
    for (int i = 0; i < 40; ++i) {
        board->TileIDs->push_back(TileId(i));
        auto tile = std::make_shared<BoardTileConfig>();
        tile->ID = TileId(i);
        tile->Type = kindAt(i);
        package->boardTile->push_back(tile);
    }

    auto business = std::make_shared<BusinessConfig>();
    business->ID = "biz_t";
    business->UpgradeCosts = std::vector<int32_t>{1000, 2000, 3000};
    business->RepairCosts = std::vector<int32_t>{200, 400, 600};
    business->IncomeOnLand = std::vector<int32_t>{15, 30, 45};
    package->business.emplace();
    package->business->push_back(business);

    auto house = std::make_shared<HouseConfig>();
    house->ID = "house_t";
    house->UpgradeCosts = std::vector<int32_t>{500, 700, 900, 1100};
    house->RepairCosts = std::vector<int32_t>{50, 100, 150, 200};
    // Indexed by level minus one: a housing of level 1 earns 5 and one of level 4 earns 21. The
    // values differ so that an entry picked one off shows up in a test.
    house->IncomeOnLand = std::vector<int32_t>{5, 8, 13, 21};
    package->house.emplace();
    package->house->push_back(house);

    auto bank = std::make_shared<BankConfig>();
    bank->ID = "bank_t";
    // The six bank lists run in parallel with three entries each; a level added to one needs an
    // entry in the others too.
    bank->UpgradeCosts = std::vector<int32_t>{100, 200, 300};
    bank->RepairCosts = std::vector<int32_t>{30, 60, 90};
    bank->IncomeGeneration = std::vector<int32_t>{50, 75, 100};
    bank->AmountCap = std::vector<int32_t>{500, 900, 1500};
    bank->SegmentsAmount = std::vector<int32_t>{3, 4, 5};
    bank->IncomeTimerInMins = std::vector<int32_t>{60, 45, 30};
    package->bank.emplace();
    package->bank->push_back(bank);

    package->capo.emplace();
    package->capo->push_back(MakeCapo("capo_a", 12, 2, 40, 5));
    package->capo->push_back(MakeCapo("capo_b", 20, 3, 55, 6));
    package->capo->push_back(MakeCapo("capo_c", 10, 1.5f, 30, 2.5f));

    package->boardTask.emplace();
    package->boardTask->push_back(MakeTasks("tasks_t", {{0, {0, 1, 2}}, {1, {0, 1}}, {2, {5}}}));
    return package;
}

// Just builds the record; the caller has to put it into the player state.
inline Ref<CapoState> OwnedCapo(std::string id, int32_t level) {
    auto capo = std::make_shared<CapoState>();
    capo->CapoID = std::move(id);
    capo->Level = level;
    return capo;
}

// The real configuration store and game-state service, with a package and an empty state on board_t.
class RulesFixture : public ::testing::Test {
protected:
    // The loader must be in place before Reload, which fetches the package through it. Clearing
    // the two FTUE sources keeps the setup independent of what an earlier test installed in the
    // same store.
    void SetUp() override {
        store = ConfigMediationService::Instance();
        store->SetConfigLoader(&loader);
        store->SetFTUEConfigSource(nullptr);
        store->SetFTUEStateSource(nullptr);
        store->InitializeService(nullptr);
        package = MakePackage();
        Reload();
        states = GameStateService::Instance();
        states->InitializeService(nullptr);
        // State() dereferences this pointer, so a missing state ends the setup here.
        ASSERT_NE(nullptr, states->GameState());
        // Must equal the BoardID in the package, as this is how the state names its board.
        State().CurrentBoardID = "board_t";
        State().CurrencyState = std::make_shared<CurrencyState>();
    }
    void TearDown() override {
        // The store holds a plain pointer to `loader`, a member of this fixture, and would be left
        // with a dangling one once the fixture is destroyed.
        store->SetConfigLoader(nullptr);
        store->SetFTUEConfigSource(nullptr);
        store->SetFTUEStateSource(nullptr);
        DV::ServerMediation::RaidStateSource::Set(nullptr);
    }

    // Hands `package` (as the test changed it) to the store again.
    void Reload() {
        // Assigned each time because a test may have pointed `package` at a whole new object,
        // while the loader would still hold the old one.
        loader.package = package;
        store->LoadConfigs(nullptr);
    }
    GameState& State() { return *states->GameState(); }
    // This and the accessors below read the fixture's own package, not the store, so they follow a
    // test that replaces it. They take the first record of a list, which must exist.
    Ref<BoardConfig> Board() { return package->board->front(); }
    Ref<BusinessConfig> Business() { return package->business->front(); }
    Ref<HouseConfig> House() { return package->house->front(); }
    Ref<BankConfig> Bank() { return package->bank->front(); }
    Ref<GameConfig> Game() { return package->game; }
    // The subscript is not range-checked; with the package built above, the index must be 0 to 39.
    Ref<BoardTileConfig> Tile(int index) { return (*package->boardTile)[static_cast<size_t>(index)]; }

    // As a member it exists before SetUp runs and is destroyed after TearDown, so it spans all use
    // of the services in a test.
    Engine::Player player;
    InstantConfigLoader loader;
    Ref<ConfigsResponse> package;
    ConfigMediationService* store = nullptr;
    GameStateService* states = nullptr;
};

}  // namespace RulesTest
