#pragma once
// The store's bundle section: the running bundles one at a time in a carousel with previous and next
// arrows and one dot per card. Cards and dots come from pools (6 of each made up front) and are reused.
// Next past the last card wraps to the first; previous stops at the first. A card leaves the carousel
// when its bundle ends (its countdown promise) or sells out; the shown index is then kept inside the
// cards left, and the dots are rebuilt to match them.

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"
#include "src/store/window/StoreUI_Item_Bundle.h"
#include "src/store/window/StoreUI_Section.h"
#include "src/store/window/Store_Dot.h"

class Promise;

namespace DV::Store {

class StoreUI_Section_Bundles : public StoreUI_Section {
public:
    static constexpr Engine::Color kDotGrey{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Engine::Color kDotWhite{1.0f, 1.0f, 1.0f, 1.0f};

    std::vector<Model::RewardData> bundleConfig_rewards;
    std::shared_ptr<TemplatePool<StoreUI_Item_Bundle>> pool_Bundles;
    std::shared_ptr<TemplatePool<Store_Dot>> pool_Dots;
    std::vector<Engine::Ref<StoreUI_Item_Bundle>> activeBundles;
    std::vector<Engine::Ref<StoreUI_Item_Bundle>> enabledBundles;
    std::shared_ptr<Promise> promise;
    Engine::Ref<Engine::Button> GoNextBundle, GoPrevButton;
    Engine::Ref<Store_Dot> dotObj;
    Engine::Ref<Engine::RectTransform> holderDots;
    std::vector<Engine::Ref<Store_Dot>> activeDots;
    int currentBundle = 0;
    int maxBundles = 6;

    void Init();
    void CreateBundleInSection(int totalBundles);
    void Generate_BundleStore_Item(const ServerMediation::BundleData& bundle);
    void CreateDot(int index);
    void ChangeBundle(bool next);
    void EnableDisable_Arrows();
    void Finish(const std::string& id);
    void Refresh();
    void ReActivateDotVisuals();
    void ResetBundlesVisual();
    void Clear();
    std::vector<Engine::Ref<StoreUI_Item_Bundle>>& GetActiveBundles() { return activeBundles; }
    Engine::Transform* ReturnToGoContainer() const { return sectionContainer ? sectionContainer->GetTransform() : nullptr; }
    void OnLanguageHasChanged() override {}
    void OnValueOverlapingChanged() override;
    // The card shown, or null.
    StoreUI_Item_Bundle* CurrentCard() const;

protected:
    // Set up by the controller's start; a section activated before it sets itself up.
    void FirstActivation() override {
        if (!pool_Bundles) Init();
    }

private:
    void RebuildDots();
    bool m_ArrowsWired = false;
};
DV_RECORD(StoreUI_Section_Bundles, prefItem, sectionContainer, goSectionTitle, goContainerItems, GoNextBundle, GoPrevButton, dotObj,
          holderDots, maxBundles)

}  // namespace DV::Store
