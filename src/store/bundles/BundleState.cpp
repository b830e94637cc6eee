/*
 * Keeps the list of running bundles in memory and turns it into the stored text and back. Adding,
 * removing and counting a purchase set IsDirty, which BundleService reads to decide on a save and
 * clears while saving.
 */
#include "src/store/bundles/BundleState.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"

namespace DV::ServerMediation {

BundleTrigger ParseBundleTrigger(std::string_view text) {
    return Engine::Json::EnumFromName<BundleTrigger>(text).value_or(BundleTrigger::boardReached);
}

void BundleState::AddBundle(const std::string& id, std::string startDate, std::string endDate) {
    if (!activeBundles) activeBundles.emplace();
    // No check for a duplicate id here: the caller looks the id up first, as Find and RemoveBundle
    // reach only the first match.
    activeBundles->push_back(BundleData{id, std::move(startDate), std::move(endDate), 0});
    IsDirty = true;
    Engine::Debug::Log("[BUNDLE] AddBundle-> " + id);
}

void BundleState::RemoveBundle(const std::string& id) {
    if (activeBundles)
        for (auto it = activeBundles->begin(); it != activeBundles->end(); ++it)
            if (it->id == id) {
                activeBundles->erase(it);
                // The erase invalidates the iterator, so the loop must stop here.
                break;
            }
    IsDirty = true;
    Engine::Debug::Log("[BUNDLE] RemoveBundle-> " + id);
}

void BundleState::PurchaseBundle(const std::string& id) {
    BundleData* bundle = Find(id);
    if (!bundle) return;
    ++bundle->purchaseCount;
    IsDirty = true;
    Engine::Debug::Log(fmt::format("[BUNDLE] PurchaseBundle-> {0} count:{1}", id, bundle->purchaseCount));
}

BundleData* BundleState::Find(std::string_view id) {
    if (activeBundles)
        for (auto& bundle : *activeBundles)
            if (bundle.id == id) return &bundle;
    return nullptr;
}

std::string WriteBundleState(const BundleState& state) { return Engine::Json::Write(state); }

BundleState ReadBundleState(std::string_view text, std::string* error) {
    BundleState state;
    if (text.empty()) return state;
    std::string why;
    if (!Engine::Json::Read(text, state, &why)) {
        if (error) *error = why.empty() ? "not a bundle state" : why;
        // Returns a new state, since the failed read may have filled `state` in part.
        return BundleState{};
    }
    return state;
}

}  // namespace DV::ServerMediation
