/*
 * Prepares one extra feature at a time for a button and later pays for it.
 * CustomizeCurrenExtraFeature copies the type's configuration into a cache through SetupConfig and
 * dresses the button from it; ActionExtraFeature works on that same cache, so the set-up has to
 * come first. An ad price waits for the reward of a video, while the other prices run the action
 * at once. The ads service and the impression report are plugged in from outside and held once for
 * the whole program.
 */
#include "src/store/extrafeatures/ExtraFeatureController.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/json/Json.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ServerMediation {

namespace {

IExtraFeatureAds* g_Ads = nullptr;
std::function<void(const DV::Ads::AdInfo&)> g_Impression;

const Model::CurrencyState* Wallet() {
    const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    return game ? game->CurrencyState.get() : nullptr;
}

}  // namespace

// The text "hc" gives hc, while an absent or misspelt text gives ad, so a bad configuration leads
// to a video and not to a currency price.
Model::PriceType ParsePriceType(const Model::Text& text) {
    if (!text) return Model::PriceType::ad;
    return Engine::Json::EnumFromName<Model::PriceType>(*text).value_or(Model::PriceType::ad);
}

void ExtraFeatureController::SetAds(IExtraFeatureAds* ads) { g_Ads = ads; }
IExtraFeatureAds* ExtraFeatureController::Ads() { return g_Ads; }
void ExtraFeatureController::SetImpressionReport(std::function<void(const DV::Ads::AdInfo&)> report) { g_Impression = std::move(report); }

void ExtraFeatureController::SetupConfig(const Model::Ref<Model::ExtraFeatureConfig>& config) {
    currentExtraFeature = config;
    // The whole cache is reset first, so nothing of the previous feature is left when the new one
    // is null or lacks a field. This also returns adLocation to Store, which is why
    // CustomizeCurrenExtraFeature sets the location after this call.
    CacheExtraFeatureData = ExtraFeatureData{};
    if (!config) return;
    CacheExtraFeatureData.id = std::string(Model::TextOrEmpty(config->ID));
    CacheExtraFeatureData.price = config->Price;
    CacheExtraFeatureData.active = config->Active;
    CacheExtraFeatureData.priceType = ParsePriceType(config->PriceType);
    if (config->Parameters) CacheExtraFeatureData.parameters = *config->Parameters;
    CacheExtraFeatureData.adType = AdType::RewardedVideo;
}

Model::Ref<Model::ExtraFeatureConfig> ExtraFeatureController::CustomizeCurrenExtraFeature(Model::ExtraFeatureTypes type,
                                                                                          AdLocation adlocation,
                                                                                          ViewController::ButtonComp* button) {
    auto config = ConfigMediationService::Instance()->GetExtraFeatureConfig(type);
    SetupConfig(config);
    CacheExtraFeatureData.adLocation = adlocation;
    if (!button) return config;
    if (!config || !config->Active) {
        button->GetGameObject()->SetActive(false);
        return config;
    }
    const Model::PriceType price = CacheExtraFeatureData.priceType;
    if (price == Model::PriceType::ad) {
        button->SetSpecificText(LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(TXT_FREE_KEY) : TXT_FREE_KEY);
    } else {
        button->SetAmount(config->Price, true);
    }
    if (auto icon = currencyIcons.find(price); icon != currencyIcons.end()) button->SetIconCurrency(icon->second);
    button->EnableButton(ExtraFeatureAvaible(config.get()));
    return config;
}

// Both the stock and the means of payment must be there. With Price 20 and stock 1, a wallet of 20
// passes and 19 does not; an ad price needs a video ready to show instead of money.
bool ExtraFeatureController::ExtraFeatureAvaible(const Model::ExtraFeatureConfig* config) const {
    if (!config || !config->Active) return false;
    auto type = config->Type ? Engine::Json::EnumFromName<Model::ExtraFeatureTypes>(*config->Type) : std::nullopt;
    if (!type) return false;
    const Model::ExtraFeatureState* state = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(*type);
    if (!state) return false;
    const Model::CurrencyState* wallet = Wallet();
    switch (ParsePriceType(config->PriceType)) {
        case Model::PriceType::ad: return state->stock >= 1 && g_Ads && g_Ads->IsRewardedVideoAvailable();
        case Model::PriceType::hc: return wallet && wallet->HardCurrency >= config->Price && state->stock > 0;
        case Model::PriceType::sc: return wallet && wallet->SoftCurrency >= config->Price && state->stock > 0;
    }
    return false;
}

void ExtraFeatureController::ActionExtraFeature(std::function<void()> action, const std::string& extraFeatureID) {
    auto named = ConfigMediationService::Instance()->GetExtraFeatureConfig(ConfigId(extraFeatureID));
    if (named != currentExtraFeature) {
        // The action always runs on the feature set up last.
        SetupConfig(currentExtraFeature);
    }
    // Stored before the checks below, so it stays set even when nothing is paid. The reward
    // callback reads this field when the video ends and runs the action held by then.
    consumeCallback = std::move(action);
    if (!currentExtraFeature) {
        Engine::Debug::LogError("ExtraFeatureController.ActionExtraFeature: no feature has been set up; nothing is paid");
        return;
    }
    if (!currentExtraFeature->Active) return;
    if (CacheExtraFeatureData.priceType != Model::PriceType::ad) {
        if (consumeCallback) consumeCallback();
        return;
    }
    if (!g_Ads) {
        Engine::Debug::LogError("ExtraFeatureController: no rewarded video service; the ad-priced feature cannot be paid");
        return;
    }
    // The video can outlast the scene; the reference lets the reward callback notice that the
    // controller is gone and do nothing.
    Engine::Ref<ExtraFeatureController> self(this);
    g_Ads->ShowExtraFeatureReward(CacheExtraFeatureData.id, [self](DV::Ads::AdInfo& info) {
        ExtraFeatureController* controller = self.Get();
        if (!controller) return;
        // Location and type are written into the info before the report is sent, so the report
        // receives them; the action runs last.
        info.location = Engine::Json::EnumToName(controller->CacheExtraFeatureData.adLocation);
        info.type = Engine::Json::EnumToName(controller->CacheExtraFeatureData.adType);
        if (g_Impression) g_Impression(info);
        if (controller->consumeCallback) controller->consumeCallback();
    });
}

}  // namespace DV::ServerMediation
