#pragma once
// An arena's authored layout: its scene, its lighting and the pivots of both teams' cells.

#include <optional>
#include <vector>

#include "platform/json/Vector2Int.h"
#include "platform/render/Color.h"
#include "src/battle/slots/CombatScenes.h"
#include "src/startup/containers/BoardData.h"

struct ArenaLayout {
    CombatScenes combatScene = CombatScenes::CombatEnv_Boss;
    Engine::Color ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    DV::Data::LightSetup lightSetup;
    std::vector<DV::Data::SlotPivotData> slotPivotsTeamA;  // the attackers' cells
    std::vector<DV::Data::SlotPivotData> slotPivotsTeamB;  // the defenders' cells

    // The pivot of a cell on team A (attack) or B; a cell without one gives the zero pivot at cell 0,0.
    DV::Data::SlotPivotData GetSlotPivotsData(Engine::Vector2Int cell, bool teamA) const;
    // The same, absent when the cell has no pivot.
    std::optional<DV::Data::SlotPivotData> FindSlotPivot(Engine::Vector2Int cell, bool teamA) const;
};
DV_RECORD(ArenaLayout, combatScene, ambientColor, lightSetup, slotPivotsTeamA, slotPivotsTeamB)

// The authored layouts of every arena (one data asset).
struct ArenaLayoutList {
    std::vector<ArenaLayout> layouts;
};
DV_RECORD(ArenaLayoutList, layouts)
