#pragma once
// What the new-capo presentation uses of pieces built elsewhere, as narrow interfaces plugged through
// CapoUnlockNeighbours(). Absent: no analytics are sent, the capo fetcher counts as ready, and no
// reward reveal counts as showing.

#include <string>

namespace DV::ViewController {

class ICapoUnlockAnalytics {
public:
    virtual ~ICapoUnlockAnalytics() = default;
    // AnalyticsMediationService.Event_CapoUnlocked
    virtual void Event_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source) = 0;
};

class ICapoFetch {
public:
    virtual ~ICapoFetch() = default;
    virtual bool ready() const = 0;  // CapoFetchController.ready
};

class IRewardRevealState {
public:
    virtual ~IRewardRevealState() = default;
    virtual bool DisplayingRewardShard() const = 0;  // ObtainRewardsController
};

struct CapoUnlockNeighbourSet {
    ICapoUnlockAnalytics* analytics = nullptr;
    ICapoFetch* fetch = nullptr;
    IRewardRevealState* rewards = nullptr;
};

CapoUnlockNeighbourSet& CapoUnlockNeighbours();

}  // namespace DV::ViewController
