/*
 * Presents one bundle for sale, with its price, stock, countdown and rewards, and reports a
 * purchase through OnBuy. One pop-up can serve many bundles in turn, so InjectData returns the old
 * reward rows before it fills in the new item, and stores the id that Buy later sends.
 * PopInVisuals and PopOutVisuals run the animation and set isOpen, while CanBeClosed and IsClosed
 * read the animation's progress.
 */
#include "src/store/shortcuts/BundlePopUp.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "src/core/foundation/Promise.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/localization/LanguageService.h"
#include "src/store/window/StoreUI_Item_Bundle.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::Store {

namespace {

std::string Localised(const std::string& key) {
    if (key.empty()) return {};
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

int64_t Wallet(bool hard) {
    // An unknown wallet reads as 0, so a positive game-currency price counts as not affordable.
    if (!ServerMediation::GameStateService::IsAlive()) return 0;
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    if (!state || !state->CurrencyState) return 0;
    return hard ? state->CurrencyState->HardCurrency : state->CurrencyState->SoftCurrency;
}

void SetText(const Engine::Ref<Engine::TextGraphic>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void PlaySfx(QRV::Audio::P_SfxID id) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id, 1.0f);
}

}  // namespace

void BundlePopUp::Start() {
    // Keeps a second call from adding the handlers again, which would make one tap buy twice.
    if (m_Wired) return;
    m_Wired = true;
    if (closeBtn) closeBtn->onClick.Add(this, [this] { ClosePopUp(); });
    if (buyBtn && buyBtn->button) buyBtn->button->onClick.Add(this, [this] { Buy(); });
}

void BundlePopUp::CreatePool() {
    // The first call with a template and a container makes the pool; later calls, as from
    // InjectData, change nothing.
    if (poolBundleRewards || !rewardTemplate || !container) return;
    poolBundleRewards = std::make_shared<TemplatePool<Bundle_Reward>>(rewardTemplate->GetGameObject(), maxRewards, container->GetTransform());
}

void BundlePopUp::Clear() {
    if (poolBundleRewards) poolBundleRewards->ReturnAllToPool();
}

int BundlePopUp::RewardRowsShown() const {
    int shown = 0;
    if (poolBundleRewards)
        for (auto& row : poolBundleRewards->getList())
            if (row && row->GetGameObject()->ActiveSelf()) ++shown;
    return shown;
}

void BundlePopUp::SetPrice(Model::StoreItemConfig& data) {
    const BundlePriceTexts prices = BundlePrices(data);
    if (buyBtn) {
        if (buyBtn->iconCurrentType) buyBtn->iconCurrentType->GetGameObject()->SetActive(prices.currencyIcon);
        if (prices.currencyIcon) {
            buyBtn->SetAmount(data.price, false);
            const bool hard = Model::TextOrEmpty(data.priceType) == "hc";
            // The exact price is enough: for a price of 50, a wallet of 50 enables the button and
            // 49 does not.
            buyBtn->EnableButton(Wallet(hard) >= data.price);
        } else {
            // Other price kinds show their prepared text, and the button is enabled because the
            // game wallet has no part in them.
            buyBtn->SetSpecificText(prices.button);
            buyBtn->EnableButton(true);
        }
        // "iap" names no price kind of game currency: it reads as an ad.
        const Model::PriceType kind =
            Engine::Json::EnumFromName<Model::PriceType>(Model::TextOrEmpty(data.priceType)).value_or(Model::PriceType::ad);
        // The first entry of the kind wins; with no match the icon stays as it was.
        for (const currencySprites& entry : currencies)
            if (entry.type == kind) {
                buyBtn->SetIconCurrency(entry.sprite);
                break;
            }
    }
    SetText(initialPrice, prices.beforeDiscount);
}

