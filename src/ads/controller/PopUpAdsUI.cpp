/*
 * Drives the out-of-dice pop-up from the player's dice and the dice ad's stock. An empty stock
 * starts a promise that waits for the ad's next date. Its expiry raises OnAdAvailable and switches
 * the pop-up's timer off, while closing the pop-up or destroying the component cancels it.
 */
#include "src/ads/controller/PopUpAdsUI.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/model/DateText.h"

namespace DV::Ads {

void PopUpAdsUI::Start() {
    if (popUp && !m_Subscribed) {
        popUp->OnAdDiceClosed.Add(this, [this] { CancelPromise(); });
        m_Subscribed = true;
    }
}

void PopUpAdsUI::OnDestroy() { CancelPromise(); }

bool PopUpAdsUI::isPopUpAdsOpen() const {
    PopUpAds* live = popUp.Get();
    // A pop-up that is still opening counts as open, whatever IsClosed says at that moment.
    return live && (live->IsOpening() || !live->IsClosed());
}

int PopUpAdsUI::WaitingSeconds(const std::string& nextAvailableOn) {
    const auto due = Model::ReadDateText(nextAvailableOn, Model::ZonelessDate::Utc);
    if (!due) return 0;
    const double left = Model::SecondsBetween(Model::DateNow(), *due);
    // Rounds up, so 59.2 seconds left gives 60 and a last fraction still counts as 1; -3 gives 0.
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

void PopUpAdsUI::OpenPopUp(int /*threshold*/, int diceAmount, int stock, int currentHc, bool isAdAvailable,
                           const std::string& nextAvailableOn) {
    if (stock == 0 && popUp) {
        // The whole time left, in seconds, on both sides in UTC.
        const int seconds = WaitingSeconds(nextAvailableOn);
        popUp->SetTimeInit(seconds);
        // One promise per key: while one is found, another call starts no second one and only sets
        // the timer and bar again.
        if (!Promise::Find(PROMISE_KEY)) {
            promise = std::make_shared<Promise>(Model::PromiseType::adBoardDice, PROMISE_KEY, nextAvailableOn,
                                                [life = Engine::Ref<PopUpAdsUI>(this)](const std::string&) {
                                                    if (PopUpAdsUI* ui = life.Get()) ui->OnExpirePromise();
                                                });
            Promise::RunPromise(PROMISE_KEY, promise);
        }
        popUp->SetProgressBar(seconds);
    }
    if (diceAmount <= 0 && popUp) popUp->OpenPopup(currentHc, isAdAvailable && stock != 0);
}

void PopUpAdsUI::OnExpirePromise() {
    Engine::Debug::Log("*-*- PROMISE EXPIRED");
    // Dropped before the event, so a listener that leads to CancelPromise finds nothing left to
    // cancel.
    promise.reset();
    OnAdAvailable.Invoke();
    if (popUp) popUp->ActiveUITimer(false);
}

void PopUpAdsUI::CancelPromise() {
    if (promise) promise->CancelPromise();
    promise.reset();
}

void PopUpAdsUI::ForceToShowPopup() {
    if (popUp) popUp->GetGameObject()->SetActive(true);
}

void PopUpAdsUI::ForceToHidePopup() {
    if (popUp && !isPopUpAdsOpen()) popUp->GetGameObject()->SetActive(false);
}

void PopUpAdsUI::InjectData(const Model::StoreItemConfig& storeItemConfig) {
    if (popUp) popUp->StoreData(storeItemConfig);
}

void PopUpAdsUI::ShowAllSmall_Buttons(bool enable) {
    if (hcButton) hcButton->SetActive(enable);
    if (freeCardButton) freeCardButton->SetActive(enable);
}

// The flag goes straight to SetActive, here and in HideAdFreeCard_Button: true shows the button,
// false hides it.
void PopUpAdsUI::HideAdHC_Button(bool enable) {
    if (hcButton) hcButton->SetActive(enable);
}

void PopUpAdsUI::HideAdFreeCard_Button(bool enable) {
    if (freeCardButton) freeCardButton->SetActive(enable);
}

}  // namespace DV::Ads
