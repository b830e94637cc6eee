/*
 * Drives the out-of-dice pop-up from request to purchase. OpenPopup stores the wallet amount and
 * starts a delayed routine that readies the buttons and opens through the PopUp base. Buying then
 * compares that amount with the price set by StoreData, so StoreData has to run first. The
 * animation player's progress decides when the pop-up counts as open or closed.
 */
#include "src/ads/controller/PopUpAds.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/controller/AdsSeams.h"

namespace DV::Ads {

void PopUpAds::Awake() {
    deployPriority = ::DeployPriority::High;
    PopUp::Awake();
}

void PopUpAds::Start() {
    deployPriority = ::DeployPriority::High;
    if (m_FinishedToken == 0) m_FinishedToken = AdsController::Instance()->OnRewardPopUpFinished.Add(this, [this] { Close(); });
    if (buyBtn) buyBtn->onClick.Add(this, [this] { BuyDices(); });
    if (closeBtn) closeBtn->onClick.Add(this, [this] { Close(); });
}

void PopUpAds::OnDestroy() {
    Clean();
    PopUp::OnDestroy();
}

void PopUpAds::Clean() {
    // The token is zeroed even when the controller is gone, so a repeated Clean does nothing.
    if (m_FinishedToken && AdsController::IsAlive()) AdsController::Instance()->OnRewardPopUpFinished.Remove(m_FinishedToken);
    m_FinishedToken = 0;
}

void PopUpAds::StoreData(const Model::StoreItemConfig& storeItemConfig) {
    itemprice = static_cast<int>(storeItemConfig.price);
    if (HCCostTxt) HCCostTxt->SetText(fmt::format("{0}", itemprice));
    // Only the pack's first reward is shown; without one the label reads x0.
    const float dice = storeItemConfig.rewards && !storeItemConfig.rewards->empty() && storeItemConfig.rewards->front()
                           ? storeItemConfig.rewards->front()->Amount
                           : 0.0f;
    if (HCDicesAmount) HCDicesAmount->SetText(fmt::format("x{0}", static_cast<int>(dice)));
}

void PopUpAds::OpenPopup(int currentHc, bool adsAvailable) {
    currentHC = currentHc;
    // A new request cancels one still waiting, so the delay restarts and the pop-up opens once.
    m_Opening.Stop();
    // The routine runs on the pop-up, whose object may have been hidden since the board's start.
    if (!GetGameObject()->ActiveInHierarchy()) GetGameObject()->SetActive(true);
    m_Opening = StartRoutine(Opening(adsAvailable));
}

Engine::Routine PopUpAds::Opening(bool adsAvailable) {
    co_await Engine::Wait::Seconds(1.0);
    if (buyBtn) buyBtn->SetInteractable(true);
    GetGameObject()->SetActive(true);
    // The waiting bar and the disabled free button show exactly when no ad is available.
    ActiveUITimer(!adsAvailable);
    SkipQueueInNextOpen();
    Open();
    if (rewardContainer) rewardContainer->SetActive(true);
    co_await Engine::Wait::Frame();
    if (popupContainer) popupContainer->SetActive(true);
}

void PopUpAds::ActiveUITimer(bool active) {
    if (freebtnDisabled) freebtnDisabled->SetActive(active);
    if (barObject) barObject->SetActive(active);
}

// Compares the amount given at opening, not the live wallet. With a price of 50, holding 40 leads
// to the store and holding 50 buys the pack.
void PopUpAds::BuyDices() {
    Close();
    if (currentHC < itemprice) {
        Engine::Debug::Log("Open Store");
        GoToStore();
        return;
    }
    if (AdsNeighbours().buyDicePack) AdsNeighbours().buyDicePack(packID, "runOutDice");
}

void PopUpAds::GoToStore() {
    if (AdsNeighbours().openStoreAtDices) AdsNeighbours().openStoreAtDices();
}

void PopUpAds::SetTimeInit(int totalTime) {
    if (barTimeProgress) barTimeProgress->SetMaxDuration(totalTime);
}

void PopUpAds::SetProgressBar(int progress) {
    if (barTimeProgress) barTimeProgress->Begin(progress);
}

void PopUpAds::PopInVisuals() {
    if (UIAnimationPlayer* live = animPlayer.Get()) live->PlayForward();
}

void PopUpAds::PopOutVisuals() {
    OnAdDiceClosed.Invoke();
    if (UIAnimationPlayer* live = animPlayer.Get()) live->PlayBackwards();
}

// Closing is allowed only once the opening animation has fully played. Without a player the pop-up
// is both closable and closed.
bool PopUpAds::CanBeClosed() {
    const UIAnimationPlayer* live = animPlayer.Get();
    return !live || live->GetProgress01() == 1.0f;
}

bool PopUpAds::IsClosed() {
    const UIAnimationPlayer* live = animPlayer.Get();
    return !live || live->GetProgress01() == 0.0f;
}

}  // namespace DV::Ads
