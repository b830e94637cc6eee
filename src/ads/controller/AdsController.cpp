/*
 * Runs the rewarded-ad flow for the four placements and keeps input blocked along the way. A show
 * call checks stock, blocks input and plays the video. OnPlacementRewarded then asks the ad
 * service to consume the reward, and Present shows the outcome, notifies the subscribed buttons
 * and releases the block. The same controller drives start-up readiness, button cooldowns,
 * extra-feature ads, interstitials and the out-of-dice pop-up. CustomStart wires the event
 * subscriptions, and Clean removes the game-state and dice-zero ones before the next CustomStart.
 * Callbacks that may outlive the controller hold it through a Ref and test it before use.
 */
#include "src/ads/controller/AdsController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "platform/routines/Wait.h"
#include "src/ads/controller/AdsSeams.h"
#include "src/ads/controller/PopUpAdsUI.h"
#include "src/ads/mediation/AdMediationService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::Ads {

using ServerMediation::AdMediationService;
using ServerMediation::ConfigMediationService;
using ServerMediation::GameStateService;

// One set shared by all callers, built on the first call. It is returned by reference so that the
// wiring can fill in its functions.
AdsNeighbourSet& AdsNeighbours() {
    static AdsNeighbourSet neighbours;
    return neighbours;
}

void ProtectInput() { ViewController::ButtonProtectorController::Instance()->Protect(); }
// Releases often arrive from late ad or reward callbacks, so the protector is tested for being
// alive first; ProtectInput makes no such test.
void UnprotectInput() {
    if (ViewController::ButtonProtectorController::IsAlive()) ViewController::ButtonProtectorController::Instance()->Unprotect();
}
bool InputProtected() {
    return ViewController::ButtonProtectorController::IsAlive() && ViewController::ButtonProtectorController::Instance()->isProtecting();
}

namespace {

struct PlacementLook {
    Model::AdControlIds id;
    TypeReward reward;
    AdLocation location;
};

// Ties each placement to its reward kind and to the location written into the ad info. The first
// row doubles as the fallback of LookOf.
constexpr PlacementLook kPlacements[] = {
    {Model::AdControlIds::board_dice, TypeReward::Dices, AdLocation::DiceRoll},
    {Model::AdControlIds::store_hc, TypeReward::StoreHc, AdLocation::Store},
    {Model::AdControlIds::board_free_card, TypeReward::Card, AdLocation::Board},
    {Model::AdControlIds::board_hc, TypeReward::BoardHc, AdLocation::Board},
};

const PlacementLook& LookOf(Model::AdControlIds id) {
    for (const auto& look : kPlacements)
        if (look.id == id) return look;
    // An id without a row gets the board_dice entry, so the returned reference is valid for any
    // id.
    return kPlacements[0];
}

std::string NameOf(Model::AdControlIds id) { return std::string(Engine::Json::EnumToName(id)); }

// Only the first reward counts. A null list, an empty list or a null first entry gives 0.
float FirstAmount(const Model::RefList<Model::RewardData>& rewards) {
    return rewards && !rewards->empty() && rewards->front() ? rewards->front()->Amount : 0.0f;
}

std::string FirstSubType(const Model::RefList<Model::RewardData>& rewards) {
    return rewards && !rewards->empty() && rewards->front() ? std::string(Model::TextOrEmpty(rewards->front()->SubType)) : std::string();
}

// Each half is skipped on its own when its singleton is gone, so the wallet still refreshes
// without the particle flight.
void DiamondFlightAndWallet() {
    if (::MasterParticleAttractor::IsAlive())
        ::MasterParticleAttractor::Instance()->OnPlayParticles.Invoke(::MasterParticleAttractor::Diamonds);
    if (ViewController::CurrencyController::IsAlive()) ViewController::CurrencyController::Instance()->Refresh();
}

}  // namespace

// Configurations are matched by text: the enum value is turned into its name and compared with the
// record's id. Null also covers a config service that is gone or has no list, so callers must test
// the result.
Model::Ref<Model::AdControlConfig> FindAdControlConfig(Model::AdControlIds id) {
    if (!ConfigMediationService::IsAlive()) return nullptr;
    const auto& all = ConfigMediationService::Instance()->AdControlConfig();
    if (!all) return nullptr;
    const std::string name = NameOf(id);
    for (const auto& config : *all)
        if (config && Model::TextEquals(config->id, name)) return config;
    return nullptr;
}

