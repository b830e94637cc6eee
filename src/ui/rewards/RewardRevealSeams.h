#pragma once
// What the reward reveal's controller uses of pieces built elsewhere: the reveal pop-up itself (the
// briefcase and its cells) and the purchase-in-progress pop-up.

#include <functional>
#include <string>
#include <vector>

#include "src/core/model/SharedRecords.h"

namespace DV::ViewController {

// The reveal pop-up: shows one reward list; reports back once when it has closed. Reclaim is the
// controller's OnReclaim followed by Close.
class IRewardRevealView {
public:
    virtual ~IRewardRevealView() = default;
    virtual void Show(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards,
                      std::function<void()> closed) = 0;
    virtual void Close() = 0;
};

class IPurchaseInProgress {
public:
    virtual ~IPurchaseInProgress() = default;
    virtual void HidePopup() = 0;  // PurchaseInProgressController.HidePopup
};

struct RewardRevealNeighbourSet {
    IRewardRevealView* view = nullptr;
    IPurchaseInProgress* purchase = nullptr;
};

RewardRevealNeighbourSet& RewardRevealNeighbours();

}  // namespace DV::ViewController
