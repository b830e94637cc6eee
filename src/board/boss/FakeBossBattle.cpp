/*
 * Turns the player's capos into combatants, sends them as a boss fight request and announces the
 * end when the answer comes. ShowCombatView_BossBattle refuses a second battle while one is out,
 * needs a player state, and lets BossCombatants fill the attack slots. The in-combat flag and the
 * button protection span the whole request, and the answer's callback takes both back before it
 * raises OnBattleOver.
 */
#include "src/board/boss/FakeBossBattle.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace DV::ViewController {

Model::RefList<Model::CombatantData> BossCombatants(const Model::GameState& state, const Model::CombatTileConfig& config) {
    std::vector<std::shared_ptr<Model::CombatantData>> combatants;
    const size_t slots = config.AttackTemplate ? config.AttackTemplate->size() : 0;
    if (!state.CapoStates) return combatants;
    for (const auto& capo : *state.CapoStates) {
        // The number of combatants made so far is also the next slot, so a skipped capo leaves no
        // gap. With three slots and the capos A, null, B, A takes slot 0, B takes slot 1 and slot
        // 2 stays unfilled.
        if (combatants.size() >= slots) break;
        if (!capo || !capo->CapoID) continue;
        const auto& slot = (*config.AttackTemplate)[combatants.size()];
        auto combatant = std::make_shared<Model::CombatantData>();
        combatant->capoId = capo->CapoID;
        combatant->position = std::make_shared<Model::CombatPosition>();
        if (slot) {
            combatant->position->x = slot->position.x;
            combatant->position->y = slot->position.y;
        }
        combatants.push_back(std::move(combatant));
    }
    return combatants;
}

void FakeBossBattle::ShowCombatView_BossBattle(const Model::CombatTileConfig& config, int32_t) {
    if (m_InCombat) return;
    using ServerMediation::GameStateService;
    const Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state) {
        Engine::Debug::LogError("BOSSFIGHT: no player state to fight with");
        return;
    }
    auto combatants = BossCombatants(*state, config);
    Engine::Debug::Log(fmt::format("BOSSFIGHT: boss battle {0} with {1} capos", config.ID.value_or(""), combatants->size()));
    // Set before the request goes out, so that an answer delivered during the call itself would
    // still find something to undo.
    m_InCombat = true;
    ButtonProtectorController::Instance()->Protect();
    ServerMediation::ClientAPIService::Instance()->Combat().StartBossCombat(
        std::move(combatants), config.NpcTemplates, [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::CombatTurn>) {
            // m_Life dies with this object, so an expired pointer means that `this` must not be
            // touched. The test has to stay ahead of every member access.
            if (life.expired()) return;
            m_InCombat = false;
            if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
            OnBattleOver();
        });
}

}  // namespace DV::ViewController
