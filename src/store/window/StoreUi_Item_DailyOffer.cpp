/*
 * Shows one daily offer on its card and carries the purchase through to the reward pop-up. SetData
 * caches the offer and dresses the card, then CheckIfEnableBtn works out the kind of price,
 * whether the offer can be bought, and what a tap does. A tap hands the cached offer to the capo
 * management controller, whose answer comes back to OnPurcharseCompleted. That step refreshes the
 * currency display, shows the shards and marks the offer as bought. All of them share the cached
 * offer, price type and cost, so SetData has to run first.
 */
#include "src/store/window/StoreUi_Item_DailyOffer.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/Json.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoIconProvider.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/store/service/StoreMediationService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/dailyoffer/DailyOfferService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/window/StoreController.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::Store {

namespace {

using ServerMediation::DailyOfferService;

DailyOfferService* Service() { return Engine::Object::FindObjectOfType<DailyOfferService>(); }

// Returns 0 while the game state or its currencies are not there, so any price above zero is then
// out of reach.
int64_t Wallet(bool hard) {
    if (!ServerMediation::GameStateService::IsAlive()) return 0;
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    if (!state || !state->CurrencyState) return 0;
    return hard ? state->CurrencyState->HardCurrency : state->CurrencyState->SoftCurrency;
}

// Finds the configured offer by order number, skipping null entries. Null means there is no
// configuration or no offer with that order.
Model::Ref<Model::OfferData> OfferConfig(int order) {
    if (!ServerMediation::ConfigMediationService::IsAlive()) return nullptr;
    const auto config = ServerMediation::ConfigMediationService::Instance()->DailyOfferConfig();
    if (!config || !config->offers) return nullptr;
    for (const auto& offer : *config->offers)
        if (offer && offer->order == order) return offer;
    return nullptr;
}

void Paint(const Engine::Ref<Engine::Image>& image, Engine::Color colour) {
    if (image) image->SetColor(colour);
}

}  // namespace

void StoreUi_Item_DailyOffer::SetData(Engine::Color background, Engine::Color gradient, Engine::Color bricks,
                                      std::shared_ptr<Engine::Sprite> header, Model::RoleSlotType role, const Model::DailyOfferData& offer) {
    // The cache and the id are set before anything else because the picture callback compares
    // against the cache and CheckIfEnableBtn looks up the price by id.
    cachedOfferData = offer;
    dailyOfferID = offer.order;
    Paint(imgBckgItem, background);
    Paint(imgGradient, gradient);
    Paint(imgBricks, bricks);
    if (imgBGHeader && header) imgBGHeader->SetSprite(header);
    const std::string capoId(Model::TextOrEmpty(offer.capoId));
    if (imgItem) {
        // The loading sprite stands in until the fetch below answers, and replaces the previous
        // offer's picture on a refilled card.
        if (auto* provider = Engine::Object::FindObjectOfType<Capos::CapoIconProvider>()) imgItem->SetSprite(provider->LoadingSprite());
        if (Capos::CapoFetchController::IsAlive()) {
            Engine::Ref<StoreUi_Item_DailyOffer> self(this);
            Capos::CapoFetchController::Instance()->GetUICapoData(capoId, [self, capoId](const Data::UICapoData& ui) {
                // The answer can come after the card is gone or has been refilled. If the card
                // asked for capo A and now shows capo B, A's late picture is dropped.
                if (self && self->imgItem && self->cachedOfferData.capoId.value_or("") == capoId) self->imgItem->SetSprite(ui.keyshot_fullbody.Get());
            });
        }
    }
    CheckIfEnableBtn(offer.purchased);
    WatchVisibility(
        [this] {
            if (btnBuy) btnBuy->GetGameObject()->SetActive(true);
            if (dailyOfferVisuals) dailyOfferVisuals->SetActive(true);
        },
        [this] {
            if (btnBuy) btnBuy->GetGameObject()->SetActive(false);
            if (dailyOfferVisuals) dailyOfferVisuals->SetActive(false);
        });
    if (disabler && StoreController::IsAlive() && StoreController::Instance()->viewport)
        disabler->Init(StoreController::Instance()->viewport.Get());
    std::string name = Localised("Capo_" + capoId);
    // Works byte by byte. The unsigned char parameter matters: passing a negative char to toupper
    // is undefined behaviour.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (txItemName) txItemName->SetText(name);
    if (subclassTxt) subclassTxt->SetText(Localised("CapoRole_" + std::string(Engine::Json::EnumToName(role))));
    if (shardAmountTxt) shardAmountTxt->SetText(fmt::format("x{0}", offer.amount));
    isInit = true;
}

