#pragma once
// A battle set-up (member "combatTile"): the defending team, the attacker's slots and the guardian slots.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

struct CombatTileConfig {
    Text ID;
    RefList<CombatBotInfo> NpcTemplates;
    RefList<AttackSlotData> AttackTemplate;
    // Each guardian slot is open from its minimum activation level.
    RefList<DefenseSlotData> DefenseTemplate;
    int32_t MeshIndex = 0;
    Text ContextKey;
};
DV_RECORD(CombatTileConfig, ID, NpcTemplates, AttackTemplate, DefenseTemplate, MeshIndex, ContextKey)
DV_JSON_RULES(CombatTileConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(NpcTemplates).Name("npcTemplate"),
    DV_MEMBER(AttackTemplate).Name("attackTemplate"),
    DV_MEMBER(DefenseTemplate).Name("defenseTemplate"),
    DV_MEMBER(MeshIndex).Name("meshIndex"),
    DV_MEMBER(ContextKey).Name("contextKey"))

}  // namespace DV::Model