// A token of 0 means "not subscribed", so calling this again does not add a second handler. The
// readiness routine is stopped and restarted each time, with IsReady back to false until it
// finishes.
void AdsController::CustomStart() {
    if (GameStateService::IsAlive() && m_StateChangedToken == 0)
        m_StateChangedToken = GameStateService::Instance()->Container()->OnGameStateChanged.Add(this, [this] { OnRefreshState.Invoke(); });
    IsReady = false;
    if (popUpAdsUI) popUpAdsUI->ForceToShowPopup();
    m_Readiness.Stop();
    m_Readiness = StartRoutine(ReadinessRoutine());
    ReadDicePlacement();
    if (popUpAdsUI) {
        // Without the pack's configuration the pop-up keeps whatever price and amount it had;
        // start-up goes on with a warning.
        if (const Model::StoreItemConfig* pack = ConfigMediationService::Instance()->GetStoreItemConfig(ServerMediation::ConfigId(packID)).get())
            popUpAdsUI->InjectData(*pack);
        else
            Engine::Debug::LogWarning(fmt::format("[ADS] the dice pack {0} is not in the configuration", packID));
    }
    // Running out of dice opens the pop-up. The source must have been set through
    // SetDiceZeroSource before this call, or nothing is subscribed.
    if (m_DiceZeroSource && m_DiceZeroToken == 0) m_DiceZeroToken = m_DiceZeroSource->Add(this, [this] { ShowAdDices(); });
    if (popUpAdsUI && m_AdAvailableToken == 0)
        m_AdAvailableToken = popUpAdsUI->OnAdAvailable.Add(this, [this] { OnAdDiceAvailable.Invoke(); });
}

// Zeroing the tokens lets the next CustomStart subscribe again, even when the state service has
// already gone and there was nothing to remove. The pop-up's availability subscription is kept,
// and its non-zero token stops CustomStart from adding it twice.
void AdsController::Clean() {
    if (m_DiceZeroSource && m_DiceZeroToken) m_DiceZeroSource->Remove(m_DiceZeroToken);
    m_DiceZeroToken = 0;
    if (m_StateChangedToken && GameStateService::IsAlive()) GameStateService::Instance()->Container()->OnGameStateChanged.Remove(m_StateChangedToken);
    m_StateChangedToken = 0;
}

bool AdsController::isAdsPopUpOpen() const { return popUpAdsUI && popUpAdsUI->isPopUpAdsOpen(); }

// Waits at least one frame, then until both the configuration and the ad service are ready.
// IsReady is set before OnAdsInitialized fires, so listeners already see it as true. The pop-up
// forced visible in CustomStart is hidden just before that.
Engine::Routine AdsController::ReadinessRoutine() {
    co_await Engine::Wait::Frame();
    co_await Engine::Wait::Until([] {
        return ConfigMediationService::Instance()->IsReady() && AdMediationService::Instance()->IsReady();
    });
    IsReady = true;
    if (popUpAdsUI) popUpAdsUI->ForceToHidePopup();
    OnAdsInitialized.Invoke();
}

void AdsController::SuscribeButton(AdButtonComponent* adButton) { buttonsList.emplace_back(adButton); }

void AdsController::UnsubscribeButton(AdButtonComponent* adButton) {
    // Handles whose button has already been destroyed are swept out in the same pass.
    std::erase_if(buttonsList, [adButton](const Engine::Ref<AdButtonComponent>& kept) { return !kept || kept.Get() == adButton; });
}

void AdsController::NotifyClaimed(TypeReward reward) {
    // A copy: a button may leave the list while it is notified.
    const auto buttons = buttonsList;
    // Every live button is told, whatever reward it shows; destroyed ones are skipped through
    // their handle.
    for (const auto& button : buttons)
        if (AdButtonComponent* live = button.Get()) live->OnClaimed(reward);
}

// The finished event follows the request even if no ad was shown, for instance with a stock of 0,
// so the pop-up listening to it closes in that case too.
void AdsController::ShowRewardDices() {
    ShowPlacementAd(Model::AdControlIds::board_dice);
    OnRewardPopUpFinished.Invoke();
}
void AdsController::ShowRewardStoreHardCurrency() { ShowPlacementAd(Model::AdControlIds::store_hc); }
void AdsController::ShowRewardBoardHardCurrency() { ShowPlacementAd(Model::AdControlIds::board_hc); }
void AdsController::ShowRewardBoardFreeCard() { ShowPlacementAd(Model::AdControlIds::board_free_card); }

