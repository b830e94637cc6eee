#pragma once
// The guardians screen's rules that need no scene: which capos guard the other place, which of a new
// layout stand there too, and whether the arena differs from the layout the screen opened with.

#include <string>
#include <vector>

#include "platform/json/Vector2Int.h"
#include "src/core/model/GameState.h"

namespace DV::Raid {

// Capo ids of a guardian list, in order (entries without an id are skipped).
std::vector<std::string> GuardianIds(const Model::RefList<Model::DefenseData>& guardians);

// The capos guarding the place not being edited: for the bank the gate's guardians; for the gate the
// bank's, unless the bank is still the NPC's (then none).
std::vector<std::string> CaposInOtherDefense(bool isABank, const Model::GameState& state);

// The ids of the layout that also stand in the other place's defense, in layout order.
std::vector<std::string> BusyInOtherDefense(const std::vector<Model::LayoutCapo>& layout, const std::vector<std::string>& other);

// The apply test. The first arena change after opening is the arena placing the saved guardians:
// no change. Afterwards the arena changed when its ids differ from the saved ids, or its cells from
// the cells at opening, element by element in order; lists of different lengths differ.
bool GuardiansChanged(bool firstChange, const std::vector<std::string>& caposInArena, const std::vector<std::string>& savedIds,
                      const std::vector<Engine::Vector2Int>& cells, const std::vector<Engine::Vector2Int>& initialCells);

}  // namespace DV::Raid
