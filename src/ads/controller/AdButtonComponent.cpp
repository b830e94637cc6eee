/*
 * Drives a button that offers one rewarded ad, chosen by m_reward and its placement m_adControlId.
 * Start connects the click to the matching AdsController call and listens for controller changes.
 * Those changes, and OnClaimed, lead back to SetupButton, which loads the placement's
 * configuration and player state, asks CanEnableButton whether the ad can be offered, and passes
 * the answer to ChangedStateEnable for display.
 */
#include "src/ads/controller/AdButtonComponent.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/mediation/AdMediationService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::Ads {

namespace {

// Null while the service is not running, so callers check the result before use.
const Model::GameState* Game() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

// With no game state loaded this is false, so a missing state does not hide the button.
bool InTutorial() {
    const Model::GameState* game = Game();
    return game && game->InFTUE;
}

std::string RewardName(TypeReward reward) { return std::string(Engine::Json::EnumToName(reward)); }

}  // namespace

// The click action and icon are picked once, from the reward set at this moment. SetReward
// therefore belongs before Start; a later call changes the placement but not what a click does.
void AdButtonComponent::Start() {
    AdsController* controller = AdsController::Instance();
    controller->OnRefreshState.Add(this, [this] { OnUpdateState(); });
    controller->OnAdDiceAvailable.Add(this, [this] { OnUpdateState(); });
    controller->OnAdsInitialized.Add(this, [this] { SetupButton(); });
    int index = -1;
    std::function<void()> action;
    // The index picks the sprite, and both hard currency rewards share sprite 1. SC and Shard have
    // no action here and keep index -1, so they get neither a click handler nor an icon.
    switch (m_reward) {
        case TypeReward::Dices: index = 2; action = [] { AdsController::Instance()->ShowRewardDices(); }; break;
        case TypeReward::StoreHc: index = 1; action = [] { AdsController::Instance()->ShowRewardStoreHardCurrency(); }; break;
        case TypeReward::Card: index = 3; action = [] { AdsController::Instance()->ShowRewardBoardFreeCard(); }; break;
        case TypeReward::BoardHc: index = 1; action = [] { AdsController::Instance()->ShowRewardBoardHardCurrency(); }; break;
        case TypeReward::SC:
        case TypeReward::Shard: break;
    }
    if (m_button && action) m_button->onClick.Add(this, std::move(action));
    // A sprite list that is too short leaves the icon as it is: Card needs index 3, so at least
    // four sprites.
    if (index >= 0 && m_rewardIcon && showIcon && static_cast<size_t>(index) < m_spritesRewards.size())
        m_rewardIcon->SetSprite(m_spritesRewards[static_cast<size_t>(index)]);
    controller->SuscribeButton(this);
    // A button that appears after the controller became ready sets itself up at once.
    if (controller->IsReady) SetupButton();
    else ChangedStateEnable(false);
}

std::optional<Model::AdControlIds> AdButtonComponent::PlacementOf(TypeReward reward) {
    switch (reward) {
        case TypeReward::Dices: return Model::AdControlIds::board_dice;
        case TypeReward::StoreHc: return Model::AdControlIds::store_hc;
        case TypeReward::Card: return Model::AdControlIds::board_free_card;
        case TypeReward::BoardHc: return Model::AdControlIds::board_hc;
        case TypeReward::SC:
        case TypeReward::Shard: break;
    }
    return std::nullopt;
}

void AdButtonComponent::SetReward(TypeReward reward) {
    m_reward = reward;
    // A reward without a placement (SC, Shard) keeps the previous m_adControlId.
    if (const auto placement = PlacementOf(reward)) m_adControlId = *placement;
}

// The controller was handed this pointer in Start and must drop it before the component goes. At
// shutdown the controller may already be gone, hence the check.
void AdButtonComponent::OnDestroy() {
    if (AdsController::IsAlive()) AdsController::Instance()->UnsubscribeButton(this);
}

// IsInit is lowered first because SetupButton does not touch it when the controller is not ready;
// it then stays false until a later setup succeeds in running through.
void AdButtonComponent::OnUpdateState() {
    IsInit = false;
    SetupButton();
}

