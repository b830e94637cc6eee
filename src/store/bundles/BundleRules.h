#pragma once
// The bundles' pure rules: when a bundle has ended, whether a store item's trigger starts a bundle
// now, and which running bundle ends first.

#include <optional>
#include <string>
#include <vector>

#include "src/core/model/DateText.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/bundles/BundleState.h"

namespace DV::ServerMediation {

// Ended when the end date cannot be read or `deviceNow` is at or after it (a text without zone is UTC).
bool BundleHasExpired(const BundleData& bundle, Model::DateTime deviceNow);

// Where the player stands when the triggers are tried.
struct BundleTriggerContext {
    int32_t stageId = 0;        // the current stage
    int32_t turn = 0;           // the current turn; 0 or less on a board where no move was made
    Model::DateTime serverTime{};
};

// The bundle the item's trigger starts now (purchase count 0), or none. A boardReached bundle runs from
// the server time for the configured minutes, its dates in the round-trip UTC form; a dateRange bundle
// runs while the server time lies inside the configured range, with the configured texts as its dates.
std::optional<BundleData> TryStartBundle(const Model::StoreItemConfig& item, const BundleTriggerContext& context);

// The position of the running bundle with the smallest positive time left from `serverTime` (the first
// of equals); none when no bundle has time left.
std::optional<size_t> NearestBundleEnd(const std::vector<BundleData>& bundles, Model::DateTime serverTime);

// The whole seconds a bundle runs (end minus start); 0 when a date cannot be read.
int32_t BundleDurationSeconds(const BundleData& bundle);

}  // namespace DV::ServerMediation
