#pragma once
// The task HUD's rules as pure functions: which configured task and layer state a slot shows, the
// collect rule, the reward flight of a reward kind and the track bar's done-count text.

#include <optional>
#include <string>
#include <string_view>

#include "src/core/model/PlayerStateRecords.h"

namespace DV::ViewController::TaskRules {

struct SlotContent {
    Model::Ref<Model::Task> task;
    Model::Ref<Model::TaskLayerState> state;
};

// Slot `slot` shows the first layer state whose LayerIndex is `slot`, with the task at position
// TaskIndex of the configured layer of the same index. None when the state has no such layer, the
// configuration lacks the layer, or the position is outside its task list. A layer's Status does not
// matter.
std::optional<SlotContent> SlotFor(int slot, const Model::RefList<Model::TaskLayer>& configured,
                                   const Model::RefList<Model::TaskLayerState>& states);

// The info pop-up's collect button: usable once the progress has reached the goal, overshoot included
// (a task whose progress passed its goal is claimable and must stay collectable).
inline bool CollectEnabled(const Model::TaskLayerState& state) { return state.IsClaimable(); }

// The reward flight of a task reward: "sc" coins (0), "hc" diamonds (1), "dice" dice (2); none for
// any other kind. The sub-type names the kind; a reward without one is told by its type (the server
// sends dice rewards as type "dice" with an empty sub-type).
std::optional<int> FlightKindFor(std::string_view subType);
std::string RewardKindOf(const Model::RewardData* reward);

// The track bar's done count: "3 /".
std::string DoneCountText(int done);

}  // namespace DV::ViewController::TaskRules
