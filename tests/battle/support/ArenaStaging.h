#pragma once
// The authored business arena of mesh 0 staged for a window test: three attack slots on the front row
// with the player's capo_01 to capo_03 on them, facing the guardians capo_04 to capo_06. Needs the
// arena template instantiated; `battle` must outlive the arena's use of it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Player.h"
#include "src/battle/arena/CapoArenaSystem.h"

namespace BattleFixtures {

inline std::shared_ptr<DV::Model::CombatBotInfo> Bot(const char* id, int x, int y) {
    auto bot = std::make_shared<DV::Model::CombatBotInfo>();
    bot->CapoId = id;
    bot->Level = 1;
    bot->Position = std::make_shared<DV::Model::CombatPosition>(x, y);
    return bot;
}

inline void StageThreeAgainstThree(Engine::Player& player, ArenaBattleSetup& battle) {
    ASSERT_TRUE(CapoArenaSystem::IsAlive());
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    battle.tile = std::make_shared<DV::Model::CombatTileConfig>();
    battle.tile->ID = "window";
    battle.tile->MeshIndex = 0;
    battle.tile->AttackTemplate.emplace();
    for (int x = 0; x < 3; ++x) {
        auto entry = std::make_shared<DV::Model::AttackSlotData>();
        entry->position = {x, 0};
        battle.tile->AttackTemplate->push_back(entry);
    }
    battle.guardians = DV::Model::RefList<DV::Model::CombatBotInfo>{{Bot("capo_04", 0, 0), Bot("capo_05", 1, 0), Bot("capo_06", 2, 1)}};
    arena->m_BattleSetup = &battle;
    ASSERT_TRUE(arena->CreateBattleArena(BusinessSceneForMesh(0)));
    ASSERT_TRUE(player.RunUntil([&] { return arena->m_SceneCombatLoaded; }, 2.0));
    arena->CreateBattle_EnemyTeam();
    const char* mine[] = {"capo_01", "capo_02", "capo_03"};
    for (int x = 0; x < 3; ++x) {
        Slot* slot = arena->m_SlotsController->GetSlotByPosition({x, 0});
        ASSERT_TRUE(slot);
        arena->m_Capo3DController->CapoAdded(mine[x], slot);
        arena->m_SlotsController->CapoAdded(slot->coords, mine[x]);
    }
    player.StepFrames(3);
}

}  // namespace BattleFixtures
