/*
 * Builds the store's bundle cards from the active bundles that BundleService holds and the stock
 * limits in the item configs, then fits the section's height to the cards left. setData does the
 * full fill, RemoveSpecificBundle and UpdateBundle touch a single bundle after a change, and
 * ReAdjustUISize recomputes the height from the cards present. StoreController's opening routine
 * calls setData first and ReAdjustUISize again once it has moved to the section.
 */
#include "src/store/window/StoreBundles_Controller.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Layout.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/window/StoreController.h"

namespace DV::Store {

using ServerMediation::BundleService;

namespace {

// Null when the config service is not alive, so callers test the item before reading it.
Model::Ref<Model::StoreItemConfig> Item(const std::string& id) {
    return ServerMediation::ConfigMediationService::IsAlive() ? ServerMediation::ConfigMediationService::Instance()->GetStoreItemConfig(id)
                                                              : nullptr;
}

}  // namespace

void StoreBundles_Controller::Start() {
    if (bundleSection) bundleSection->Init();
}

void StoreBundles_Controller::setData() {
    Engine::Debug::Log("[StoreBundles] setData");
    if (!bundleSection) return;
    const auto* bundles = BundleService::IsAlive() ? &BundleService::Instance()->GetAllActiveBundles() : nullptr;
    // The section object is shown when a bundle list exists, even an empty one; the height set in
    // ReAdjustUISize is what collapses an empty section.
    bundleSection->GetGameObject()->SetActive(bundles && bundles->has_value());
    if (!bundles || !bundles->has_value()) {
        bundleSection->EnableDisable_Arrows();
        bundleSection->SpawnedFinished = true;  // nothing to make: the store's scroll need not wait for it
        return;
    }
    // setData can run before Start has made the card pool, so the pool is made here if it is
    // absent.
    if (!bundleSection->pool_Bundles) bundleSection->Init();
    bundleSection->CreateBundleInSection(static_cast<int>((*bundles)->size()));
    int i = 0;
    for (const ServerMediation::BundleData& bundle : **bundles) {
        const auto item = Item(bundle.id);
        // An unknown item or one without view properties gets stock 0, which no purchase count
        // from 0 up can be below, so it gets no card.
        const int maxStock = item && item->viewProperties ? item->viewProperties->maxStock : 0;
        Engine::Debug::Log(fmt::format("BundlePurchase {0} -- MaxStock {1}", bundle.purchaseCount, maxStock));
        // With a stock of 3, a bundle bought twice still gets a card and one bought three times
        // does not.
        if (item && item->active && bundle.purchaseCount < maxStock) {
            // An opening without a section waits in StoreController::OpeningRoutine for this
            // value, so making a card lets it go on to the bundles.
            if (StoreController::IsAlive()) StoreController::Instance()->NewSection = StoreSection::Bundles;
            bundleSection->Generate_BundleStore_Item(bundle);
            bundleSection->CreateDot(i);
            ++i;  // one dot per card shown, so the dots stay in step with the cards
        } else {
            for (const auto& card : bundleSection->activeBundles)
                if (card && card->id == bundle.id) Engine::Debug::Log("Expired? " + card->bundleID);
        }
    }
    bundleSection->SpawnedFinished = true;
    bundleSection->Refresh();
    ReAdjustUISize();
}

void StoreBundles_Controller::RemoveSpecificBundle(const std::string& id) {
    if (bundleSection && BundleService::IsAlive()) {
        if (const auto& bundles = BundleService::Instance()->GetAllActiveBundles())
            for (const ServerMediation::BundleData& bundle : *bundles) {
                if (bundle.id != id) continue;
                const auto item = Item(id);
                // The reverse of setData's stock test: at 3 bought of 3 the card is finished, at 2
                // of 3 it stays.
                if (item && item->active && item->viewProperties && bundle.purchaseCount >= item->viewProperties->maxStock)
                    bundleSection->Finish(id);
                break;
            }
    }
    if (bundleSection) bundleSection->Refresh();
}

void StoreBundles_Controller::UpdateBundle(const std::string& bundleid) {
    if (!bundleSection) return;
    for (const auto& card : bundleSection->activeBundles)
        if (card && card->bundleID == bundleid) {
            // Only the first card with this bundleID is updated.
            card->updateBundle();
            return;
        }
}

void StoreBundles_Controller::ReAdjustUISize() {
    if (!bundleSection) return;
    // Completed cards can still be in the list and do not count: two cards with one completed keep
    // the height at 900, both completed give 0.
    int left = 0;
    for (const auto& card : bundleSection->activeBundles)
        if (card && !card->IsCompleted) ++left;
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(bundleSection->GetTransform())) {
        glm::vec2 size = rect->GetSizeDelta();
        size.y = left > 0 ? kSectionHeight : 0.0f;
        rect->SetSizeDelta(size);
    }
    if (Engine::LayoutElement* element = bundleSection->GetGameObject()->GetComponent<Engine::LayoutElement>())
        element->m_PreferredHeight = left > 0 ? kSectionHeight : 0.0f;
    // A section of height 0 shows nothing of itself, its title included.
    bundleSection->CullSection(left > 0);
    bundleSection->ReActivateDotVisuals();
    if (auto* parent = dynamic_cast<Engine::RectTransform*>(bundleSection->GetTransform()->GetParent()))
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
}

}  // namespace DV::Store
