// The arena in the running client: its set-up brings the authored arena up with the gameplay scene,
// and a business battle's arena is staged over the board from the configuration's combat tile, with
// the enemy team and a capo of the player, then taken down with the board's light back.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Material.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/board/look/BoardLights.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/e2e/ClientOnLoopback.h"

namespace {

using ClientOnLoopback::kFrame;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

class ArenaClient : public ClientOnLoopback::Client {};

TEST_F(ArenaClient, ABusinessArenaIsStagedOverTheBoardAndTakenDown) {
    StartGame({.moves = 0, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    player->StepFrames(4, kFrame);
    ASSERT_TRUE(CapoArenaSystem::IsAlive()) << "the client's set-up brings the arena up";
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    for (int i = 0; i < kCombatSceneCount; ++i) {
        const auto scene = static_cast<CombatScenes>(i);
        EXPECT_TRUE(arena->FindLayout(scene)) << CombatSceneName(scene);
        EXPECT_TRUE(Engine::SceneManager::HasBuilder(CombatSceneName(scene))) << CombatSceneName(scene);
    }

    // The first combat tile of the player's board that the configuration knows.
    DV::Model::Ref<DV::Model::CombatTileConfig> tile;
    for (const auto& boardTile : GameStateService::Instance()->Container()->CachedBoardTiles) {
        if (!tile && boardTile && boardTile->CombatTileID)
            tile = ConfigMediationService::Instance()->GetCombatTileConfig(*boardTile->CombatTileID);
    }
    ASSERT_TRUE(tile && tile->AttackTemplate && tile->NpcTemplates);
    ArenaBattleSetup battle;
    battle.tile = tile;
    battle.guardians = tile->NpcTemplates;
    arena->m_BattleSetup = &battle;

    // The board has put up its skin's light before the arena saves it.
    ASSERT_TRUE(Run([&] { return Engine::Shader::GetGlobalVector("_GlobalLightDir") != glm::vec4(0.0f); }, "the board's light"));
    player->StepFrames(4, kFrame);
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_TRUE(camera);
    const Engine::Color ambient = Engine::RenderSettings::ambientLight();
    const Engine::Color background = camera->backgroundColor;
    const glm::vec4 direction = Engine::Shader::GetGlobalVector("_GlobalLightDir");
    const CombatScenes scene = BusinessSceneForMesh(tile->MeshIndex);
    ASSERT_TRUE(arena->CreateBattleArena(scene));
    ASSERT_TRUE(Run([&] { return arena->m_SceneCombatLoaded; }, "the arena's scene"));
    EXPECT_NE(nullptr, Engine::SceneManager::GetSceneByName(CombatSceneName(scene)));
    EXPECT_EQ(arena->CurrentArenaLayout()->ambientColor, Engine::RenderSettings::ambientLight());
    EXPECT_TRUE(SetGlobalLightParams::PushPaused());
    player->StepFrames(3, kFrame);  // the board's push waits: the arena's light holds
    EXPECT_EQ(glm::vec4(arena->CurrentArenaLayout()->lightSetup.lightDirection, 0.0f), Engine::Shader::GetGlobalVector("_GlobalLightDir"));
    ASSERT_EQ(tile->AttackTemplate->size(), arena->m_SlotsController->CurrentSlots().size());

    arena->CreateBattle_EnemyTeam();
    // One of the player's capos whose battle figure the content holds (a new player may own none yet).
    std::string owned = "capo_01";
    if (const auto& capos = GameStateService::Instance()->GameState()->CapoStates) {
        for (const auto& capo : *capos) {
            const std::string id(DV::Model::TextOrEmpty(capo ? capo->CapoID : std::nullopt));
            if (Engine::Catalogue::HasData("capos/battle/" + id)) {
                owned = id;
                break;
            }
        }
    }
    ASSERT_TRUE(Engine::Catalogue::HasData("capos/battle/" + owned));
    Slot* first = arena->m_SlotsController->CurrentSlots().front().second.Get();
    arena->m_Capo3DController->CapoAdded(owned, first);
    arena->m_SlotsController->CapoAdded(first->coords, owned);
    player->StepFrames(3, kFrame);
    EXPECT_EQ(tile->NpcTemplates->size(), arena->GetAllEnemyCapos().size());
    Capo3d* mine = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, owned);
    ASSERT_TRUE(mine);
    EXPECT_EQ(first->position, mine->GetTransform()->GetPosition());
    EXPECT_EQ("Idle", mine->animator->CurrentStateName());
    mine->PlayAnim_SkillShield();
    EXPECT_EQ("Skill_Shield", mine->animator->CurrentStateName());
    EXPECT_FALSE(arena->AnimationsDone());

    arena->CleanArena();
    ASSERT_TRUE(Run([&] { return !arena->EnvSceneLoaded; }, "the arena's unload"));
    EXPECT_EQ(nullptr, Engine::SceneManager::GetSceneByName(CombatSceneName(scene)));
    EXPECT_EQ(ambient, Engine::RenderSettings::ambientLight());
    EXPECT_EQ(background, camera->backgroundColor);
    EXPECT_EQ(direction, Engine::Shader::GetGlobalVector("_GlobalLightDir"));
    EXPECT_TRUE(arena->GetAllEnemyCapos().empty());
    EXPECT_FALSE(SetGlobalLightParams::PushPaused());
    arena->m_BattleSetup = nullptr;
}

}  // namespace
