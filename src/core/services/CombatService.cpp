#include "src/core/services/CombatService.h"

#include <utility>

#include "platform/core/Debug.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

namespace {

// The fight's first turn; null when the answer brought none.
Model::Ref<Model::CombatTurn> FirstTurn(const Model::RefList<Model::CombatTurn>& turns) {
    if (!turns || turns->empty()) return nullptr;
    return turns->front();
}

}  // namespace

void CombatService::StartLocalCombat(Model::RefList<Model::CombatantData> combatants, TurnCallback done) {
    ServerCom::ServerComService::Instance()->PlayerCombat(
        std::move(combatants), [this, life = std::weak_ptr<bool>(m_LifeToken), done = std::move(done)](Model::Ref<Model::CombatResponse> answer) {
            if (life.expired()) {
                if (done) done(nullptr);
                return;
            }
            OnCombatAnswer(std::move(answer), Model::CombatContext::localCombat, done);
        });
}

void CombatService::StartBossCombat(Model::RefList<Model::CombatantData> combatants, TurnCallback done) {
    ServerCom::ServerComService::Instance()->PlayerBossFight(
        std::move(combatants), [this, life = std::weak_ptr<bool>(m_LifeToken), done = std::move(done)](Model::Ref<Model::CombatResponse> answer) {
            if (life.expired()) {
                if (done) done(nullptr);
                return;
            }
            OnCombatAnswer(std::move(answer), Model::CombatContext::bossCombat, done);
        });
}

void CombatService::StartRaidCombat(Model::PlaceType place, Model::RefList<Model::CombatantData> combatants, TurnCallback done) {
    ServerCom::ServerComService::Instance()->RaidCombat(
        place, std::move(combatants),
        [this, life = std::weak_ptr<bool>(m_LifeToken), done = std::move(done)](Model::Ref<Model::RaidCombatResponse> answer) {
            if (life.expired()) {
                if (done) done(nullptr);
                return;
            }
            OnRaidCombatAnswer(std::move(answer), done);
        });
}

void CombatService::OnCombatAnswer(Model::Ref<Model::CombatResponse> answer, Model::CombatContext context, const TurnCallback& done) {
    Model::Ref<Model::CombatTurn> first = answer ? FirstTurn(answer->combatTurns) : nullptr;
    if (!first) {
        if (answer) Engine::Debug::LogError("CombatService: the battle answer holds no turns; there is no fight to replay");
        if (done) done(nullptr);
        return;
    }
    GameStateContainer* container = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    if (!container) {
        Engine::Debug::LogError("CombatService: no game-state store to apply the battle answer to");
        if (done) done(nullptr);  // ends the battle as a cancelled one
        return;
    }
    container->UpdateGameState(*answer, context);
    if (done) done(std::move(first));
}

void CombatService::OnRaidCombatAnswer(Model::Ref<Model::RaidCombatResponse> answer, const TurnCallback& done) {
    Model::Ref<Model::CombatTurn> first = answer ? FirstTurn(answer->combatTurns) : nullptr;
    if (!first) {
        if (answer) Engine::Debug::LogError("CombatService: the raid battle answer holds no turns; there is no fight to replay");
        if (done) done(nullptr);
        return;
    }
    // A raid battle lost ends the raid mode.
    if (answer->combatResult != static_cast<int32_t>(Model::CombatResult::Win)) {
        Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
        if (state) state->InRaidMode = false;
    }
    if (done) done(std::move(first));
}

}  // namespace DV::ServerMediation
