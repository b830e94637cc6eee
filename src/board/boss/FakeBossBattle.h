#pragma once
// A small boss battle in the battle entry's place until the battle subsystem exists: it sends the real
// boss-fight request with the player's capos as combatants (one per slot of the boss battle's attack
// template, in the player's capo order), lets the combat service apply the answer to the player state
// (boss battle context) and tells OnBattleOver. There is no arena, no replay and no battle context.

#include "platform/core/Event.h"
#include "src/board/boss/BossSeams.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/GameState.h"

namespace DV::ViewController {

// The combatants the fake battle sends for `config`: the player's capos on the attack slots.
Model::RefList<Model::CombatantData> BossCombatants(const Model::GameState& state, const Model::CombatTileConfig& config);

class FakeBossBattle : public IBossBattles {
public:
    bool InCombat() const override { return m_InCombat; }
    void ShowCombatView_BossBattle(const Model::CombatTileConfig& config, int32_t index) override;

    // After the answer has been applied (also when no fight came back).
    Engine::Event<> OnBattleOver;

private:
    bool m_InCombat = false;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::ViewController