// Runs at every refresh as well as after a purchase, so the old click handlers are cleared here
// and a single one is added at the end. Without the clear, one tap would open the panel several
// times.
void StoreUi_Item_DailyOffer::CheckIfEnableBtn(bool purchased) {
    if (currencyIcon) currencyIcon->GetGameObject()->SetActive(true);
    if (btnBuy) btnBuy->onClick.Clear();
    const auto config = OfferConfig(dailyOfferID);
    // A price type that is not recognised falls back to the rewarded ad.
    myType = Engine::Json::EnumFromName<Model::PriceType>(config ? Model::TextOrEmpty(config->priceType) : "").value_or(Model::PriceType::ad);
    if (myType == Model::PriceType::hc || myType == Model::PriceType::sc) {
        if (currencyIcon)
            if (auto it = currencyIcons.find(std::string(Engine::Json::EnumToName(myType))); it != currencyIcons.end()) currencyIcon->SetSprite(it->second);
        const DailyOfferService* service = Service();
        // With a cost of 50, a wallet of 50 is enough and 49 is not. Without the service the cost
        // is -1, which rules out buying however full the wallet is.
        costData = service ? service->GetDailyOfferCost(dailyOfferID) : -1;
        // No readable price: the offer cannot be bought.
        CheckButtonDim(!purchased && costData >= 0 && Wallet(myType == Model::PriceType::hc) >= costData);
        // The -1 of an unreadable price is shown as 0.
        if (txCost) txCost->SetText(std::to_string(std::max(0, costData)));
    } else {
        // Paid by a rewarded ad through the daily-offer extra feature.
        if (currencyIcon)
            if (auto it = currencyIcons.find("ad"); it != currencyIcons.end()) currencyIcon->SetSprite(it->second);
        // Stays true when there is no extra-feature controller or no ButtonComp, so that only an
        // earlier purchase blocks the card. Otherwise the controller sets up the button first and
        // its enabled state is read afterwards; the order matters.
        bool offered = true;
        if (ServerMediation::ExtraFeatureController::IsAlive() && btnBuy) {
            auto* button = btnBuy->GetGameObject()->GetComponent<ViewController::ButtonComp>();
            if (button)
                ServerMediation::ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(Model::ExtraFeatureTypes::dailyOffer,
                                                                                                ServerMediation::AdLocation::Store, button);
            offered = !button || button->IsBntEnable();
        }
        CheckButtonDim(!purchased && offered);
    }
    // The cached offer is read at the tap, not when the handler is added, so the panel gets the
    // card's data as it is then.
    if (btnBuy) btnBuy->onClick.Add([this] { ShowCapoManagmentInfo(cachedOfferData); });
}

void StoreUi_Item_DailyOffer::ShowCapoManagmentInfo(const Model::DailyOfferData& offer) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN, 1.0f);
    // The answer arrives later, when the card may no longer exist; the reference is tested before
    // it is used.
    Engine::Ref<StoreUi_Item_DailyOffer> self(this);
    Capos::CapoManagementController::Instance()->InjectDataFromDailyOffer(offer, [self](Model::Ref<Model::PurchaseDailyOfferResponse> answer) {
        if (self) self->OnPurcharseCompleted(std::move(answer));
    });
}

void StoreUi_Item_DailyOffer::OnPurcharseCompleted(Model::Ref<Model::PurchaseDailyOfferResponse> answer) {
    // A null answer leaves the card as it was and shows no reward.
    if (!answer) return;
    // Copied up front because CheckIfEnableBtn below reads the price again and may overwrite
    // costData before the analytics are sent.
    const int cost = costData;  // what the card showed
    // The reward shown and reported is built from the cached offer, not from the contents of the
    // answer.
    Model::RewardData shard;
    shard.Type = "shard";
    shard.SubType = cachedOfferData.capoId;
    shard.Amount = static_cast<float>(cachedOfferData.amount);
    if (ViewController::CurrencyController::IsAlive()) ViewController::CurrencyController::Instance()->Refresh(false, false);
    if (StoreController::IsAlive()) StoreController::Instance()->RefreshButtonsInteraction();
    if (Capos::CapoManagementController::IsAlive()) Capos::CapoManagementController::Instance()->Handle_OnCapoManagementClosed();
    if (ViewController::ObtainRewardsController::IsAlive())
        ViewController::ObtainRewardsController::Instance()->OpenPopUpReward_Gacha("gold", {shard}, nullptr);
    // The cached flag goes along with the offer at a later tap, so it is updated together with the
    // button.
    cachedOfferData.purchased = true;
    CheckIfEnableBtn(true);
    Engine::Debug::Log(fmt::format("[Daily Offer] OnPurcharseCompleted type= {0} cachedOfferData {1}", Engine::Json::EnumToName(myType),
                                   cachedOfferData.order));
    if (myType == Model::PriceType::ad) Engine::Debug::Log("OnPurcharseCompleted --- IS AD! ");
    if (IStoreAnalytics* analytics = StoreMediationService::Analytics()) {
        const Model::RefList<Model::RewardData> rewards{std::in_place, 1, std::make_shared<Model::RewardData>(shard)};
        // An ad purchase spends no currency, so it is reported as an ad reward without a cost.
        if (myType == Model::PriceType::ad)
            analytics->CreateAndSend_VPADReward("dailyOffer", "Store", rewards);
        else
            analytics->CreateAndSend_VPGameCurrency("dailyOffer", std::string(Engine::Json::EnumToName(myType)), cost, rewards);
    }
    ViewController::ButtonProtectorController::Instance()->Unprotect();
}

// Switches taps on or off without looking at the price or the purchase state again.
void StoreUi_Item_DailyOffer::ToggleButtons(bool available) {
    if (btnBuy) btnBuy->SetInteractable(available);
}

}  // namespace DV::Store
