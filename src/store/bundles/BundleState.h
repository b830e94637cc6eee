#pragma once
// The timed bundles kept on the device: which bundles run for this player, since when, until when and
// how often each was bought while running. Nothing of it reaches the server.
//
// The text is the plain record form (members in declaration order, no blanks), for example
//   {"activeBundles":[{"id":"b1","startDate":"…","endDate":"…","purchaseCount":0}],"IsDirty":true}
// "IsDirty" is written as it stands before a save clears it, and read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"

namespace DV::ServerMediation {

// What starts a bundle: arriving on a board (parameters: the stage id, the minutes it runs) or a
// configured date range (parameters: its start and end as server date texts).
enum class BundleTrigger : int32_t { boardReached = 0, dateRange = 1 };
DV_ENUM(BundleTrigger, boardReached, dateRange)

// A trigger text that names no trigger counts as boardReached.
BundleTrigger ParseBundleTrigger(std::string_view text);

struct BundleData {
    std::string id;  // the bundle's store item id
    std::string startDate;
    std::string endDate;
    int32_t purchaseCount = 0;
};
DV_RECORD(BundleData, id, startDate, endDate, purchaseCount)

struct BundleState {
    std::optional<std::vector<BundleData>> activeBundles;  // absent in a fresh state
    bool IsDirty = false;

    // Appends a bundle bought 0 times (the list is made when absent).
    void AddBundle(const std::string& id, std::string startDate, std::string endDate);
    // Removes the first running bundle with that id; the state is dirty even when none was found.
    void RemoveBundle(const std::string& id);
    // Counts one purchase of the running bundle with that id; nothing when it is not running.
    void PurchaseBundle(const std::string& id);
    BundleData* Find(std::string_view id);
};
DV_RECORD(BundleState, activeBundles, IsDirty)

// The stored text of a state.
std::string WriteBundleState(const BundleState& state);
// The state of a stored text; a fresh state for an empty text, and for an unreadable one (with *error
// set to why).
BundleState ReadBundleState(std::string_view text, std::string* error = nullptr);

}  // namespace DV::ServerMediation
