#pragma once
// The battles of the core API: the board battle (a business or the bank), the board boss and the raid
// battles. The server computes the whole fight; this service sends the player's formation, prepares the
// answer's turns for the replay (sorted by number, the last one marked, HP deltas, team totals and the
// combatants' identities), builds the opening state "turn 0" and serves the turns one at a time.
//
// The caller hears the first turn, or null when there is no fight to replay: a null answer (the game is
// about to be reset, or a resynchronisation made the battle obsolete), an answer without turns, or turns
// not numbered 1..N. The answer is applied to the player state (the raid state for a raid battle) before
// the caller hears of it, also when its turns cannot be replayed.
//
// A plain object owned by the core API (ClientAPIService::Combat); it keeps the last battle until the
// next answer replaces it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/services/CombatSeams.h"

namespace DV::ServerMediation {

class CombatService {
public:
    using TurnCallback = std::function<void(Model::Ref<Model::CombatTurn>)>;
    using Combatants = Model::RefList<Model::CombatantData>;
    using Identities = Model::RefList<Model::CombatBotInfo>;

    CombatService() = default;
    CombatService(const CombatService&) = delete;
    CombatService& operator=(const CombatService&) = delete;

    // A business or bank battle on the board ("player/combat"), applied with the local battle context.
    // `enemies` are the defenders in the order the server lists them.
    void StartLocalCombat(Combatants combatants, Identities enemies, TurnCallback done);
    // The board boss ("player/boss-fight"), applied with the boss battle context.
    void StartBossCombat(Combatants combatants, Identities enemies, TurnCallback done);
    // A raid battle at the gate or the bank ("raid/combat/{place}"), handed to the raid state.
    void StartRaidCombat(Model::PlaceType place, Combatants combatants, Identities enemies, TurnCallback done);

    // A new turn 0 from `sample`: everyone at full HP, the combat boost on the local side only.
    Model::Ref<Model::CombatTurn> GetInitialCombatState(const Model::CombatTurn& sample) const;
    // Serves the turn after turn number `currentTurn` of the kept battle, with its identities; nothing
    // (an error log) when there is none.
    void GetNextTurn(int32_t currentTurn, const TurnCallback& done);

    // The kept battle; null before the first prepared answer.
    const Model::CombatData* Battle() const { return m_CombatData.get(); }
    const Identities& LocalCombatantsInfo() const { return m_LocalCombatantsInfo; }
    const Identities& EnemyCombatantsInfo() const { return m_EnemyCombatantsInfo; }

    void SetBoostSource(const ICombatBoostSource* boost) { m_Boost = boost; }
    void SetRaidState(IRaidCombatState* raid) { m_Raid = raid; }
    IRaidCombatState* RaidState() const { return m_Raid; }
    void SetAnalytics(ICombatAnalytics* analytics) { m_Analytics = analytics; }

    // Turn 0 of the last battle.
    Model::Ref<Model::CombatTurn> InitialCombatState;

private:
    void Prepare(Combatants combatants, Identities enemies, TurnCallback done, bool raid);
    void OnCombatAnswer(Model::Ref<Model::CombatResponse> answer, Model::CombatContext context);
    void OnRaidCombatAnswer(Model::Ref<Model::RaidCombatResponse> answer);
    // Sorts, checks and annotates the answer's turns and keeps them; the first turn, or null with an
    // error log when they cannot be replayed.
    Model::Ref<Model::CombatTurn> PrepareTurns(int32_t combatResult, const Model::RefList<Model::CombatTurn>& turns);
    void ReportStarted(Model::CombatContext context);
    void Finish(Model::Ref<Model::CombatTurn> first);

    std::unique_ptr<Model::CombatData> m_CombatData;
    Combatants m_CurrentCombatantData;
    Identities m_EnemyCombatantsInfo;
    Identities m_LocalCombatantsInfo;
    TurnCallback OnCombatSimulated;

    const ICombatBoostSource* m_Boost = nullptr;
    IRaidCombatState* m_Raid = nullptr;
    ICombatAnalytics* m_Analytics = nullptr;
    std::shared_ptr<bool> m_LifeToken = std::make_shared<bool>(true);
};

}  // namespace DV::ServerMediation
