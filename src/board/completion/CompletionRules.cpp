/*
 * Works out the last board and the board's progress from the values passed in, without reading or
 * keeping any state.
 */
#include "src/board/completion/CompletionRules.h"

#include <algorithm>

namespace DV::ViewController {

bool IsLastBoard(const std::string& boardId, const std::vector<Model::Ref<Model::BoardConfig>>& boards) {
    std::vector<Model::Ref<Model::BoardConfig>> sorted;
    // Null entries are dropped first, since the comparison below reads StageID through each
    // pointer.
    for (const auto& board : boards) {
        if (board) sorted.push_back(board);
    }
    if (sorted.empty()) return false;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->StageID < b->StageID; });
    return sorted.back()->BoardID && *sorted.back()->BoardID == boardId;
}

BoardProgress ComputeBoardProgress(const std::vector<int32_t>& housingLevels, int32_t maxHousingLevel, int32_t businessCount,
                                   int32_t ownedBusinesses, double housingsPercentage, double businessPercentage) {
    BoardProgress progress;
    const double n = static_cast<double>(housingLevels.size());
    if (n > 0) {
        // With a maximum of 1 the division below would be by n x 1 - n = 0.
        if (maxHousingLevel <= 1) {
            progress.housingsProgress = housingsPercentage;
        } else {
            double sum = 0.0;
            for (int32_t level : housingLevels) sum += level;
            // Level 1 counts as no progress. Levels 1, 3 and 5 with a maximum of 5 give (9 - 3) /
            // (15 - 3) = 0.5 of the weight.
            progress.housingsProgress = (sum - n) / (n * maxHousingLevel - n) * housingsPercentage;
        }
    }
    if (businessCount > 0) progress.businessProgress = static_cast<double>(ownedBusinesses) / businessCount * businessPercentage;
    return progress;
}

}  // namespace DV::ViewController