// Both refusals come before ProtectInput, so an early return leaves no block behind. A failed ad
// releases the block at once, while a rewarded one keeps it until Present.
void AdsController::ShowPlacementAd(Model::AdControlIds id) {
    AdMediationService* service = AdMediationService::Instance();
    const Model::AdControlState* state = service->GetAdControlState(id);
    if (!state) {
        Engine::Debug::LogWarning(fmt::format("[ADS] the placement {0} is not in the player's ad states; no ad is shown", NameOf(id)));
        return;
    }
    if (state->stock < 1) return;
    ProtectInput();
    Engine::Ref<AdsController> self(this);
    service->ShowRewardedAd(
        [self, id](const AdInfo& info) {
            if (AdsController* controller = self.Get()) controller->OnPlacementRewarded(id, info);
        },
        [](const AdError*) { UnprotectInput(); });
}

// The info is taken by value so that location and type can be filled in. Dice impressions are left
// for Present, after the reward's answer; the other placements report here, so each ad is reported
// once.
void AdsController::OnPlacementRewarded(Model::AdControlIds id, AdInfo info) {
    info.location = std::string(Engine::Json::EnumToName(LookOf(id).location));
    info.type = std::string(Engine::Json::EnumToName(AdType::RewardedVideo));
    if (id != Model::AdControlIds::board_dice && AdsNeighbours().adImpression) AdsNeighbours().adImpression(info);
    Engine::Ref<AdsController> self(this);
    AdMediationService::Instance()->ConsumeAdControlReward(NameOf(id), [self, id, info](const Model::RefList<Model::RewardData>& rewards) {
        // With the controller gone nobody would present the reward, so the block is released here
        // instead.
        if (AdsController* controller = self.Get()) controller->Present(id, info, rewards);
        else UnprotectInput();
    });
}

// Every branch ends the input block taken in ShowPlacementAd. Claims are notified at once for
// dice, but through `done` for the other rewards, which is handed to a reward pop-up when one is
// available and called directly otherwise.
void AdsController::Present(Model::AdControlIds id, const AdInfo& info, const Model::RefList<Model::RewardData>& rewards) {
    Engine::Ref<AdsController> self(this);
    switch (id) {
        case Model::AdControlIds::board_dice: {
            if (AdsNeighbours().adImpression) AdsNeighbours().adImpression(info);
            NotifyClaimed(TypeReward::Dices);
            if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->StopSFX(QRV::Audio::P_SfxID::INTRO_DICE_APPEAR);
            if (::MasterParticleAttractor::IsAlive())
                ::MasterParticleAttractor::Instance()->PlayParticles(::MasterParticleAttractor::Dice, glm::vec3(0));
            OnRefreshClaimed.Invoke();
            UnprotectInput();
            break;
        }
        case Model::AdControlIds::store_hc: {
            // Holds the controller weakly because the pop-up may close after the controller has
            // gone; the notification and refresh are then dropped.
            auto done = [self] {
                AdsController* controller = self.Get();
                if (!controller) return;
                controller->NotifyClaimed(TypeReward::StoreHc);
                if (AdsNeighbours().refreshStoreButtons) AdsNeighbours().refreshStoreButtons();
                DiamondFlightAndWallet();
            };
            if (AdsNeighbours().storeDiamondsReward) AdsNeighbours().storeDiamondsReward(FirstAmount(rewards), done);
            UnprotectInput();
            if (AdsNeighbours().vpAdReward) AdsNeighbours().vpAdReward("storeHC", info.location, rewards);
            // With a reward pop-up wired, `done` already belongs to it. Calling it here as well
            // would notify the claim twice.
            if (!AdsNeighbours().storeDiamondsReward) done();
            break;
        }
        case Model::AdControlIds::board_hc: {
            auto done = [self] {
                AdsController* controller = self.Get();
                if (!controller) return;
                controller->NotifyClaimed(TypeReward::BoardHc);
                DiamondFlightAndWallet();
            };
            // The amount is cut to a whole number before it is shown: 2.9 becomes 2.
            if (ViewController::ObtainRewardsController::IsAlive())
                ViewController::ObtainRewardsController::Instance()->OpenPopUpReward_Diamonds(static_cast<float>(static_cast<int>(FirstAmount(rewards))), done);
            else
                done();
            UnprotectInput();
            break;
        }
        case Model::AdControlIds::board_free_card: {
            auto done = [self] {
                AdsController* controller = self.Get();
                if (!controller) return;
                controller->NotifyClaimed(TypeReward::Card);
                if (AdsNeighbours().refreshHandCards) AdsNeighbours().refreshHandCards();
            };
            if (ViewController::ObtainRewardsController::IsAlive())
                ViewController::ObtainRewardsController::Instance()->OpenPopUpReward_Card(FirstAmount(rewards), FirstSubType(rewards), done);
            else
                done();
            UnprotectInput();
            break;
        }
        // A placement without a presentation must still release the input block.
        default: UnprotectInput(); break;
    }
}