void BundlePopUp::InjectData(Model::StoreItemConfig& data, int purchaseCount, const std::shared_ptr<Promise>& promise, int maxTime) {
    // The pool must exist before rows are picked, and the previous bundle's rows must go back
    // first or they would stay among the new ones.
    CreatePool();
    Clear();
    bundleId = std::string(Model::TextOrEmpty(data.id));
    // Takes the place of missing view properties, so the lines below need no null tests. It is a
    // local of the method because `view` may refer to it until the end.
    const Model::StoreItemViewData empty;
    const Model::StoreItemViewData& view = data.viewProperties ? *data.viewProperties : empty;
    SetText(title, Localised(std::string(Model::TextOrEmpty(view.titleKey))));
    SetText(subtitle, Localised(std::string(Model::TextOrEmpty(view.subtitleKey))));
    SetPrice(data);
    if (popupImg)
        if (auto sprite = bundlesData_info.GetPopUpByID(std::string(Model::TextOrEmpty(view.popupTag)))) popupImg->SetSprite(sprite);
    SetText(offer_discount, Utils::Formulas::ToPercentageFormat(view.discount));
    if (offerSection) offerSection->SetActive(view.specialOffer);
    // Purchases left out of the total: 5 in stock with 2 bought reads "3 / 5".
    SetText(availableText, fmt::format("{0} / {1}", view.maxStock - purchaseCount, view.maxStock));

    if (RemainigTime) {
        RemainigTime->SetMaxDuration(maxTime);
        // The time left is looked up by bundle id; the `promise` argument serves only to check
        // that a countdown exists. maxTime sets the full length of the bar.
        const double left = Promise::GetStatus(bundleId);
        if (!promise || left < 0) Engine::Debug::LogError("Promise for " + bundleId + " was not found! ");
        RemainigTime->SetDuration(static_cast<int>(std::max(0.0, std::floor(left))), false, true);
    }

    size_t rewards = 0;
    if (data.rewards && poolBundleRewards)
        for (const auto& reward : *data.rewards)
            if (reward) {
                if (Bundle_Reward* row = poolBundleRewards->Pick()) row->GetData(*reward);
                // Counts the reward even if the pool gave no row, so the layout follows the number
                // of rewards and not of rows.
                ++rewards;
            }
    if (container) {
        const BundleRewardLayout layout = RewardLayoutFor(rewards);
        container->SetFitType(layout.fitType);
        // A count of 0 means the layout does not fix that side, and the container keeps its
        // setting.
        if (layout.columns > 0) container->SetColumnsAmount(layout.columns);
        if (layout.rows > 0) container->SetRowsAmount(layout.rows);
    }
}

void BundlePopUp::ClosePopUp() {
    PlaySfx(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_OUT);
    Close();
    OnPopUpClosed.Invoke();
}

void BundlePopUp::Buy() {
    // Blocks a second tap while the pop-up is closing.
    if (buyBtn && buyBtn->button) buyBtn->button->SetInteractable(false);
    // Closing comes before OnBuy because the purchase answer leads to SetData_Shorcuts, which
    // leaves the cards alone while isOpen is set.
    ClosePopUp();
    OnBuy.Invoke(bundleId);
}

void BundlePopUp::PopInVisuals() {
    if (UIAnimationPlayer* live = animPlayer.Get()) live->PlayForward();
    // Set as the animation starts, not when it ends, so the pop-up counts as open while still
    // moving in.
    isOpen = true;
}

void BundlePopUp::PopOutVisuals() {
    if (UIAnimationPlayer* live = animPlayer.Get()) live->PlayBackwards();
    isOpen = false;
}

bool BundlePopUp::CanBeClosed() {
    const UIAnimationPlayer* live = animPlayer.Get();
    // Closing waits for the opening animation to finish: at progress 0.5 the pop-up is neither
    // closable nor closed. Without a player it can be closed at once.
    return !live || live->GetProgress01() == 1.0f;
}

bool BundlePopUp::IsClosed() {
    const UIAnimationPlayer* live = animPlayer.Get();
    // Without a player there is no animation to wait for, so this is true even while isOpen is
    // set; callers that need both must test both.
    return !live || live->GetProgress01() == 0.0f;
}

}  // namespace DV::Store
