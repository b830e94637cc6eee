#pragma once
// The battle requests of the core API: the board battle (a business or the bank), the board boss and
// the raid battles. Each sends its request through the server facade and calls its caller back with the
// first turn of the fight, or with null when there is no fight to replay (a null answer: the game is
// about to be reset, or a resynchronisation made the battle obsolete; or an answer without turns).
// A board or boss answer is applied to the player state before the caller hears of it; a raid battle
// lost ends the raid mode.
//
// A plain object owned by the core API (ClientAPIService::Combat). Main thread only.

#include <functional>
#include <memory>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/RaidRecords.h"

namespace DV::ServerMediation {

class CombatService {
public:
    using TurnCallback = std::function<void(Model::Ref<Model::CombatTurn>)>;

    CombatService() = default;
    CombatService(const CombatService&) = delete;
    CombatService& operator=(const CombatService&) = delete;

    // A business or bank battle on the board ("player/combat"), applied with the local battle context.
    void StartLocalCombat(Model::RefList<Model::CombatantData> combatants, TurnCallback done);
    // The board boss ("player/boss-fight"), applied with the boss battle context.
    void StartBossCombat(Model::RefList<Model::CombatantData> combatants, TurnCallback done);
    // A raid battle at the gate or the bank ("raid/combat/{place}").
    void StartRaidCombat(Model::PlaceType place, Model::RefList<Model::CombatantData> combatants, TurnCallback done);

private:
    void OnCombatAnswer(Model::Ref<Model::CombatResponse> answer, Model::CombatContext context, const TurnCallback& done);
    void OnRaidCombatAnswer(Model::Ref<Model::RaidCombatResponse> answer, const TurnCallback& done);

    std::shared_ptr<bool> m_LifeToken = std::make_shared<bool>(true);
};

}  // namespace DV::ServerMediation
