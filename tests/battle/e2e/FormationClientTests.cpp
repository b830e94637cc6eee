// The formation in the running client: its set-up brings the formation screen and the combatant HUD
// up with the arena; over a staged fixture battle the strip shows the owned capos, a finger drags a
// portrait onto a slot (figure and stat display appear, the start button enables), and drags the
// figure off the grid again (its portrait is free, the button dims).

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/board/gestures/Gestures.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/e2e/ClientOnLoopback.h"

namespace {

using ClientOnLoopback::kFrame;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

// A player owning capos whose battle figures the content holds.
class FormationClient : public ClientOnLoopback::Client {
protected:
    FormationClient() { gameStateFile = "gamestate_capos.json"; }
};

TEST_F(FormationClient, APortraitDraggedOntoASlotPlacesItsCapoAndTheStartButtonFollows) {
    StartGame({.moves = 0, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0 && !TransitionController::Instance()->CurtainInProgress(); },
                    "the gameplay scene, its curtain lifted"));
    player->StepFrames(4, kFrame);
    ASSERT_TRUE(CapoArenaSystem::IsAlive());
    ASSERT_TRUE(CombatantUIManager::IsAlive()) << "the client's set-up brings the combatant HUD up";
    BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
    ASSERT_TRUE(formation) << "the client's set-up brings the formation screen up";
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    ASSERT_TRUE(arena->m_Capo2DController.Get() && arena->m_ArenaPick.Get());
    EXPECT_FALSE(formation->GetTransform()->GetParent()->GetGameObject()->ActiveSelf()) << "off over the board";

    // A fixture battle on the first combat tile of the player's board.
    DV::Model::Ref<DV::Model::CombatTileConfig> tile;
    for (const auto& boardTile : GameStateService::Instance()->Container()->CachedBoardTiles) {
        if (!tile && boardTile && boardTile->CombatTileID)
            tile = ConfigMediationService::Instance()->GetCombatTileConfig(*boardTile->CombatTileID);
    }
    ASSERT_TRUE(tile && tile->AttackTemplate);
    ArenaBattleSetup battle;
    battle.tile = tile;
    battle.guardians = tile->NpcTemplates;
    arena->m_BattleSetup = &battle;
    ASSERT_TRUE(arena->CreateBattleArena(BusinessSceneForMesh(tile->MeshIndex)));
    ASSERT_TRUE(Run([&] { return arena->m_SceneCombatLoaded; }, "the arena's scene"));

    // Every owned capo with energy and a battle figure is placeable.
    auto& capos = GameStateService::Instance()->GameState()->CapoStates;
    ASSERT_TRUE(capos && !capos->empty());
    std::string capo;
    for (const auto& state : *capos) {
        const std::string id(DV::Model::TextOrEmpty(state->CapoID));
        if (capo.empty() && state->Energy > 0 && Engine::Catalogue::HasData("capos/battle/" + id)) capo = id;
    }
    ASSERT_FALSE(capo.empty());
    formation->Open();
    formation->CreateCaposUI(capos);
    EXPECT_TRUE(formation->isOpen);
    EXPECT_EQ(capos->size(), formation->deployedIcons.size());
    player->StepFrames(3, kFrame);

    // The battle flow takes the board camera's gestures away for the formation; here the test does.
    DV::Gestures::Gestures::DisableGestures();
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_TRUE(camera);
    Slot* first = arena->m_SlotsController->CurrentSlots().front().second.Get();
    auto slotPoint = [&] { return glm::vec2(camera->WorldToScreenPoint(first->position)); };
    const glm::vec2 from = Engine::UITest::ScreenCentre(arena->m_Capo2DController->GetPortrait(capo)->GetGameObject());
    ASSERT_GT(slotPoint().y, 0.0f);
    Engine::UITest::Swipe(*player, from, slotPoint(), 10, kFrame);
    ASSERT_TRUE(Run([&] { return arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, capo) != nullptr; }, "the placed figure"));
    EXPECT_EQ(capo, first->capoId);
    EXPECT_TRUE(CombatantUIManager::Instance()->GetCombatantUI(CapoArenaSystem::kPlayerTeam, capo));
    EXPECT_TRUE(formation->btnStartBattle->GetInteractable());
    EXPECT_FALSE(arena->m_Capo2DController->m_IsDragging);

    // Off the grid again.
    player->StepFrames(3, kFrame);
    Capo3d* figure = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, capo);
    const glm::vec2 at = glm::vec2(camera->WorldToScreenPoint(figure->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.4f, 0.0f)));
    Engine::UITest::Swipe(*player, at, glm::vec2(at.x, 5.0f), 10, kFrame);
    player->StepFrames(3, kFrame);
    EXPECT_TRUE(arena->PlayerCaposInArena().empty());
    EXPECT_TRUE(arena->m_Capo2DController->GetPortrait(capo)->Available());
    EXPECT_FALSE(formation->btnStartBattle->GetInteractable());
    EXPECT_FALSE(CombatantUIManager::Instance()->GetCombatantUI(CapoArenaSystem::kPlayerTeam, capo));

    formation->Close();
    arena->CleanArena();
    ASSERT_TRUE(Run([&] { return !arena->EnvSceneLoaded; }, "the arena's unload"));
    arena->m_BattleSetup = nullptr;
    DV::Gestures::Gestures::EnableGestures();
}

}  // namespace
