/*
 * Shows a bundle offer with its price, stock and reward rows, and takes it through a purchase.
 * Filling copies the bundle and its rewards, looks up the store item for prices and texts, and
 * draws the reward rows from a pool. Buying blocks input until the bundle service answers, then
 * shows the rewards; closing that pop-up updates the bundle list and the card. The stock shown and
 * the button's state both depend on the purchase count in the stored bundle copy, so that copy
 * must be renewed before either is set.
 */
#include "src/store/window/StoreUI_Item_Bundle.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/Json.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/store/window/StoreController.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::Store {

namespace {

using ServerMediation::BundleService;
using ServerMediation::ConfigMediationService;

// Null when the configuration service is not alive; callers check the result before using it.
Model::Ref<Model::StoreItemConfig> Item(const std::string& id) {
    return ConfigMediationService::IsAlive() ? ConfigMediationService::Instance()->GetStoreItemConfig(id) : nullptr;
}

bool IsPhoneStore(const Model::StoreItemConfig& item) {
    return Engine::Json::EnumFromName<Model::StoreItemPriceType>(Model::TextOrEmpty(item.priceType)) == Model::StoreItemPriceType::iap;
}

// Any price type that is neither this nor the phone store's is treated as soft currency by the
// wallet check and the icon choice.
bool IsHard(const Model::StoreItemConfig& item) { return Model::TextOrEmpty(item.priceType) == "hc"; }

// Reads as 0 while no state is loaded, which keeps bundles priced above 0 in game currency
// disabled.
int64_t Wallet(bool hard) {
    if (!ServerMediation::GameStateService::IsAlive()) return 0;
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    if (!state || !state->CurrencyState) return 0;
    return hard ? state->CurrencyState->HardCurrency : state->CurrencyState->SoftCurrency;
}

// A decimal price text without symbol ("17.91"), read with a "." whatever the locale; 0 when unreadable.
float ParsePrice(const std::string& text) {
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only a failed read gives 0. Reading stops at the first character that does not belong to the
    // number, so text after it does no harm: "17.91 x" still gives 17.91.
    return ec == std::errc() ? value : 0.0f;
}

void SetText(const Engine::Ref<Engine::TextGraphic>& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

// Three rewards share one row, four or five use the uniform fit, and six or more go into four
// columns. A 0 means the caller leaves that setting of the layout group as it is.
BundleRewardLayout RewardLayoutFor(size_t rewards) {
    if (rewards < 4) return {FlexibleLayoutGroup::FitType::FixedRows, 0, 1};
    if (rewards <= 5) return {FlexibleLayoutGroup::FitType::Uniform, 0, 0};
    return {FlexibleLayoutGroup::FitType::FixedColumns, 4, 2};
}

BundlePriceTexts BundlePrices(Model::StoreItemConfig& item) {
    const float discount = item.viewProperties ? item.viewProperties->discount : 0.0f;
    // The two kinds differ in precision and icon: phone-store prices are worked out to two
    // decimals and carry their own symbol, while game-currency prices are whole numbers beside a
    // currency icon. A price of 300 in hard currency gives the button text "300" with the icon on.
    if (IsPhoneStore(item)) {
        const std::string price = item.StrPrice();
        const std::string noSymbol = item.StrCost_noSymbol();
        Engine::Debug::Log("StrPrice: " + price + " no symbol:  " + noSymbol);
        return {price, "$" + Utils::Formulas::GetRealPrice(discount, ParsePrice(noSymbol), 2), false};
    }
    return {std::to_string(item.price), Utils::Formulas::GetRealPrice(discount, static_cast<float>(item.price), 0), true};
}

void StoreUI_Item_Bundle::CreateRewardsPool() {
    // The pool is built once, and not after itemsSet has been raised by a refresh. Without a
    // template or a holder the card simply has no reward rows.
    if (poolBundleRewards || itemsSet || !bundleRewardTemplate || !rewardsHolder) return;
    poolBundleRewards = std::make_shared<TemplatePool<Bundle_Reward>>(bundleRewardTemplate->GetGameObject(), maxRewards,
                                                                      rewardsHolder->GetTransform());
}

void StoreUI_Item_Bundle::ClearPool() {
    if (poolBundleRewards) poolBundleRewards->ReturnAllToPool();
}

int StoreUI_Item_Bundle::RewardRowsShown() const {
    int shown = 0;
    if (poolBundleRewards)
        for (auto& row : poolBundleRewards->getList())
            if (row && row->GetGameObject()->ActiveSelf()) ++shown;
    return shown;
}

void StoreUI_Item_Bundle::InjectData_bundleItem(const Model::RefList<Model::RewardData>& rewards, const ServerMediation::BundleData& bundleData) {
    id = bundleID = bundleData.id;
    // The rewards are copied by value without null entries, so the card does not depend on the
    // caller's list afterwards. The size after this filtering also decides the row layout.
    cachedRD.clear();
    if (rewards)
        for (const auto& reward : *rewards)
            if (reward) cachedRD.push_back(*reward);
    currentBD = bundleData;
    IsCompleted = false;
    const auto item = Item(bundleID);
    Engine::Debug::Log(fmt::format("[BundleStore] InjectData_bundleItem {0}", cachedRD.size()));
    // By this point the ids, rewards and bundle copy are already the new ones, but the labels and
    // the button have not been touched and isInit is not raised.
    if (!item || !item->viewProperties) {
        Engine::Debug::LogError("[BundleStore] no store item " + bundleID + " for the bundle card");
        return;
    }
    const Model::StoreItemViewData& view = *item->viewProperties;

    if (btnBuy) {
        // Old handlers go first, since a refilled card would otherwise start one purchase per
        // filling on a single click.
        btnBuy->onClick.Clear();
        btnBuy->onClick.Add([this] { Buy(bundleID); });
    }
    if (isSpecialOfferVisual) isSpecialOfferVisual->SetActive(view.discount > 0);
    WatchVisibility([this] { if (bundleVisual) bundleVisual->SetActive(true); },
                    [this] { if (bundleVisual) bundleVisual->SetActive(false); });
    if (disabler && StoreController::IsAlive() && StoreController::Instance()->viewport)
        disabler->Init(StoreController::Instance()->viewport.Get());

    // Needs currentBD set above, because the button is enabled from its purchase count.
    SetBuyButton(*item);
    const BundlePriceTexts prices = BundlePrices(*item);
    if (BannerImage)
        if (auto banner = b_Data.GetBanerByID(std::string(Model::TextOrEmpty(view.bannerTag)))) BannerImage->SetSprite(banner);

    // Rows from an earlier filling go back before new ones are picked; otherwise old rewards would
    // stay beside the new. On the first filling there is no pool yet and this does nothing.
    ClearPool();
    CreateRewardsPool();
    if (rewardsHolder) {
        const BundleRewardLayout layout = RewardLayoutFor(cachedRD.size());
        rewardsHolder->SetFitType(layout.fitType);
        if (layout.columns > 0) rewardsHolder->SetColumnsAmount(layout.columns);
        if (layout.rows > 0) rewardsHolder->SetRowsAmount(layout.rows);
    }
    // When Pick gives no row, that reward is left out and the loop goes on.
    if (poolBundleRewards)
        for (const Model::RewardData& reward : cachedRD)
            if (Bundle_Reward* row = poolBundleRewards->Pick()) row->GetData(reward);

    // Shows what is left out of the total: a stock of 3 with 1 purchase reads "2/3" after the
    // localised label.
    SetText(txt_remainingPurchases, Localised("Bundles_Available") + " " + std::to_string(view.maxStock - currentBD.purchaseCount) + "/" +
                                        std::to_string(view.maxStock));
    SetText(txt_DiscountAmount, prices.beforeDiscount);
    if (txt_DiscountAmount) txt_DiscountAmount->GetGameObject()->SetActive(view.discount > 0);
    SetText(txt_Title, Localised(std::string(Model::TextOrEmpty(view.titleKey))));
    SetText(txt_subtitle, Localised(std::string(Model::TextOrEmpty(view.subtitleKey))));
    SetText(txt_OfferAmount, Utils::Formulas::ToPercentageFormat(view.discount));
    isInit = true;
}

void StoreUI_Item_Bundle::SetBuyButton(const Model::StoreItemConfig& constItem) {
    // BundlePrices takes a non-const item. The cast is well defined because both callers here hold
    // the item through a non-const reference.
    Model::StoreItemConfig& item = const_cast<Model::StoreItemConfig&>(constItem);
    // An item without view properties counts as having no stock, so a purchase count of 0 already
    // disables the button.
    const int maxStock = item.viewProperties ? item.viewProperties->maxStock : 0;
    bool enabled = currentBD.purchaseCount < maxStock;
    const BundlePriceTexts prices = BundlePrices(item);
    if (currencyIcon) {
        currencyIcon->GetGameObject()->SetActive(prices.currencyIcon);
        // The first sprite stands for hard currency and the second for soft. If the list is too
        // short, the icon keeps the picture it had.
        const size_t index = IsHard(item) ? 0 : 1;
        if (prices.currencyIcon && index < currencySprites.size()) currencyIcon->SetSprite(currencySprites[index]);
    }
    if (prices.currencyIcon) {
        // Stock and wallet must both allow the purchase, and a balance equal to the price is
        // enough. Phone-store bundles depend on the stock alone.
        enabled = enabled && Wallet(IsHard(item)) >= item.price;
    } else {
        Engine::Debug::Log("[BundlePopup] Store IAP - SetSpecificText " + prices.button + " ");
    }
    if (txCost) txCost->SetText(prices.button);
    CheckButtonDim(enabled);
}

void StoreUI_Item_Bundle::RefreshBundleOffer_rewards() {
    Engine::Debug::Log("[BundleStore] RefreshBundleOffer");
    // Raised before the early return below, so from here on CreateRewardsPool builds no pool even
    // if the store item is missing.
    itemsSet = true;
    const auto item = Item(bundleID);
    if (!item || !item->viewProperties) return;
    // The running bundle brings the current purchase count. If it is no longer running, the card
    // keeps working from its last copy.
    if (const ServerMediation::BundleData* running = BundleService::IsAlive() ? BundleService::Instance()->GetActiveBundle(bundleID) : nullptr)
        currentBD = *running;
    const int maxStock = item->viewProperties->maxStock;
    SetText(txt_remainingPurchases,
            Localised("Bundles_Available") + " " + std::to_string(maxStock - currentBD.purchaseCount) + "/" + std::to_string(maxStock));
    SetBuyButton(*item);
    // Sold-out bundles leave the list. This comes last, so nothing in this method touches the card
    // after the removal.
    if (currentBD.purchaseCount >= maxStock && StoreBundles_Controller::IsAlive())
        StoreBundles_Controller::Instance()->RemoveSpecificBundle(currentBD.id);
}

void StoreUI_Item_Bundle::TurnOffItems() {
    ClearPool();
    IsCompleted = true;
}

void StoreUI_Item_Bundle::Buy(const std::string& bundleId) {
    // Input is blocked before the request goes out, so a second tap cannot start another purchase.
    // Both branches of the callback lift the block, even when the card is gone by then.
    ViewController::ButtonProtectorController::Instance()->Protect();
    // The answer may come after the card is destroyed; the checked reference avoids the call on a
    // dead object that a captured this would allow.
    Engine::Ref<StoreUI_Item_Bundle> self(this);
    BundleService::Instance()->PurchaseBundle(bundleId, [self](Model::RefList<Model::RewardData> rewards) {
        if (self) self->OnSuccedBuy(std::move(rewards));
        else ViewController::ButtonProtectorController::Instance()->Unprotect();
    });
}

void StoreUI_Item_Bundle::OnSuccedBuy(Model::RefList<Model::RewardData> rewards) {
    // Lifted first so that the early return below also gives input back.
    ViewController::ButtonProtectorController::Instance()->Unprotect();
    // Null and empty differ: an empty list counts as a purchase and still goes through the wallet
    // refresh and the pop-up.
    if (!rewards) {
        // Nothing bought: the card and the wallet stay as they were.
        RefreshBundleOffer_rewards();
        return;
    }
    if (ViewController::CurrencyController::IsAlive()) ViewController::CurrencyController::Instance()->Refresh(false, false);
    std::vector<Model::RewardData> shown;
    for (const auto& reward : *rewards)
        if (reward) shown.push_back(*reward);
    Engine::Ref<StoreUI_Item_Bundle> self(this);
    // The id is copied so the closing step can still update the bundle list when the card no
    // longer exists. The list is updated before the card is refreshed.
    const std::string bundle = bundleID;
    auto closed = [self, bundle] {
        if (StoreBundles_Controller::IsAlive()) {
            StoreBundles_Controller::Instance()->setData();
            StoreBundles_Controller::Instance()->RemoveSpecificBundle(bundle);
        }
        if (self) self->RefreshBundleOffer_rewards();
        if (StoreController::IsAlive()) StoreController::Instance()->ClosePopUpsRewards();
    };
    // Without the reward controller there is no pop-up to close, so the closing steps run at once
    // and the list and card are still brought up to date.
    if (ViewController::ObtainRewardsController::IsAlive())
        ViewController::ObtainRewardsController::Instance()->OpenPopUpReward_Gacha(bundle, std::move(shown), closed);
    else
        closed();
}

}  // namespace DV::Store
