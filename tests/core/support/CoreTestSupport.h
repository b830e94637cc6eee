#pragma once
// What the tests of the core services, rules and game API share: the fixture files, the event journal of
// a game-state container, a package request queue that the test answers, and a tutorial with few records.
// Header only; a test reaches it by its path from the repository root.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/IConfigLoader.h"
#include "src/core/services/IFTUEConfigSource.h"

namespace CoreTestSupport {

// The text of a file under tests/fixtures/; a missing file fails the test.
inline std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands the name of every event of a container to `named`, in the order raised; the two raid events go to
// `raided` with the number of raid results instead.
inline void AttachContainerEvents(DV::ServerMediation::GameStateContainer& container, std::function<void(const char*)> named,
                                  std::function<void(const char*, size_t)> raided) {
    auto add = [named](Engine::Event<>& event, const char* name) { event.Add([named, name] { named(name); }); };
    add(container.OnGameStateChanged, "OnGameStateChanged");
    add(container.OnGameStateLoaded, "OnGameStateLoaded");
    add(container.OnCurrenciesChanged, "OnCurrenciesChanged");
    add(container.OnEnergyChanged, "OnEnergyChanged");
    add(container.OnBusinessStateChanged, "OnBusinessStateChanged");
    add(container.OnHousingStateChanged, "OnHousingStateChanged");
    add(container.OnBankStateChanged, "OnBankStateChanged");
    add(container.OnBuildingsChanged, "OnBuildingsChanged");
    add(container.OnBuildingsBossDestroyed, "OnBuildingsBossDestroyed");
    container.OnPlayerRaided.Add([raided](const auto& results) { raided("OnPlayerRaided", results.size()); });
    container.OnPlayerRaidedWhileRaiding.Add([raided](const auto& results) { raided("OnPlayerRaidedWhileRaiding", results.size()); });
}

// The facade: keeps each package request until the test answers it.
class QueuedConfigLoader : public DV::ServerMediation::IConfigLoader {
public:
    void LoadConfigs(ConfigsCallback onLoaded) override { pending.push_back(std::move(onLoaded)); }
    // Answers the oldest request still waiting.
    void Answer(DV::Model::Ref<DV::Model::ConfigsResponse> package) {
        ASSERT_FALSE(pending.empty());
        auto callback = std::move(pending.front());
        pending.erase(pending.begin());
        callback(std::move(package));
    }
    std::vector<ConfigsCallback> pending;
};

// The tutorial service with authored settings and a task set only (either may stay absent); every other
// record is absent.
class SparseTutorialConfigs : public DV::ServerMediation::IFTUEConfigSource {
public:
    bool IsReady() const override { return true; }
    DV::Model::Ref<DV::Model::GameConfig> GetGameConfig() const override { return game; }
    DV::Model::Ref<DV::Model::BoardConfig> GetBoardConfig() const override { return nullptr; }
    DV::Model::Ref<DV::Model::DeckConfig> GetDeckConfig() const override { return nullptr; }
    DV::Model::Ref<DV::Model::HouseConfig> GetHouseConfig() const override { return nullptr; }
    DV::Model::Ref<DV::Model::BusinessConfig> GetBusinessConfig() const override { return nullptr; }
    DV::Model::Ref<DV::Model::BoardTaskConfig> GetBoardTaskConfig() const override { return tasks; }
    DV::Model::Ref<DV::Model::GachaPackConfig> GetGachaPackConfig() const override { return nullptr; }
    DV::Model::Ref<DV::Model::ChestConfig> GetChestConfig() const override { return nullptr; }
    DV::Model::Ref<DV::Model::BoardTileConfig> GetBoardTileConfig(std::string_view) const override { return nullptr; }
    DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view) const override { return nullptr; }

    DV::Model::Ref<DV::Model::GameConfig> game;
    DV::Model::Ref<DV::Model::BoardTaskConfig> tasks;
};

}  // namespace CoreTestSupport
