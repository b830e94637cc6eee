/*
 * Stateless lookups that turn board data into what a slot shows and how its reward is named.
 * Missing data gives an empty result, so callers have to test what they get before using it.
 */
#include "src/board/tasks/TaskRules.h"

namespace DV::ViewController::TaskRules {

std::optional<SlotContent> SlotFor(int slot, const Model::RefList<Model::TaskLayer>& configured,
                                   const Model::RefList<Model::TaskLayerState>& states) {
    if (!states || !configured) return std::nullopt;
    Model::Ref<Model::TaskLayerState> state;
    // The search ends at the first match; a later state with the same LayerIndex is ignored.
    for (const auto& candidate : *states) {
        if (candidate && candidate->LayerIndex == slot) {
            state = candidate;
            break;
        }
    }
    if (!state) return std::nullopt;
    for (const auto& layer : *configured) {
        if (!layer || layer->LayerIndex != slot) continue;
        // The negative test comes before the cast, which would turn -1 into a huge position. With
        // 3 tasks, position 2 passes and 3 gives no content.
        if (!layer->Tasks || state->TaskIndex < 0 || static_cast<size_t>(state->TaskIndex) >= layer->Tasks->size())
            return std::nullopt;
        Model::Ref<Model::Task> task = (*layer->Tasks)[static_cast<size_t>(state->TaskIndex)];
        if (!task) return std::nullopt;
        return SlotContent{task, state};
    }
    return std::nullopt;
}

std::optional<int> FlightKindFor(std::string_view subType) {
    // The match is exact, case included.
    if (subType == "sc") return 0;
    if (subType == "hc") return 1;
    if (subType == "dice") return 2;
    return std::nullopt;
}

std::string RewardKindOf(const Model::RewardData* reward) {
    if (!reward) return {};
    std::string kind = reward->SubType.value_or(std::string());
    if (kind.empty()) kind = reward->Type.value_or(std::string());
    return kind;
}

std::string DoneCountText(int done) { return std::to_string(done) + " /"; }

}  // namespace DV::ViewController::TaskRules
