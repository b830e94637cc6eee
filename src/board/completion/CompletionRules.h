#pragma once
// The board end's rules as pure functions: which board is the last one, and the board's progress
// values shown by BoardStatus.

#include <cstdint>
#include <string>
#include <vector>

#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/BoardConfigs.h"

namespace DV::ViewController {

// The board is the last one when its id is the BoardID of the last configuration after a stable sort
// by StageID ascending: the highest StageID, and among equal StageIDs the one listed last.
bool IsLastBoard(const std::string& boardId, const std::vector<Model::Ref<Model::BoardConfig>>& boards);

struct BoardProgress {
    double housingsProgress = 0.0;
    double businessProgress = 0.0;
};

// housings: (sum of levels - n) / (n x max - n) x housingsPercentage, 0 without housings and the
// full weight when the maximum level is 1 or less (every housing is then at its top);
// businesses: owned / count x businessPercentage, 0 without businesses.
BoardProgress ComputeBoardProgress(const std::vector<int32_t>& housingLevels, int32_t maxHousingLevel, int32_t businessCount,
                                   int32_t ownedBusinesses, double housingsPercentage, double businessPercentage);

}  // namespace DV::ViewController
