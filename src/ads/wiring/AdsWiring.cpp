#include "src/ads/wiring/AdsWiring.h"

#include <memory>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/prefs/Settings.h"
#include "platform/core/Application.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/controller/AdvertOverlay.h"
#include "src/ads/controller/AdsSeams.h"
#include "src/ads/controller/PopUpAdsUI.h"
#include "src/ads/mediation/AdMediationService.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI.h"
#include "src/ui/menu/MenuController.h"

namespace DV::AdsWiring {

namespace {

// Owned here, while the platform's default instance is only a bare pointer to it.
std::unique_ptr<Engine::Ads::AdMediationStandIn> g_StandIn;

// The extra features pay their ads through the scene's ads controller.
class ControllerAds final : public ServerMediation::IExtraFeatureAds {
public:
    bool IsRewardedVideoAvailable() const override { return Ads::AdsController::Instance()->IsRewardedVideoAvailable(); }
    void ShowExtraFeatureReward(const std::string& extraFeatureId, std::function<void(Ads::AdInfo&)> onReward) override {
        Ads::AdsController::Instance()->ShowExtraFeatureReward(extraFeatureId, std::move(onReward));
    }
};

// Handed out by address, so it has to be a static object. It keeps no state and asks for the
// controller's instance on each call.
ControllerAds g_ControllerAds;

// The placement reported is the controller's fixed default and not `info.placement`; eCPM is not
// passed on.
Analytics::AdInfo ForAnalytics(const Ads::AdInfo& info) {
    Analytics::AdInfo report;
    report.instanceId = info.instanceId;
    report.instanceName = info.instanceName;
    report.type = info.type;
    report.adNetwork = info.adNetwork;
    report.location = info.location;
    report.placement = Ads::AdsController::DEFAULT_PLACEMENT_ID;
    report.auctionId = info.auctionId;
    report.adUnit = info.adUnit;
    report.revenue = info.revenue;
    return report;
}

// Without a live analytics service the impression is dropped silently.
void ReportImpression(const Ads::AdInfo& info) {
    if (ServerMediation::AnalyticsMediationService::IsAlive())
        ServerMediation::AnalyticsMediationService::Instance()->Event_AdImpression(ForAnalytics(info));
}

// Asks for the instance only when a store controller is alive or found among the objects, so
// callers must handle null while there is no store.
Store::StoreController* LiveStore() {
    const bool built = Store::StoreController::IsAlive() || Engine::Object::FindObjectOfType<Store::StoreController>(true);
    return built ? Store::StoreController::Instance() : nullptr;
}

// Finds the ads controller and makes sure it has its pop-up. The search is repeated after
// BringUpTemplate, so a pop-up brought up just now is linked as well; a link that is already set
// stays.
Ads::AdsController* Controller() {
    const bool built = Engine::Object::FindObjectOfType<Ads::PopUpAdsUI>(true) != nullptr;
    BoardWiring::BringUpTemplate(built, kAdsRig, "out-of-dice pop-up");
    Ads::AdsController* controller = Ads::AdsController::Instance();
    if (!controller->popUpAdsUI) controller->popUpAdsUI = Engine::Object::FindObjectOfType<Ads::PopUpAdsUI>(true);
    return controller;
}

}  // namespace

void RegisterAdsContent() {
    // The first name stands for the whole set, so a second call registers nothing.
    if (Engine::ComponentRegistry::IsRegistered("AdMediationService")) return;
    Engine::ComponentRegistry::Register<ServerMediation::AdMediationService>("AdMediationService");
    Engine::ComponentRegistry::Register<ServerMediation::ExtraFeatureService>("ExtraFeatureService");
    Engine::ComponentRegistry::Register<Ads::AdButtonComponent>("AdButtonComponent");
    Engine::ComponentRegistry::Register<Ads::PopUpAds>("PopUpAds");
    Engine::ComponentRegistry::Register<Ads::PopUpAdsUI>("PopUpAdsUI");
    Engine::ComponentRegistry::Register<Ads::AdvertOverlay>("AdvertOverlay");
}

Engine::Ads::AdMediationStandIn* InstallAds() {
    // The setting has to be declared before it is read below, and only once.
    if (!Engine::Settings::IsDeclared(kAppKeySetting)) Engine::Settings::Declare(kAppKeySetting, Engine::SettingType::String, "", true);
    if (!g_StandIn) {
        g_StandIn = std::make_unique<Engine::Ads::AdMediationStandIn>();
        Engine::Ads::SetDefaultInstance(g_StandIn.get());
    }
    Engine::Ads::AdSettings settings;
    settings.allowStartFromCode = true;
    settings.androidAppKey = Engine::Settings::GetString(kAppKeySetting);
    g_StandIn->SetSettings(Ads::AdMediator::SettingsName, std::move(settings));
    // In a window an ad is the full-window stand-in advert; headless it plays at once.
    if (!Engine::Application::IsHeadless()) {
        g_StandIn->SetAdSeconds(kWindowedAdSeconds);
        g_StandIn->SetPresenter([](const Engine::Ads::ShowingAd& ad, std::function<void(bool)> finish) {
            Ads::AdvertOverlay* overlay = Engine::Object::FindObjectOfType<Ads::AdvertOverlay>(true);
            // Brought up only when no overlay is found, then searched for again, because the
            // call's result only says whether to look.
            if (!overlay && BoardWiring::BringUpTemplate(false, kAdvert, "stand-in advert"))
                overlay = Engine::Object::FindObjectOfType<Ads::AdvertOverlay>(true);
            if (!overlay) {
                // With no overlay to show, `finish` is answered at once; otherwise nothing would
                // report the end of this ad.
                finish(false);
                return;
            }
            // Keeps the overlay across scene changes, so an ad is not cut off by one and the next
            // ad finds the same overlay.
            Engine::Object::DontDestroyOnLoad(overlay->GetGameObject());
            overlay->GetGameObject()->SetActive(true);
            // From here the overlay holds `finish` and is the one to report the end of the ad.
            overlay->Show(ad.seconds, std::move(finish));
        });
    }
    return g_StandIn.get();
}

Engine::Ads::AdMediationStandIn* StandIn() { return g_StandIn.get(); }

void PlugAds() {
    ServerMediation::ExtraFeatureController::SetAds(&g_ControllerAds);
    ServerMediation::ExtraFeatureController::SetImpressionReport(ReportImpression);
    Ads::AdsNeighbourSet& neighbours = Ads::AdsNeighbours();
    neighbours.adImpression = ReportImpression;
    neighbours.vpAdReward = [](const std::string& actionId, const std::string& location, const Model::RefList<Model::RewardData>& rewards) {
        if (ServerMediation::AnalyticsMediationService::IsAlive())
            ServerMediation::AnalyticsMediationService::Instance()->CreateAndSend_VPADReward(actionId, location, rewards);
    };
    neighbours.storeDiamondsReward = [](float amount, std::function<void()> done) {
        Store::StoreController* store = LiveStore();
        // The pop-up takes over `done`. Without a store or its UI, `done` runs at once, so the
        // caller's flow goes on without the pop-up.
        if (store && store->storeUI) store->storeUI->OpenPopUpReward_Diamonds(amount, std::move(done));
        else if (done) done();
    };
    neighbours.refreshStoreButtons = [] {
        if (Store::StoreController* store = LiveStore()) store->RefreshButtonsInteraction();
    };
    neighbours.refreshHandCards = [] {
        if (Cards::CardsHandController::IsAlive()) Cards::CardsHandController::Instance()->RefreshMiniaturesCards();
    };
    neighbours.buyDicePack = [](const std::string& packId, const std::string& key) {
        if (Store::StoreController* store = LiveStore()) store->CommandBuyDices(packId, key);
        else Engine::Debug::LogError("The store is not built; the dice pack cannot be bought");
    };
    neighbours.openStoreAtDices = [] {
        // The menu step is optional: with no live menu the store still opens at its dice section.
        if (ViewController::MenuController::IsAlive())
            ViewController::MenuController::Instance()->SimulatePressMenuButtonVisual(ViewController::MenuCategory::store);
        if (Store::StoreController* store = LiveStore()) store->Open(ViewController::StoreSection::Dices);
    };
}

void RegisterAdsHooks(Pipeline::BoardReset& reset) {
    // Checked by name, so a second call does not register the board steps twice.
    if (reset.IsRegistered("AdsController")) return;
    reset.Register("AdsController", {.start = [] {
                                         Ads::AdsController* controller = Controller();
                                         // The dice source is set before CustomStart, so the
                                         // controller already has it when it starts. With no live
                                         // dice controller this step is skipped and the start
                                         // still runs.
                                         if (ViewController::DiceController::IsAlive())
                                             controller->SetDiceZeroSource(&ViewController::DiceController::Instance()->OnDiceZero);
                                         controller->CustomStart();
                                     },
                                     .clean = [] {
                                         // Checks for a live controller instead of calling
                                         // Controller(), which would bring up the pop-up just to
                                         // clean it.
                                         if (Ads::AdsController::IsAlive()) Ads::AdsController::Instance()->Clean();
                                     },
                                     .controller = &Pipeline::LiveController<Ads::AdsController>});
}

void Clear() {
    // Takes the ads out only if they are still the ones plugged here, so another provider set
    // since then stays.
    if (ServerMediation::ExtraFeatureController::Ads() == &g_ControllerAds) ServerMediation::ExtraFeatureController::SetAds(nullptr);
    ServerMediation::ExtraFeatureController::SetImpressionReport(nullptr);
    Ads::AdsNeighbours() = Ads::AdsNeighbourSet{};
    if (Engine::Ads::DefaultInstance() == g_StandIn.get()) Engine::Ads::SetDefaultInstance(nullptr);
    g_StandIn.reset();
}

}  // namespace DV::AdsWiring
