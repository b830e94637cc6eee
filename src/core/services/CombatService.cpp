/*
 * Runs a battle as one server request followed by a replay served from memory. A start method
 * stores the formation, the identities and the callback through Prepare and then sends the
 * request. The answer handler builds the kept battle with PrepareTurns, reports it, applies the
 * answer to the player or raid state and ends in Finish, which releases the callback. GetNextTurn
 * reads that kept battle, so it has nothing to serve until an answer has been prepared. The
 * identities and the callback are shared members that the next start overwrites, so one battle has
 * to end before another begins.
 */
#include "src/core/services/CombatService.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

namespace {

// Null when the game-state service is not alive, so both callers test the result before they read
// from it.
Model::GameState* PlayerState() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }

// The level of the first capo with `id` in `capos`; none when absent.
template <class Capo>
const Capo* FindCapo(const Model::RefList<Capo>& capos, const Model::Text& id) {
    // A missing list and a missing id both count as "not held", which sends the caller to its
    // level 1 fallback.
    if (!capos || !id) return nullptr;
    for (const auto& capo : *capos) {
        if (capo && Model::TextEquals(capo->CapoID, *id)) return capo.get();
    }
    return nullptr;
}

// One identity per request entry, in request order; an entry whose capo is not held counts at level 1.
template <class Capo>
Model::RefList<Model::CombatBotInfo> LocalIdentities(const Model::RefList<Model::CombatantData>& combatants,
                                                     const Model::RefList<Capo>& capos) {
    std::vector<Model::Ref<Model::CombatBotInfo>> infos;
    if (!combatants) return infos;
    infos.reserve(combatants->size());
    // A null entry still produces an identity, with no capo id and level 1, so positions in the
    // result match positions in the request: a formation of A, null, B gives three identities,
    // with B still third.
    for (const auto& entry : *combatants) {
        auto info = std::make_shared<Model::CombatBotInfo>();
        info->Position = std::make_shared<Model::CombatPosition>();
        if (entry) {
            info->CapoId = entry->capoId;
            // The position is copied into the identity's own object, so a later change to one does
            // not move the other.
            if (entry->position) *info->Position = *entry->position;
        }
        if (const Capo* capo = FindCapo(capos, info->CapoId)) {
            info->CapoId = capo->CapoID;
            info->Level = capo->Level;
        } else {
            info->Level = 1;
            Engine::Debug::LogWarning(fmt::format("[BATTLE] the combatant \"{0}\" is not among the player's capos; counted at level 1",
                                                  Model::TextOrEmpty(info->CapoId)));
        }
        infos.push_back(std::move(info));
    }
    return infos;
}

}  // namespace

// The formation has to be stored before the identities are built, because LocalIdentities reads
// the member and not the moved-from parameter. Raid capos come from the raid state and the others
// from the player state; when that source is absent the list is empty and the whole formation
// counts at level 1.
void CombatService::Prepare(Combatants combatants, Identities enemies, TurnCallback done, bool raid) {
    m_CurrentCombatantData = std::move(combatants);
    m_EnemyCombatantsInfo = std::move(enemies);
    if (raid) {
        m_LocalCombatantsInfo = LocalIdentities(m_CurrentCombatantData, m_Raid ? m_Raid->RaidCapos() : Model::RefList<Model::RaidCapoState>{});
    } else {
        const Model::GameState* state = PlayerState();
        m_LocalCombatantsInfo = LocalIdentities(m_CurrentCombatantData, state ? state->CapoStates : Model::RefList<Model::CapoState>{});
    }
    OnCombatSimulated = std::move(done);
}

void CombatService::StartLocalCombat(Combatants combatants, Identities enemies, TurnCallback done) {
    // The callback is passed as a copy because the answer lambda below keeps one of its own. If
    // the service is destroyed first, the member is gone with it, and that copy is what still
    // tells the caller null.
    Prepare(std::move(combatants), std::move(enemies), done, false);
    ServerCom::ServerComService::Instance()->PlayerCombat(
        m_CurrentCombatantData, [this, life = std::weak_ptr<bool>(m_LifeToken), done](Model::Ref<Model::CombatResponse> answer) {
            // The token dies with the service, so this test has to come before the first use of
            // the captured this.
            if (life.expired()) {
                if (done) done(nullptr);
                return;
            }
            OnCombatAnswer(std::move(answer), Model::CombatContext::localCombat);
        });
}

