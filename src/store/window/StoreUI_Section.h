#pragma once
// The store window's sections. Each creates its cards once, when it first becomes active: one card from
// its template per offer of the configuration, filled with a StoreItemData record and the offer's
// authored look, its buy button wired to a purchase command of the store controller; then
// SpawnedFinished is set (the window's scroll waits for it).
//
//   diamonds   active items shown in the store and priced "iap", looks by id; the "store_hc" ad
//              placements' reward cards come first
//   dice       active items shown in the store and priced "hc", looks by position, the name singular
//              below two dice
//   briefcase  the chests shown in the store, looks by id
//   ads        the authored rewards; their cards show as not offered while no ad service exists

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/RectTransform.h"
#include "src/core/model/configs/RewardConfigs.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/window/StoreUI_Item.h"

namespace DV::Store {

class StoreUI_Section : public Engine::Component {
public:
    Engine::Ref<StoreUI_Item> prefItem;    // the card template (inactive)
    Engine::Ref<StoreUI_Item> prefReward;  // the extra reward card template (inactive)
    Engine::Ref<Engine::RectTransform> sectionContainer;
    Engine::Ref<Engine::GameObject> goSectionTitle;
    Engine::Ref<Engine::GameObject> goContainerItems;
    std::vector<ItemVariations> itemVariations;
    std::vector<Engine::Ref<StoreUI_Item>> items;
    std::vector<Engine::Ref<StoreUI_Item>> rewardsItems;
    bool SpawnedFinished = false;

    virtual void OnLanguageHasChanged();
    virtual void OnValueOverlapingChanged();
    // Shows or hides the title and the card container.
    void CullSection(bool active);
    // Every card's button by the wallet (the kinds that are priced in hard currency).
    virtual void CustomRefresh() {}

protected:
    void Start() override;
    // The section's first activation: its cards.
    virtual void FirstActivation() = 0;
    // One card from the template per offer, in order.
    void SpawnItems(size_t count);
    // The first look whose id is `id`; an empty look when none.
    const ItemVariations& VariationById(const std::string& id) const;
    static int RoundedUp(float amount);
    static Engine::RectTransform* Viewport();
    static int HardCurrency();

private:
    ItemVariations m_NoLook;
};

class StoreUI_Section_Diamonds : public StoreUI_Section {
public:
    Model::RefList<Model::StoreItemConfig> itemsConfig;

protected:
    void FirstActivation() override;
};
DV_RECORD(StoreUI_Section_Diamonds, prefItem, prefReward, sectionContainer, goSectionTitle, goContainerItems, itemVariations)

class StoreUI_Section_Dices : public StoreUI_Section {
public:
    Model::RefList<Model::StoreItemConfig> itemsConfig;
    void CustomRefresh() override;

protected:
    void FirstActivation() override;
};
DV_RECORD(StoreUI_Section_Dices, prefItem, prefReward, sectionContainer, goSectionTitle, goContainerItems, itemVariations)

class StoreUI_Section_Briefcase : public StoreUI_Section {
public:
    std::vector<Model::Ref<Model::ChestConfig>> chestConfig;
    void CustomRefresh() override;

protected:
    void FirstActivation() override;
};
DV_RECORD(StoreUI_Section_Briefcase, prefItem, prefReward, sectionContainer, goSectionTitle, goContainerItems, itemVariations)

class StoreUI_Section_Ads : public StoreUI_Section {
public:
    std::vector<ItemAdsVariations> rewards;
    void OnLanguageHasChanged() override {}
    void OnValueOverlapingChanged() override {}

protected:
    void FirstActivation() override;
};
DV_RECORD(StoreUI_Section_Ads, prefItem, prefReward, sectionContainer, goSectionTitle, goContainerItems, itemVariations, rewards)

// The name of the diamonds section's rewarded-ad card.
constexpr const char* STORE_AD_FREE_DIAMONDS = "Store_Ad_FreeDiamonds";

}  // namespace DV::Store
