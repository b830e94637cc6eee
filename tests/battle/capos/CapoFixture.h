/*
 * Puts the process-wide content, configuration and game-state services into a known condition
 * before each test and empties the content again afterwards. SetUp clears what an earlier test may
 * have left, loads the content and its simulated load delays, then builds one configuration
 * package from the Capos() table and delivers it through the queued loader. A derived test can
 * alter that package in Customise, adds owned capos with Own and moves time with RunUntil. The
 * addresses in Catalogues() must agree with the keys in kCatalogue and with the list of simulated
 * loads in SetUp.
 */
#pragma once
// A small world for the capo tests: a configuration with four capos (c1 to c4) and a fifth one
// without delivered content, a player owning some of them, and a content catalogue of battle
// figures, board figures and portraits whose loads take a few frames (c4's portrait load fails).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/Addressables.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressablesCollection.h"
#include "tests/core/support/CoreTestSupport.h"

namespace CapoTest {

inline constexpr const char* kCatalogue = R"({
  "sprites": {"t/icon_c1": {"width": 8, "height": 8}, "t/body_c1": {"width": 8, "height": 8},
              "t/icon_c2": {"width": 8, "height": 8}, "t/body_c2": {"width": 8, "height": 8},
              "t/icon_c3": {"width": 8, "height": 8}, "t/body_c3": {"width": 8, "height": 8}},
  "templates": {"t/Figure": "figure.template.json"},
  "data": {
    "t/battle_c1": {"value": {"CapoID": "c1", "prefabCapo": "t/Figure"}}, "t/battle_c2": {"value": {"CapoID": "c2", "prefabCapo": "t/Figure"}},
    "t/battle_c3": {"value": {"CapoID": "c3", "prefabCapo": "t/Figure"}},
    "t/view_c1": {"value": {"CapoID": "c1", "prefabCapo": "t/Figure"}}, "t/view_c3": {"value": {"CapoID": "c3", "prefabCapo": "t/Figure"}},
    "t/ui_c1": {"value": {"CapoID": "c1", "keyshot_icon": "t/icon_c1", "keyshot_fullbody": "t/body_c1"}},
    "t/ui_c2": {"value": {"CapoID": "c2", "keyshot_icon": "t/icon_c2", "keyshot_fullbody": "t/body_c2"}},
    "t/ui_c3": {"value": {"CapoID": "c3", "keyshot_icon": "t/icon_c3", "keyshot_fullbody": "t/body_c3"}},
    "t/ui_c4": {"value": {"CapoID": "c4"}}
  }
})";

// The two skill levels become the activationLevel of the capo's role and weapon skills in the
// configuration.
struct CapoSpec {
    const char* id;
    int rarity;
    const char* role;
    const char* weapon;
    int roleSkillLevel, weaponSkillLevel;
};

// Built once and shared by all tests. c5 is configured like the rest but appears in none of the
// maps of Catalogues().
inline const std::vector<CapoSpec>& Capos() {
    static const std::vector<CapoSpec> capos = {{"c1", 1, "strategist", "fist", 1, 3},
                                                {"c2", 3, "assassin", "knife", 2, 4},
                                                {"c3", 2, "healer", "machineGun", 5, 5},
                                                {"c4", 2, "spy", "pistol", 1, 2},
                                                {"c5", 1, "fighter", "laser", 1, 2}};
    return capos;
}

// Maps capo ids to asset addresses. The gaps matter: c2 has a battle figure and a portrait but no
// board figure, so a test can ask for content that exists for one use and not for another.
inline DV::ContentDelivery::AddressableCatalogues Catalogues() {
    DV::ContentDelivery::AddressableCatalogues c;
    c.m_Battle_Capos = {{"c1", "t/battle_c1"}, {"c2", "t/battle_c2"}, {"c3", "t/battle_c3"}};
    c.m_CapoViews = {{"c1", "t/view_c1"}, {"c3", "t/view_c3"}};
    // c4 points to an address that kCatalogue does not define and whose simulated load is set to
    // fail.
    c.m_Battle_CaposUI = {{"c1", "t/ui_c1"}, {"c2", "t/ui_c2"}, {"c3", "t/ui_c3"}, {"c4", "t/ui_missing"}};
    return c;
}

class World : public ::testing::Test {
protected:
    static constexpr int kLoadFrames = 3;

    // Declared first, so it is constructed before the log capture and the loader and destroyed
    // after them. With a manual clock, time passes only when a test runs the player.
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture logs;
    CoreTestSupport::QueuedConfigLoader loader;