void CombatService::StartBossCombat(Combatants combatants, Identities enemies, TurnCallback done) {
    Prepare(std::move(combatants), std::move(enemies), done, false);
    ServerCom::ServerComService::Instance()->PlayerBossFight(
        m_CurrentCombatantData, [this, life = std::weak_ptr<bool>(m_LifeToken), done](Model::Ref<Model::CombatResponse> answer) {
            if (life.expired()) {
                if (done) done(nullptr);
                return;
            }
            OnCombatAnswer(std::move(answer), Model::CombatContext::bossCombat);
        });
}

void CombatService::StartRaidCombat(Model::PlaceType place, Combatants combatants, Identities enemies, TurnCallback done) {
    Prepare(std::move(combatants), std::move(enemies), done, true);
    ServerCom::ServerComService::Instance()->RaidCombat(
        place, m_CurrentCombatantData, [this, life = std::weak_ptr<bool>(m_LifeToken), done](Model::Ref<Model::RaidCombatResponse> answer) {
            if (life.expired()) {
                if (done) done(nullptr);
                return;
            }
            OnRaidCombatAnswer(std::move(answer));
        });
}

// The old battle and its turn 0 are dropped first and the new one is stored in the last step, so a
// rejected answer leaves no battle behind and GetNextTurn cannot serve turns of the previous
// fight.
Model::Ref<Model::CombatTurn> CombatService::PrepareTurns(int32_t combatResult, const Model::RefList<Model::CombatTurn>& turns) {
    m_CombatData.reset();
    InitialCombatState = nullptr;
    if (!turns || turns->empty()) {
        Engine::Debug::LogError("[BATTLE] the battle answer holds no turns; there is no fight to replay");
        return nullptr;
    }
    // Sorting works on a copy of the list, but the turns themselves are shared with the answer, so
    // the marks and deltas set below are visible there too.
    std::vector<Model::Ref<Model::CombatTurn>> sorted(turns->begin(), turns->end());
    // Has to run before the sort, whose comparison dereferences both turns.
    if (std::any_of(sorted.begin(), sorted.end(), [](const auto& turn) { return !turn; })) {
        Engine::Debug::LogError("[BATTLE] the battle answer holds an empty turn; there is no fight to replay");
        return nullptr;
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->Turn < b->Turn; });
    // GetNextTurn uses turn numbers as list positions, so gaps and duplicates are refused. Turns
    // received as 3, 1, 2 sort to 1, 2, 3 and pass; 1, 2, 2 fails at position 3, and numbering
    // from 0 fails at position 1.
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i]->Turn != static_cast<int32_t>(i + 1)) {
            Engine::Debug::LogError(fmt::format("[BATTLE] the battle answer's turns are not numbered 1 to {0} (position {1} holds turn {2}); "
                                                "there is no fight to replay",
                                                sorted.size(), i + 1, sorted[i]->Turn));
            return nullptr;
        }
    }

    auto battle = std::make_unique<Model::CombatData>();
    battle->combatResult = combatResult;
    battle->combatTurns = std::move(sorted);
    auto& list = *battle->combatTurns;
    Model::CombatTurn& last = *list.back();
    last.LastTurn = true;
    // A result other than Win makes the last turn a defeat, which GetNextTurn acts on when it
    // serves that turn.
    last.LocalVictory = combatResult == static_cast<int32_t>(Model::CombatResult::Win);

    Model::Ref<Model::CombatTurn> first = list.front();
    // Turn 0 is cloned from the first turn before that turn gets its own deltas, and then acts as
    // its predecessor. The later turns are each compared with the turn before them, which needs
    // the sorted order.
    InitialCombatState = GetInitialCombatState(*first);
    first->CalculateDeltas(InitialCombatState.get());
    first->SetupCombatantsInfo(m_LocalCombatantsInfo, m_EnemyCombatantsInfo);
    InitialCombatState->SetupCombatantsInfo(m_LocalCombatantsInfo, m_EnemyCombatantsInfo);
    for (size_t i = 1; i < list.size(); ++i) list[i]->CalculateDeltas(list[i - 1].get());
    m_CombatData = std::move(battle);
    return first;
}

void CombatService::ReportStarted(Model::CombatContext context) {
    if (!m_Analytics || !m_CombatData) return;
    const auto& list = *m_CombatData->combatTurns;
    m_Analytics->Event_BattleStarted(*list.front(), *list.back(), context, m_Boost && m_Boost->BoostActive());
}

void CombatService::Finish(Model::Ref<Model::CombatTurn> first) {
    // The callback is taken out of the member before it runs, so it may start the next battle at
    // once without its newly stored callback being cleared afterwards.
    TurnCallback done = std::move(OnCombatSimulated);
    OnCombatSimulated = nullptr;
    if (done) done(std::move(first));
}

