#pragma once
// The analytics reports the raid's result pop-up sends; plugged in by the raid wiring, skipped when not.

#include <string>

#include "src/core/model/SharedRecords.h"

namespace DV::ViewController {

class IRaidRewardReport {
public:
    virtual ~IRaidRewardReport() = default;
    // The loot the end of the raid gave ("raidReward").
    virtual void CreateAndSend_VPGameAction(const std::string& actionId, const Model::RefList<Model::RewardData>& rewards) = 0;
    // The doubled loot and what it cost ("moreRaidReward").
    virtual void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costId, int32_t cost,
                                              const Model::RefList<Model::RewardData>& rewards) = 0;
};

}  // namespace DV::ViewController