void AdButtonComponent::SetupButton() {
    if (!AdsController::IsAlive() || !AdsController::Instance()->IsReady) {
        Engine::Debug::Log(fmt::format("[ADS] SetupButton is Ready else {0}", RewardName(m_reward)));
        ChangedStateEnable(false);
        return;
    }
    adControlConfig = FindAdControlConfig(m_adControlId);
    adControlState = ServerMediation::AdMediationService::Instance()->GetAdControlState(m_adControlId);
    // Missing data still counts as initialised: the button is finished, just not offered.
    if (!adControlConfig || !adControlState) {
        Engine::Debug::LogWarning(fmt::format("[ADS] the placement {0} is missing from the configuration or the player's ad states",
                                              Engine::Json::EnumToName(m_adControlId)));
        ChangedStateEnable(false);
        IsInit = true;
        return;
    }
    const int amount = ServerMediation::ConfigMediationService::Instance()->GetRewardAmount(adControlConfig.get());
    // Kept in minutes, and handed to RunCoolDown unconverted.
    coolDown = static_cast<float>(adControlConfig->cooldownMins);
    if (m_TxtAmount && showAmount) m_TxtAmount->SetText(fmt::format("+{0}", amount));
    Engine::Debug::Log(fmt::format("[ADS] SetupButton is Ready {0}", RewardName(m_reward)));
    // Comes after the configuration and state are loaded, since CanEnableButton reads both.
    ChangedStateEnable(CanEnableButton());
    IsInit = true;
}

// Needs a loaded video, stock, daily allowance, no cooldown and room for the reward. With
// maxPerDay 5 and stock 1, 4 used today still offers the ad and 5 does not.
bool AdButtonComponent::CanEnableButton() const {
    const bool video = ServerMediation::AdMediationService::Instance()->IsRewardedVideoAvailable();
    if (!video || !adControlConfig || !adControlState) return false;
    const Model::GameState* game = Game();
    // A full deck blocks the Card reward alone; an absent game or deck state counts as not full.
    const bool deckFull = m_reward == TypeReward::Card && game && game->DeckState && game->DeckState->HasMaxCardsInDeck();
    const bool offered =
        adControlState->stock >= 1 && adControlState->dailyAmountUsed < adControlConfig->maxPerDay && !inCooldown && !deckFull;
    if (!offered) Engine::Debug::Log("[ADS] RETURN FALSE");
    return offered;
}

// m_Offered keeps the plain answer, while what is shown also depends on the tutorial: an available
// ad stays hidden there.
void AdButtonComponent::ChangedStateEnable(bool offered) {
    m_Offered = offered;
    const bool tutorial = InTutorial();
    const bool shown = offered && !tutorial;
    if (m_particle) {
        if (shown) m_particle->Play();
        else m_particle->Stop();
    }
    if (m_haveDisableState) {
        Engine::Debug::Log(fmt::format("[ADS] have disable? :{0} -- CanEnable {1}", m_haveDisableState, shown));
        if (m_button) m_button->SetInteractable(shown);
    } else {
        Engine::Debug::Log(fmt::format("[ADS] {0} ELSE have disable? :{1} -- CanEnable {2}", RewardName(m_reward), m_haveDisableState, shown));
    }
    for (const auto& object : objectsToHide)
        if (object) object->SetActive(shown);
    if (m_buttonDisabled) {
        const bool value = !offered && !tutorial;
        Engine::Debug::Log(fmt::format("[ADS] button disable !=null? :{0}", value));
        for (const auto& object : objectsToHide)
            if (object) object->SetActive(value);
    }
}

void AdButtonComponent::OnClaimed(TypeReward reward) {
    Engine::Debug::Log(fmt::format("[ADS] ON CLAIMED {0}", RewardName(reward)));
    if (reward == m_reward) {
        // Read before SetupButton loads the state again. A missing state counts as stock 0 and so
        // starts the cooldown.
        const int stock = adControlState ? adControlState->stock : 0;
        Engine::Debug::Log(fmt::format("[ADS] if {0} - {1}", RewardName(reward), stock));
        if (stock <= 0) {
            AdsController::Instance()->RunCoolDown(coolDown, this);
            // Set before SetupButton below, so that CanEnableButton already refuses the ad in this
            // refresh.
            inCooldown = true;
            Engine::Debug::Log(fmt::format(" [ADS] in cooldown {0}", coolDown));
        }
    }
    // Runs for claims of other rewards too, so the button is refreshed whichever one was claimed.
    IsInit = false;
    SetupButton();
}

}  // namespace DV::Ads