void CombatService::OnCombatAnswer(Model::Ref<Model::CombatResponse> answer, Model::CombatContext context) {
    // A null answer never reaches PrepareTurns, so the battle kept from an earlier answer stays in
    // place.
    if (!answer) return Finish(nullptr);
    Model::Ref<Model::CombatTurn> first = PrepareTurns(answer->combatResult, answer->combatTurns);
    if (first) ReportStarted(context);
    // A successful answer changed the player's state on the server, replayable or not.
    GameStateContainer* container = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    if (container) {
        container->UpdateGameState(*answer, context);
    } else {
        Engine::Debug::LogError("[BATTLE] no game-state store to apply the battle answer to");
        first = nullptr;  // ends the battle as a cancelled one
    }
    Finish(std::move(first));
}

void CombatService::OnRaidCombatAnswer(Model::Ref<Model::RaidCombatResponse> answer) {
    if (!answer) return Finish(nullptr);
    Model::Ref<Model::CombatTurn> first = PrepareTurns(answer->combatResult, answer->combatTurns);
    if (first) ReportStarted(Model::CombatContext::raidCombat);
    if (m_Raid) {
        m_Raid->UpdateRaidState(*answer);
    } else {
        Engine::Debug::LogError("[BATTLE] no raid state to apply the raid battle answer to");
        first = nullptr;
    }
    Finish(std::move(first));
}

Model::Ref<Model::CombatTurn> CombatService::GetInitialCombatState(const Model::CombatTurn& sample) const {
    auto turn = std::make_shared<Model::CombatTurn>();
    turn->Clone(&sample);
    // The clone still has the first turn's number, HP and mods. The number becomes 0 here and the
    // loops below reset the rest, so a combatant at 70 of 100 HP after turn 1 opens the fight at
    // 100.
    turn->Turn = 0;
    Model::Ref<Model::CombatBoostData> boost = m_Boost && m_Boost->BoostActive() ? m_Boost->CacheBoostData() : nullptr;
    if (turn->LocalTeam) {
        for (const auto& combatant : *turn->LocalTeam) {
            if (!combatant) continue;
            combatant->CurrentHP = combatant->MaxHP;
            if (boost) {
                // Each its own mod: the hp pool is drained in place during the replay.
                auto mod = std::make_shared<Model::CombatantMod>();
                mod->stat = boost->stat;
                mod->amount = boost->amount;
                mod->turns = boost->turns;
                combatant->Mods = std::vector<Model::Ref<Model::CombatantMod>>{std::move(mod)};
            } else {
                combatant->Mods = std::nullopt;
            }
        }
    }
    if (turn->EnemyTeam) {
        for (const auto& combatant : *turn->EnemyTeam) {
            if (!combatant) continue;
            combatant->CurrentHP = combatant->MaxHP;
            combatant->Mods = std::nullopt;
        }
    }
    // Turn 0 has no predecessor, hence the null.
    turn->CalculateDeltas(nullptr);
    return turn;
}

void CombatService::GetNextTurn(int32_t currentTurn, const TurnCallback& done) {
    if (!m_CombatData || !m_CombatData->combatTurns || m_CombatData->combatTurns->empty()) {
        Engine::Debug::LogError("Empty Turns!, Are you trying to retrieve a turn before starting a combat??");
        return;
    }
    const auto& list = *m_CombatData->combatTurns;
    const int32_t total = list.back()->Turn;
    // Widened to 64 bits so that adding 1 to the largest int32 value cannot overflow before the
    // range test.
    const int64_t next = int64_t{currentTurn} + 1;
    if (next > total || currentTurn < 0) {
        Engine::Debug::LogError(fmt::format("Turn out of index! [turn:{0}] > [total:{1}] ", next, total));
        return;
    }
    // Turn n sits at index n - 1, so the current number is the index of the next turn: 2 fetches
    // turn 3, and 0 fetches turn 1 again. With five turns, 5 is refused because turn 6 does not
    // exist.
    Model::Ref<Model::CombatTurn> turn = list[static_cast<size_t>(currentTurn)];
    turn->SetupCombatantsInfo(m_LocalCombatantsInfo, m_EnemyCombatantsInfo);
    if (turn->LastTurn && !turn->LocalVictory) {
        // Raid mode ends when the lost final turn is served, not when the answer arrives.
        if (Model::GameState* state = PlayerState()) state->InRaidMode = false;
    }
    if (done) done(std::move(turn));
}

}  // namespace DV::ServerMediation