    void SetUp() override {
        // These stores are shared by the whole process, so they are emptied before anything new is
        // loaded.
        Engine::Prefs::Use(nullptr);
        Engine::Catalogue::Clear();
        Engine::Addressables::ClearSimulation();
        ASSERT_TRUE(Engine::Catalogue::LoadText(kCatalogue, DV_SOURCE_DIR "/tests/battle/capos", "capo test catalogue"));
        for (const char* asset : {"t/battle_c1", "t/battle_c2", "t/battle_c3", "t/view_c1", "t/view_c3", "t/ui_c1", "t/ui_c2", "t/ui_c3"})
            Engine::Addressables::SimulateLoad(asset, kLoadFrames);
        // The last argument makes this load end in failure, after the same number of frames as the
        // successful ones.
        Engine::Addressables::SimulateLoad("t/ui_missing", kLoadFrames, true);
        DV::ContentDelivery::AddressablesCollection::Instance()->SetCatalogues(Catalogues());

        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        package->capo.emplace();
        for (const auto& capo : Capos()) {
            auto config = std::make_shared<DV::Model::CapoConfig>();
            config->CapoId = capo.id;
            config->Rarity = capo.rarity;
            config->Role = capo.role;
            config->Weapon = capo.weapon;
            config->STRBase = 10;
            config->STRFactor = 2;
            config->VITBase = 100;
            config->VITFactor = 10;
            config->SkillInfo.emplace();
            // Gives each capo two skills. For c1 these are sk_role_c1, active from level 1, and
            // sk_weapon_c1, active from level 3.
            for (auto [skill, level] : {std::pair{"role", capo.roleSkillLevel}, std::pair{"weapon", capo.weaponSkillLevel}}) {
                auto info = std::make_shared<DV::Model::SkillInfo>();
                info->id = std::string("sk_") + skill + "_" + capo.id;
                info->activationLevel = level;
                config->SkillInfo->push_back(info);
            }
            package->capo->push_back(config);
        }
        auto game = std::make_shared<DV::Model::GameConfig>();
        // One cap per level, starting at level 1: a level 1 capo holds 4 points, a level 3 capo
        // takes the third entry and holds 5.
        game->CapoEnergyCaps = std::vector<int32_t>{4, 4, 5, 5, 6};
        game->CapoEnergyRecoveryTimeMins = 20;
        game->CapoUpgradeShardCost = std::vector<int32_t>{0, 10, 20, 30, 40};
        game->CapoUpgradeSCCost = std::vector<int32_t>{0, 100, 200, 300, 400};
        package->game = game;
        // Runs when the defaults are complete but not yet delivered, so an override can change or
        // remove any of them.
        Customise(*package);
        auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
        // The loader has to be set before initialization, whose callback requests the
        // configuration. Answer then completes that request, so it must come after it.
        configs->SetConfigLoader(&loader);
        configs->InitializeService([configs] { configs->LoadConfigs(nullptr); });
        loader.Answer(package);
        DV::ServerMediation::GameStateService::Instance()->InitializeService(nullptr);
        // An empty wallet rather than a null one. Tests that need money set the amounts
        // themselves.
        State()->CurrencyState = std::make_shared<DV::Model::CurrencyState>();
    }
    void TearDown() override {
        Engine::Addressables::ClearSimulation();
        Engine::Catalogue::Clear();
    }
    virtual void Customise(DV::Model::ConfigsResponse&) {}

    static DV::Model::GameState* State() { return DV::ServerMediation::GameStateService::Instance()->GameState(); }
    // Appends an owned capo, creating the list on first use, so the order of calls is the state
    // order. The list owns the capo and the returned pointer is valid only while the list holds
    // it. The defaults describe a level 1 capo at its cap of 4. Ids are not checked, so a repeated
    // id adds a second entry.
    static DV::Model::CapoState* Own(const char* id, int level = 1, int energy = 4, int shards = 0, std::string next = {}) {
        auto capo = std::make_shared<DV::Model::CapoState>();
        capo->CapoID = id;
        capo->Level = level;
        capo->Energy = energy;
        capo->Shards = shards;
        capo->NextEnergyAtStr = next;
        auto& capos = State()->CapoStates;
        if (!capos) capos.emplace();
        capos->push_back(capo);
        return capo.get();
    }
    // The limit counts in the player's time, and the result tells whether the condition was met,
    // so callers assert it.
    bool RunUntil(std::function<bool()> condition, const char* what, double seconds = 2.0) {
        return player.RunUntil(std::move(condition), seconds, what);
    }
};

}  // namespace CapoTest
