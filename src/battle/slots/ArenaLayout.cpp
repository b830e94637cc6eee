/*
 * Finds a cell's pivot by scanning one team's list in order, so the first of two entries with the
 * same coords wins.
 */
#include "src/battle/slots/ArenaLayout.h"

std::optional<DV::Data::SlotPivotData> ArenaLayout::FindSlotPivot(Engine::Vector2Int cell, bool teamA) const {
    for (const auto& pivot : teamA ? slotPivotsTeamA : slotPivotsTeamB) {
        if (pivot.coords == cell) return pivot;
    }
    return std::nullopt;
}

DV::Data::SlotPivotData ArenaLayout::GetSlotPivotsData(Engine::Vector2Int cell, bool teamA) const {
    return FindSlotPivot(cell, teamA).value_or(DV::Data::SlotPivotData{});
}
