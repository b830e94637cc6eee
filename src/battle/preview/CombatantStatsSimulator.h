#pragma once
// The formation's stat preview: every placed capo (or enemy) as a combatant at full HP with the mods
// of its side's passive skills, and on the player's side the active combat boost first. Nothing is
// fought; only the modifiers are worked out.

#include <string>
#include <utility>
#include <vector>

#include "platform/json/Vector2Int.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/services/CombatSeams.h"

class CombatantStatsSimulator {
public:
    using CellMap = std::vector<std::pair<std::string, Engine::Vector2Int>>;
    using States = std::vector<DV::Model::Ref<DV::Model::CombatantState>>;

    // The battle's boost; none means no boost.
    const DV::ServerMediation::ICombatBoostSource* m_Boost = nullptr;

    // One state per capo of the map, in the map's order; a capo without a configuration or without an
    // entry in the second argument is left out (logged).
    States SimulateMods(const CellMap& capos, const DV::Model::RefList<DV::Model::CombatBotInfo>& enemies) const;
    States SimulateMods(const CellMap& capos, const DV::Model::RefList<DV::Model::CapoState>& owned) const;

private:
    States Simulate(const CellMap& capos, bool playerSide, const DV::Model::RefList<DV::Model::CombatBotInfo>* enemies,
                    const DV::Model::RefList<DV::Model::CapoState>* owned) const;
};
