/*
 * Shows one premium pass item and carries its purchase to EventService. FillData must run before
 * the pop-up is shown, because PopInVisuals hands the stored promise to the timer. Buying and
 * closing both end in CloseAndReport, which stops the timer, closes and runs the caller's
 * callback.
 */
#include "src/events/window/EventPurchasePremiumPopUp.h"

#include "src/events/service/EventService.h"
#include "src/events/window/EventsUI.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::ViewController {

void EventPurchasePremiumPopUp::Start() {
    if (m_Wired) return;
    m_Wired = true;
    if (btnBuy) btnBuy->onClick.Add(this, [this] { OnBuy(); });
    if (closeBtn) closeBtn->onClick.Add(this, [this] { CloseAndReport(); });
}

void EventPurchasePremiumPopUp::PopInVisuals() {
    AnimatedPopUp::PopInVisuals();
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::RAID_ENDED_POPUP);
    // OnBuy leaves the button disabled, so each showing enables it again.
    if (btnBuy) btnBuy->SetInteractable(true);
    m_Buying = false;
    // The countdown runs while the pop-up shows.
    if (timer) timer->InjectData(m_Promise, EventsUI::Localised(KEY_ENDS_IN));
}

void EventPurchasePremiumPopUp::FillData(Model::StoreItemConfig& item, std::shared_ptr<Promise> promise,
                                         std::function<void()> premiumCallback) {
    OnPremiumAcquired = std::move(premiumCallback);
    cachedItemId = std::string(Model::TextOrEmpty(item.id));
    const std::string priceType(Model::TextOrEmpty(item.priceType));
    iapMode = priceType == "iap";
    m_Promise = std::move(promise);
    if (imgCurrency) imgCurrency->GetGameObject()->SetActive(!iapMode);
    if (item.viewProperties) {
        if (txtEventTitle) txtEventTitle->SetText(EventsUI::Localised(std::string(Model::TextOrEmpty(item.viewProperties->titleKey))));
        if (txtFlavorText) txtFlavorText->SetText(EventsUI::Localised(std::string(Model::TextOrEmpty(item.viewProperties->subtitleKey))));
    }
    if (iapMode) {
        if (txtPrice) txtPrice->SetText(item.StrPrice());
        return;
    }
    if (txtPrice) txtPrice->SetText(std::to_string(item.price));
    if (imgCurrency) {
        std::shared_ptr<Engine::Sprite> icon;
        // The search does not stop at a match, so the last sprite of a repeated type wins; without
        // a match the image gets a null sprite.
        for (const auto& currency : currencies)
            if (currency.type == priceType) icon = currency.sprite;
        imgCurrency->SetSprite(icon);
    }
}

void EventPurchasePremiumPopUp::OnBuy() {
    // Ignores further presses while a purchase is pending, and a pop-up whose item has no id.
    if (m_Buying || cachedItemId.empty()) return;
    m_Buying = true;
    if (btnBuy) btnBuy->SetInteractable(false);
    Engine::Ref<EventPurchasePremiumPopUp> self(this);
    ServerMediation::EventService::Instance()->PurchasePremiumMode(cachedItemId, [self](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
        if (answer && CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
        // The pop-up may be gone when the answer comes, so it is reached through the reference and
        // tested. A null answer closes it as well.
        if (EventPurchasePremiumPopUp* popup = self.Get()) popup->CloseAndReport();
    });
}

void EventPurchasePremiumPopUp::CloseAndReport() {
    m_Buying = false;
    if (timer) timer->Stop();
    Close();
    // The callback is copied first, so it may call FillData, which replaces OnPremiumAcquired,
    // while it is still running.
    if (auto done = OnPremiumAcquired) done();
}

}  // namespace DV::ViewController
