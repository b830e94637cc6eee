/*
 * Brings up the real capo screens on top of a configuration, a game state and the content
 * catalogue. World is a plain class, not a test fixture: a test class inherits it beside the gtest
 * base and calls BuildWorld and ClearWorld from its own SetUp and TearDown. The order in
 * BuildWorld matters, because the screens are brought up last, when the data they show is in
 * place. The two controller pointers are usable only after that.
 */
#pragma once
// The capo screens from the client's content on the manual clock: the configuration fixture (30
// capos), a player owning capo_01 to capo_03, and the capos' rig, detail pop-up and collection
// brought up by the capos' wiring.

#include <string>

#include <gtest/gtest.h>

#include "platform/content/Addressables.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/wiring/CaposWiring.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/core/support/CoreTestSupport.h"

namespace CapoScreens {

// Only names other catalogues. Their paths are relative to the content folder that BuildWorld
// passes when it loads this text.
inline constexpr const char* kCatalogue =
    R"({"include": ["engine/catalogue.json", "ui/localization/catalogue.json", "ui/popups/catalogue.json", "art/catalogue.json",
                    "startup/profile/catalogue.json", "ui/capos/catalogue.json"]})";

// capo_01 can be upgraded (level 1 -> 2), capo_02 has shards but too little money is never the
// case here, capo_03 lacks shards.
inline constexpr const char* kCapos = R"([
  {"id": "capo_01", "level": 2, "energy": 3, "nextEnergyChargeAt": "", "shards": 40},
  {"id": "capo_02", "level": 1, "energy": 0, "nextEnergyChargeAt": "", "shards": 0},
  {"id": "capo_03", "level": 4, "energy": 5, "nextEnergyChargeAt": "", "shards": 1}])";

class World {
protected:
    Engine::ScopedLogCapture logs;
    CoreTestSupport::QueuedConfigLoader loader;

    // A failed assertion leaves this method at once, with the later steps undone. When it is
    // called from SetUp, gtest then skips the test body.
    void BuildWorld() {
        Engine::Prefs::Use(nullptr);
        Engine::Catalogue::Clear();
        Engine::Addressables::ClearSimulation();
        std::string error;
        DV::CaposWiring::PlugCapos();
        ASSERT_TRUE(Engine::Catalogue::LoadText(kCatalogue, std::string(DV_SOURCE_DIR) + "/content", "capo screens", &error)) << error;
        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        ASSERT_TRUE(Engine::Json::Read(CoreTestSupport::ReadFixture("configs.json"), *package, &error)) << error;
        auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
        configs->SetConfigLoader(&loader);
        // The request stays open until the loader answers it on the next line.
        configs->LoadConfigs([] {});
        loader.Answer(package);
        auto* service = DV::ServerMediation::GameStateService::Instance();
        service->InitializeService(nullptr);
        auto* state = service->GameState();
        state->CurrencyState = std::make_shared<DV::Model::CurrencyState>();
        // Enough soft currency that the shards decide which of the three capos can be upgraded.
        state->CurrencyState->SoftCurrency = 100000;
        DV::Model::RefList<DV::Model::CapoState> capos;
        ASSERT_TRUE(Engine::Json::Read(kCapos, capos, &error)) << error;
        // The array order of kCapos becomes the state order, on which the portrait order and the
        // browsing order in the tests depend.
        state->CapoStates = capos;
        LanguageService::Instance();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        ASSERT_TRUE(DV::CaposWiring::BringUpCapos());
        collection = DV::Capos::CapoCollectionController::Instance();
        detail = DV::Capos::CapoManagementController::Instance();
        // Tests use both windows without checking them, so a missing one ends the setup here.
        ASSERT_TRUE(collection->capoCollectionUI);
        ASSERT_TRUE(detail->capoManagementUI);
    }
    // The screens are unplugged before the catalogue they were built from is cleared.
    void ClearWorld() {
        DV::CaposWiring::UnplugCapos();
        Engine::Addressables::ClearSimulation();
        Engine::Catalogue::Clear();
    }
    static DV::Model::GameState* State() { return DV::ServerMediation::GameStateService::Instance()->GameState(); }

    // Both point to process-wide instances that the fixture does not own, and are null until
    // BuildWorld has brought the screens up.
    DV::Capos::CapoCollectionController* collection = nullptr;
    DV::Capos::CapoManagementController* detail = nullptr;
};

}  // namespace CapoScreens