// Read again before each use, because the state pointer belongs to the ad service's list and is
// not kept alive by this class.
void AdsController::ReadDicePlacement() {
    adControlIds = Model::AdControlIds::board_dice;
    adControlConfig = FindAdControlConfig(adControlIds);
    adControlState = AdMediationService::Instance()->GetAdControlState(adControlIds);
}

// A missing placement does not stop the pop-up: it opens with stock 0, no ad available and an
// empty next date, leaving the purchase as the way on. Dice and currency likewise fall back to 0
// without a game state.
void AdsController::ShowAdDices() {
    ReadDicePlacement();
    if (!popUpAdsUI) return;
    if (!adControlConfig || !adControlState) {
        Engine::Debug::LogWarning("[ADS] the dice placement is missing; the out-of-dice pop-up offers no ad");
    }
    const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    const int dice = game ? static_cast<int>(game->DiceAmount) : 0;
    const int hc = game && game->CurrencyState ? static_cast<int>(game->CurrencyState->HardCurrency) : 0;
    const int stock = adControlState ? adControlState->stock : 0;
    const bool available = adControlConfig && adControlState && adControlState->dailyAmountUsed <= adControlConfig->maxPerDay;
    const std::string nextAvailableOn = adControlState ? std::string(Model::TextOrEmpty(adControlState->nextAvailableOn)) : std::string();
    popUpAdsUI->OpenPopUp(0, dice, stock, hc, available, nextAvailableOn);
}

bool AdsController::IsRewardedVideoAvailable() const {
    return AdMediationService::Instance()->IsRewardedVideoAvailable();
}

void AdsController::ShowExtraFeatureReward(const std::string& id, std::function<void(AdInfo&)> callback) {
    const Model::ExtraFeatureState* state = ServerMediation::ExtraFeatureService::Instance()->GetExtraFeatureStateByID(id);
    if (!state) {
        Engine::Debug::LogWarning(fmt::format("[ADS] the extra feature {0} is not in the player's states; no ad is shown", id));
        return;
    }
    if (state->stock <= 0) return;
    // The caller may already have blocked input, in which case no second block is added.
    if (!InputProtected()) ProtectInput();
    AdMediationService::Instance()->ShowRewardedAd(
        [callback = std::move(callback)](const AdInfo& info) {
            // The service hands out a const info, while the callback may change what it receives,
            // so it gets its own copy.
            AdInfo copy = info;
            if (callback) callback(copy);
        },
        [](const AdError*) { UnprotectInput(); });
}

// The enabled check comes before the block, and both success and failure release it.
void AdsController::ShowInterstitialVideoAd() {
    const auto game = ConfigMediationService::Instance()->GameConfig();
    if (!game || !game->InterstitialEnabled) return;
    ProtectInput();
    AdMediationService::Instance()->ShowInterstitialsVideo([](const AdInfo&) { UnprotectInput(); }, [](const AdError*) { UnprotectInput(); });
}

void AdsController::LoadInterstitialVideoAd() { AdMediationService::Instance()->LoadInterstitialVideo(); }

void AdsController::RunCoolDown(float minutes, AdButtonComponent* item) {
    // Minutes become seconds plus one extra: 5 minutes wait 301 seconds, so the reload happens
    // just after the cooldown has run out.
    StartRoutine(CoolDownRoutine(static_cast<double>(minutes) * 60.0 + 1.0, Engine::Ref<AdButtonComponent>(item)));
}

Engine::Routine AdsController::CoolDownRoutine(double seconds, Engine::Ref<AdButtonComponent> item) {
    co_await Engine::Wait::Seconds(seconds);
    AdButtonComponent* button = item.Get();
    if (!button) co_return;
    // The flag is cleared before the reload, so listeners of OnRefreshState find the button out of
    // cooldown along with the fresh states. A button destroyed during the wait ends the routine
    // without a reload.
    button->inCooldown = false;
    Engine::Ref<AdsController> self(this);
    AdMediationService::Instance()->LoadAdControlList([self] {
        if (AdsController* controller = self.Get()) controller->OnRefreshState.Invoke();
    });
}

void AdsController::ShowAllSmall_Buttons(bool enable) {
    if (popUpAdsUI) popUpAdsUI->ShowAllSmall_Buttons(enable);
}
void AdsController::HideAdHC_Button(bool enable) {
    if (popUpAdsUI) popUpAdsUI->HideAdHC_Button(enable);
}
void AdsController::HideAdFreeCard_Button(bool enable) {
    if (popUpAdsUI) popUpAdsUI->HideAdFreeCard_Button(enable);
}

}  // namespace DV::Ads
