/*
 * Stateless list helpers: one turns saved guardians into plain ids, the others use such ids to
 * find the capos of the other place, spot overlaps and detect edits.
 */
#include "src/raid/defense/DefenseChange.h"

#include <algorithm>

namespace DV::Raid {

std::vector<std::string> GuardianIds(const Model::RefList<Model::DefenseData>& guardians) {
    std::vector<std::string> ids;
    // A missing list gives the same empty result as a list without guardians.
    if (!guardians) return ids;
    for (const auto& guardian : *guardians) {
        if (!guardian) continue;
        std::string id(Model::TextOrEmpty(guardian->CapoId));
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

std::vector<std::string> CaposInOtherDefense(bool isABank, const Model::GameState& state) {
    if (isABank) return GuardianIds(state.GateDefenses);
    if (!state.BankState || state.BankState->OwnedStatus == Model::OwnedStatus::NPC) return {};
    return GuardianIds(state.BankState->Guardians);
}

std::vector<std::string> BusyInOtherDefense(const std::vector<Model::LayoutCapo>& layout, const std::vector<std::string>& other) {
    std::vector<std::string> busy;
    for (const auto& entry : layout) {
        std::string id(Model::TextOrEmpty(entry.CapoId));
        if (std::find(other.begin(), other.end(), id) != other.end()) busy.push_back(std::move(id));
    }
    return busy;
}

bool GuardiansChanged(bool firstChange, const std::vector<std::string>& caposInArena, const std::vector<std::string>& savedIds,
                      const std::vector<Engine::Vector2Int>& cells, const std::vector<Engine::Vector2Int>& initialCells) {
    if (firstChange) return false;
    // Order counts: saved ids a, b against an arena of b, a is a change, although the capos are
    // the same.
    if (caposInArena != savedIds) return true;
    // Reached only with equal ids, so this catches capos that were merely moved to other cells.
    return cells != initialCells;
}

}  // namespace DV::Raid
