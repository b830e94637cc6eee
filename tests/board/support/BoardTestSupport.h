#pragma once
// What the board tests share: the shipped content, the configuration fixture in the configuration
// store, the player state fixture in the game-state store, and a board built from the player's current
// board through the content pipeline (tiles, hollows, housings, businesses, bank), as the board builder
// will. Header only.

#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/CommonBuildings.h"
#include "src/board/buildings/Housing.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/elements/TileInfoComp.h"
#include "src/board/look/ChangeMaterials_Controller.h"
#include "src/board/tiles/HollowController.h"
#include "src/board/tiles/TileController.h"
#include "src/core/model/Answers.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressableSystem.h"
#include "tests/core/support/CoreTestSupport.h"

namespace BoardTestSupport {

inline void LoadContent() {
    Engine::Catalogue::Clear();
    std::string error;
    ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/art/catalogue.json", &error)) << error;
}

// The configuration fixture through the store's loader.
inline void LoadConfigs(CoreTestSupport::QueuedConfigLoader& loader) {
    auto package = std::make_shared<DV::Model::ConfigsResponse>();
    std::string error;
    ASSERT_TRUE(Engine::Json::Read(CoreTestSupport::ReadFixture("configs.json"), *package, &error)) << error;
    auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
    configs->SetConfigLoader(&loader);
    configs->LoadConfigs([] {});
    loader.Answer(package);
}

// The player state fixture (or another state text) applied as a loaded game state.
inline void LoadGameState(const std::string& text = CoreTestSupport::ReadFixture("gamestate.json")) {
    auto* service = DV::ServerMediation::GameStateService::Instance();
    service->InitializeService(nullptr);
    DV::Model::GameStateResponse response;
    std::string error;
    ASSERT_TRUE(Engine::Json::Read(text, response, &error)) << error;
    service->Container()->UpdateGameState(response, false);
}

// Loads the current board's layout and skin through the initial pipeline, then builds the board's
// views in the builder's order and groups them (revealing the unlocked tiles).
inline void BuildBoard(Engine::Player& player) {
    using namespace DV;
    Containers::BoardLayoutContainer::Instance();
    Containers::BoardSkinContainer::Instance();
    Containers::CapoViewsContainer::Instance();
    bool loaded = false;
    AddressableSystem::AddressableSystem::Instance()->InitialLoadPipeline(nullptr, [&] { loaded = true; });
    ASSERT_TRUE(player.RunUntil([&] { return loaded; }, 5.0, "the board content"));
    auto layout = Containers::BoardLayoutContainer::Instance()->Layout();
    auto skin = Containers::BoardSkinContainer::Instance()->Skin();
    ASSERT_TRUE(layout && skin);
    ChangeMaterials_Controller::Instance()->AssignSkin(skin);
    ViewController::TileController::Instance()->CreateTiles(*skin, *layout);
    ViewController::HousingsController::Instance()->CreateHousings(*skin, *layout);
    ViewController::BusinessController::Instance()->CreateBusiness(*skin, *layout);
    ViewController::BankController::Instance()->CreateBank(*layout);
    ViewController::HollowController::Instance()->CreateHollows(*skin, *layout);
    // the simple buildings of the other tiles, as the board builder places them
    auto* tiles = ViewController::TileController::Instance();
    for (size_t i = 0; i < layout->m_BuildingsPositions.size(); ++i) {
        using DV::Model::TileType;
        const auto type = tiles->GetTileType(static_cast<int>(i));
        if (!type) continue;
        const DV::Data::TemplateRef* ref = nullptr;
        switch (*type) {
            case TileType::HQ: ref = &layout->prefabHQ; break;
            case TileType::Pub: ref = &layout->prefabPub; break;
            case TileType::MobHit: ref = &layout->prefabMobHit; break;
            case TileType::Patrol: ref = &layout->prefabPatrol; break;
            case TileType::Raid: ref = &layout->prefabRaid; break;
            case TileType::Club: ref = &layout->prefabClub; break;
            case TileType::Casino: ref = &layout->prefabCasino; break;
            case TileType::Empty: ref = &layout->prefabSupport; break;
            default: break;
        }
        Engine::GameObject* prefab = ref ? ref->Get() : nullptr;
        if (!prefab) continue;
        Engine::GameObject* instance = Engine::Object::Instantiate(prefab);
        instance->GetTransform()->SetPosition(layout->m_BuildingsPositions[i].position);
        instance->GetTransform()->SetEulerAngles(layout->m_BuildingsPositions[i].rotation);
        SpecialBuilding* view = nullptr;
        if (*type == TileType::HQ) {
            auto* hq = instance->AddComponent<HQ>();
            CommonBuildingController::Instance()->AddHQ(hq, static_cast<int>(i));
            view = hq;
        } else if (*type == TileType::Pub) {
            auto* pub = instance->AddComponent<PUB>();
            CommonBuildingController::Instance()->AddPUB(pub, static_cast<int>(i));
            view = pub;
        } else {
            view = instance->AddComponent<SpecialBuilding>();
            CommonBuildingController::Instance()->AddBuilding(view, static_cast<int>(i), *type);
        }
        view->Hide();
    }
    ViewController::BusinessController::Instance()->SpawnIcons();
    // the tile controller's subscriptions to the building controllers
    ViewController::HousingsController::Instance()->OnVisualsApplied.Add(tiles, [tiles] { tiles->ApplyBrokenAndIntactHouseStates(); });
    ViewController::BusinessController::Instance()->OnVisualsApplied.Add(tiles, [tiles] { tiles->ApplyBrokenAndIntactBusinessStates(); });
    ViewController::BankController::Instance()->OnBankUpdated.Add(tiles, [tiles] { tiles->ApplyBrokenAndIntactBankState(); });
    PresenterController::Instance()->OnFinishCheck.Add([] {
        ViewController::HousingsController::Instance()->RefreshHousings_RepairAndDestroy();
        ViewController::BusinessController::Instance()->Handle_OnPresenterCheckFinished();
        ViewController::BankController::Instance()->Handle_OnPresenterCheckFinished();
    });
    PresenterController::Instance()->GetBoardsElements();
    ViewController::HousingsController::Instance()->Handle_OnBoardCreated();
    ViewController::TileController::Instance()->UpdateBusinessTiles();
}

// A tap box standing for the element of a tile, as the board builder makes them (without its collider).
inline DV::ViewController::TileInfoComp* TapBoxOf(const BoardElementBase* element) {
    auto* box = Engine::GameObject::Create("TapBox")->AddComponent<DV::ViewController::TileInfoComp>();
    if (element) {
        box->TileIndex = element->TileIndex;
        box->TileType = element->TileType;
        box->isRevealed = element->isRevealed;
    }
    return box;
}

// The name of the mesh a level view shows ("" when none).
inline std::string ShownMesh(const DV::ViewController::BuildingView* view) {
    if (!view || view->ShownMesh() < 0) return "";
    auto* renderer = view->levelMeshes[static_cast<size_t>(view->ShownMesh())];
    auto* filter = renderer->GetGameObject()->GetComponent<Engine::MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->name : "";
}

}  // namespace BoardTestSupport
