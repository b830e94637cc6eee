#pragma once
// One card of the store's bundle carousel: banner, title, subtitle, reward rows, purchases left, a
// countdown to the bundle's end, the discount and the price, and its buy button.
//
// Prices: a phone-store bundle shows the store's price text, and before it the price without the
// discount as "$" + 2 decimals; a game-currency bundle shows its price with the currency icon, the
// button enabled when the wallet covers it, and the price before discount without decimals.
// Reward rows lay out in one row below 4 rewards, a uniform grid for 4 or 5, 4 columns and 2 rows
// from 6.

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/bundles/BundleState.h"
#include "src/store/bundles/RewardsProvider.h"
#include "src/store/window/Bundle_Reward.h"
#include "src/store/window/StoreUI_Item.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/widgets/FlexibleLayoutGroup.h"
#include "src/ui/widgets/TimerProgressBar.h"

namespace DV::Store {

// How a bundle's reward rows are laid out, by their number.
struct BundleRewardLayout {
    FlexibleLayoutGroup::FitType fitType = FlexibleLayoutGroup::FitType::Uniform;
    int columns = 0, rows = 0;  // for the fixed layouts
};
BundleRewardLayout RewardLayoutFor(size_t rewards);

// The price texts of a bundle: the button's text, and the price before the discount.
struct BundlePriceTexts {
    std::string button;
    std::string beforeDiscount;
    bool currencyIcon = false;
};
BundlePriceTexts BundlePrices(Model::StoreItemConfig& item);

class StoreUI_Item_Bundle : public StoreUI_Item {
public:
    Engine::Ref<Engine::TextGraphic> txt_remainingPurchases, txt_Title, txt_subtitle, txt_OfferAmount, txt_DiscountAmount;
    Engine::Ref<Engine::Image> BannerImage;
    Engine::Ref<Engine::Image> currencyIcon;
    Engine::Ref<Engine::GameObject> bundleVisual;
    Engine::Ref<Bundle_Reward> bundleRewardTemplate;
    Engine::Ref<Engine::GameObject> isSpecialOfferVisual;
    Engine::Ref<FlexibleLayoutGroup> rewardsHolder;
    std::vector<std::shared_ptr<Engine::Sprite>> currencySprites;  // hc, sc
    std::string bundleID;
    ServerMediation::bundlesData_ b_Data;
    Engine::Ref<TimerProgressBar> m_progressBar;
    bool itemsSet = false;
    std::vector<Model::RewardData> cachedRD;
    bool IsCompleted = false;
    ServerMediation::BundleData currentBD;
    std::shared_ptr<TemplatePool<Bundle_Reward>> poolBundleRewards;
    int maxRewards = 8;
    std::string id;

    void InjectData_bundleItem(const Model::RefList<Model::RewardData>& rewards, const ServerMediation::BundleData& bundleData);
    void RefreshBundleOffer_rewards();
    void updateBundle() { RefreshBundleOffer_rewards(); }
    void Buy(const std::string& bundleId);
    void OnSuccedBuy(Model::RefList<Model::RewardData> rewards);
    void CreateRewardsPool();
    void ClearPool();
    void TurnOn() { GetGameObject()->SetActive(true); }
    void TurnOff() { GetGameObject()->SetActive(false); }
    void TurnOffItems();
    const std::string& GetID() const { return id; }
    TimerProgressBar* GetProgressBar() const { return m_progressBar.Get(); }
    void OnLanguageChanged() override {}
    // Rows in use.
    int RewardRowsShown() const;

private:
    void SetBuyButton(const Model::StoreItemConfig& item);
};
DV_RECORD(StoreUI_Item_Bundle, animPlayer, btnBuy, imgItem, imgBckgItem, txCost, txItemName, disabler, txt_remainingPurchases, txt_Title,
          txt_subtitle, txt_OfferAmount, txt_DiscountAmount, BannerImage, currencyIcon, bundleVisual, bundleRewardTemplate,
          isSpecialOfferVisual, rewardsHolder, currencySprites, b_Data, m_progressBar, maxRewards)

}  // namespace DV::Store
