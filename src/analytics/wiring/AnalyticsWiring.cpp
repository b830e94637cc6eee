/*
 * Connects the analytics service to the subsystems that report to it and to the places where
 * report lines go. PlugAnalytics first attaches the line file and the uploader to the report log,
 * then the session listener, and last hands the adapter to each subsystem, so the sinks are ready
 * before reports arrive through it. A report travels from a subsystem's narrow interface through
 * g_Seams to the facade, with records converted on the way where the types differ. UnplugAnalytics
 * takes the subsystems off first and the sinks last.
 */
#include "src/analytics/wiring/AnalyticsWiring.h"

#include <memory>

#include "platform/core/Debug.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/analytics/BatchUploader.h"
#include "platform/sdk/analytics/JsonLinesFile.h"
#include "src/analytics/AnalyticsConstants.h"
#include "src/analytics/AnalyticsMediationService.h"
#include "src/analytics/NotificationsMediationService.h"
#include "src/battle/capos/CapoDetailSeams.h"
#include "src/board/boss/BossSeams.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventSeams.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/settings/SettingsSeams.h"
#include "src/store/service/StoreMediationService.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/ui/capounlock/CapoUnlockSeams.h"

namespace DV::AnalyticsWiring {

namespace {

using ServerMediation::AnalyticsMediationService;

// Instance() is asked only while the service is alive, so a report that comes late in shutdown is
// dropped quietly. Look the facade up for each call and do not cache it.
AnalyticsMediationService* Facade() { return AnalyticsMediationService::IsAlive() ? AnalyticsMediationService::Instance() : nullptr; }

// The board names its repair-all report by the constants' names; the report carries their texts.
std::string ConstantText(const std::string& nameOrText) {
    using C = Analytics::AnalyticsConstants;
    // Only these two names are translated; other text, such as a currency id, passes through
    // unchanged. A further constant that the board passes by name needs its own line here, or the
    // name itself ends up in the report.
    if (nameOrText == "VPURCHASE_ACTION_ID_REPAIR_ALL") return C::VPURCHASE_ACTION_ID_REPAIR_ALL;
    if (nameOrText == "VPURCHASE_OTHERS_ALLBUILDINGS") return C::VPURCHASE_OTHERS_ALLBUILDINGS;
    return nameOrText;
}

// Every narrow analytics interface of the other subsystems, answered by the facade while it exists.
class FacadeSeams final : public ServerMediation::IClientAPIAnalytics,
                          public ServerMediation::IGameStateAnalytics,
                          public ServerMediation::ICombatAnalytics,
                          public Startup::ISettingsAnalytics,
                          public ViewController::ICapoUnlockAnalytics,
                          public Cards::ICardsAnalytics,
                          public Capos::ICapoDetailAnalytics,
                          public Events::IEventsAnalytics,
                          public Store::IStoreAnalytics,
                          public Steps::ITutorialAnalytics,
                          public ViewController::IVirtualPurchaseReport {
public:
    // Where several base interfaces declare the same signature, this one override answers for all
    // of them. Changing a signature in one interface therefore means a separate override here.
    void Event_TutorialStep(int step) override {
        if (auto* f = Facade()) f->Event_TutorialStep(step);
    }
    void Event_TutorialStep(const Steps::TutorialAnalytics& report) override {
        auto* f = Facade();
        if (!f) return;
        Analytics::TutorialAnalytics info;
        info.tutorialName = report.tutorialName;
        // A report may come without a step; the id then stays empty and the number 0, and the
        // report is still sent.
        if (report.ftueStep) {
            info.stepId = report.ftueStep->stepId;
            info.stepNumber = report.ftueStep->stepNumber;
        }
        info.version = report.version;
        info.optional = report.optional;
        f->Event_TutorialStep(info);
    }
    void Event_PlayerMove(const Model::BoardMoveInfo& move) override {
        if (auto* f = Facade()) f->Event_PlayerMove(move);
    }
    void Event_TaskCompleted(const Model::TaskLayerState& layer, int32_t tasksCompleted, const Model::CurrencyState& delta) override {
        if (auto* f = Facade()) f->Event_TaskCompleted(layer, tasksCompleted, delta);
    }
    void Event_OnLevelUp(int32_t level) override {
        if (auto* f = Facade()) f->Event_OnLevelUp(level);
    }
    void Event_TaskActivated(const Model::TaskLayerState& layer, int32_t tasksCompleted) override {
        if (auto* f = Facade()) f->Event_TaskActivated(layer, tasksCompleted);
    }
    void Event_PUBRewardCollected(const std::vector<Model::Ref<Model::RewardData>>& rewards, std::string_view gachaId, bool newCapos) override {
        // The facade takes a std::string, so the view is copied here and need not outlive the
        // call.
        if (auto* f = Facade()) f->Event_PUBRewardCollected(rewards, std::string(gachaId), newCapos);
    }
    void Event_HousingUpgrade(const Model::HousingState& housing) override {
        if (auto* f = Facade()) f->Event_HousingUpgrade(housing);
    }
    void Event_HousingFixed(const Model::HousingState& housing) override {
        if (auto* f = Facade()) f->Event_HousingFixed(housing);
    }
    void Event_CapoUpgraded(const Model::CapoState* previous, const Model::CapoState& upgraded) override {
        if (auto* f = Facade()) f->Event_CapoUpgraded(previous, upgraded);
    }
    void Event_RaidFinished(bool success, const Model::RefList<Model::RewardData>& rewards, int32_t extraLaps, int32_t tricksters) override {
        if (auto* f = Facade()) f->Event_RaidFinished(success, rewards, extraLaps, tricksters);
    }
    void Event_BattleStarted(const Model::CombatTurn& first, const Model::CombatTurn& last, Model::CombatContext context, bool boost) override {
        if (auto* f = Facade()) f->Event_BattleStarted(first, last, context, boost);
    }
    void TEST_CUSTOMEVENT() override {
        if (auto* f = Facade()) f->TEST_CUSTOMEVENT();
    }
    void Event_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source) override {
        if (auto* f = Facade()) f->Event_CapoUnlocked(capoId, rarity, source);
    }
    void Event_TookACard(const Model::CardConfig& card, int playerAtTile) override {
        // The tile the player stands on becomes the facade's tile index without any conversion.
        if (auto* f = Facade()) f->Event_TookACard(card, playerAtTile);
    }
    void Event_CardUsed(const Model::CardConfig& card) override {
        if (auto* f = Facade()) f->Event_CardUsed(card);
    }
    void Event_OnInAppPurchase(const Store::IAPResult& result) override {
        auto* f = Facade();
        if (!f) return;
        Analytics::IAPResult purchase;
        const auto& product = result.product;
        // Filled by position: transaction id, price text, currency code, product id, numeric
        // price. The order has to follow the fields of PurchasedProduct, because swapping two of
        // the texts would still compile.
        purchase.product = {product.transactionID, product.metadata.localizedPriceString, product.metadata.isoCurrencyCode,
                            product.definitionId, product.metadata.localizedPrice};
        purchase.receipt = result.receipt;  // only tells that there is one
        purchase.success = result.success;
        purchase.serverCommErr = result.serverCommErr;
        f->Event_OnInAppPurchase(purchase);
    }
    void CreateAndSend_VPIAP(const std::string& transactionId, const std::string& actionId, const std::string& sku,
                             const Model::RefList<Model::RewardData>& rewards) override {
        if (auto* f = Facade()) f->CreateAndSend_VPIAP(transactionId, actionId, sku, rewards);
    }
    void Event_OnVirtualPurchase(const Model::StoreItemConfig& item) override {
        if (auto* f = Facade()) f->Event_OnVirtualPurchase(item);
    }
    void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costId, int32_t cost,
                                      const Model::RefList<Model::RewardData>& rewards) override {
        // This interface carries no sku, so the report gets an empty one.
        if (auto* f = Facade()) f->CreateAndSend_VPGameCurrency(actionId, costId, cost, rewards, "");
    }
    void CreateAndSend_VPADReward(const std::string& actionId, const std::string& location,
                                  const Model::RefList<Model::RewardData>& rewards) override {
        if (auto* f = Facade()) f->CreateAndSend_VPADReward(actionId, location, rewards);
    }
    void Event_EventStarted(const std::string& eventId) override {
        // The facade calls this parameter a name, but what it receives is the event's id.
        if (auto* f = Facade()) f->Event_EventStarted(eventId);
    }
    void Event_EventFinished(const Model::EventState* state, const Model::RaidEventScoringConfig* scoring) override {
        if (auto* f = Facade()) f->Event_EventFinished(state, scoring);
    }
    void CreateAndSend_VPGameAction(const std::string& actionId, const Model::RefList<Model::RewardData>& rewards) override {
        if (auto* f = Facade()) f->CreateAndSend_VPGameAction(actionId, rewards);
    }
    // The cards' and the capo detail's one-cost, one-credit purchases.
    void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costId, int costAmount, const std::string& creditId,
                                      int creditAmount) override {
        if (auto* f = Facade()) f->CreateAndSend_VPGameCurrency(actionId, costId, costAmount, creditId, creditAmount, "");
    }
    void CreateAndSend_VPGameCurrency(const ViewController::VirtualPurchase& p) override {
        // Action and credit may arrive as constant names and are translated; the cost currency is
        // passed on as it is.
        if (auto* f = Facade())
            f->CreateAndSend_VPGameCurrency(ConstantText(p.action), p.costCurrency, p.cost, ConstantText(p.credit), p.creditAmount, "");
    }
};

// One adapter without state of its own serves all subsystems. It has static storage, so the plain
// pointers they hold stay valid from plugging to unplugging.
FacadeSeams g_Seams;
// Owned here, while the report log gets only plain pointers to both sinks. Each must therefore be
// taken off the log before it is destroyed.
std::unique_ptr<Engine::Analytics::JsonLinesFile> g_Lines;
std::unique_ptr<Engine::Analytics::BatchUploader> g_Uploader;
// Kept so that UnplugAnalytics can remove exactly the listener that PlugAnalytics added.
Engine::EventToken g_SessionToken = 0;

}  // namespace

// Empty before plugging, after unplugging, and when no line file is in use.
std::filesystem::path LinesFile() { return g_Lines ? g_Lines->Path() : std::filesystem::path(); }

void DeclareSettings() {
    AnalyticsMediationService::DeclareSettings();
    // The three settings are declared together, so testing one stands for all and a repeated call
    // does not declare them twice. The service's own settings are handled above this test, on
    // every call.
    if (Engine::Settings::IsDeclared(SETTING_LinesFile)) return;
    Engine::Settings::Declare(SETTING_LinesFile, Engine::SettingType::String, "");
    Engine::Settings::Declare(SETTING_CollectorUrl, Engine::SettingType::String, "");
    Engine::Settings::Declare(SETTING_CollectorCaFile, Engine::SettingType::String, "");
}

// Pair each call with UnplugAnalytics before plugging again: there is room for just one file, one
// uploader and one listener token, and those are what unplugging uses to undo the work.
void PlugAnalytics() {
    DeclareSettings();
    // A path named in the settings wins over the default in the data folder. The settings have to
    // be declared before this read, which is why DeclareSettings comes first.
    std::filesystem::path path = Engine::Settings::GetString(SETTING_LinesFile);
    // A device kept in memory (tests) has no data folder: lines only where a file is named.
    if (path.empty() && Engine::Prefs::Store().Where() != "memory") path = Engine::FileStore::DataPath("analytics.jsonl");
    if (!path.empty()) {
        g_Lines = std::make_unique<Engine::Analytics::JsonLinesFile>(Engine::Analytics::JsonLinesFile::Options{path});
        // Attached before the service is connected, so that the first report lines reach the file
        // too.
        Engine::Analytics::ReportLog::Default().AddConsumer(g_Lines.get());
        Engine::Debug::Log("Analytics: the report lines go to " + path.string());
    }
    // The uploader is independent of the file: either can run without the other, and with neither
    // the reports still go to the facade.
    const std::string collector = Engine::Settings::GetString(SETTING_CollectorUrl);
    // rfind with position 0 looks only at the start of the text, so this is a prefix test, and a
    // case-sensitive one. An http address is refused with a warning, while an empty one means no
    // upload and stays silent.
    if (collector.rfind("https://", 0) == 0) {
        g_Uploader = std::make_unique<Engine::Analytics::BatchUploader>(
            Engine::Analytics::BatchUploader::Options{collector, Engine::Settings::GetString(SETTING_CollectorCaFile)});
        Engine::Analytics::ReportLog::Default().AddConsumer(g_Uploader.get());
        Engine::Debug::Log("Analytics: the report lines are also sent to " + collector);
    } else if (!collector.empty()) {
        Engine::Debug::LogWarning("Analytics: the collector address " + collector + " is not https; no lines are sent");
    }

    AnalyticsMediationService* facade = AnalyticsMediationService::Instance();
    // The listener is added before startup is handed the facade, so the id of the first session
    // also reaches the report log. The lambda captures nothing and so depends on no object's
    // lifetime.
    g_SessionToken = facade->OnSessionStarted.Add([](const std::string& id) { Engine::Analytics::ReportLog::Default().SetSessionId(id); });
    Startup::StartupNeighbours().analytics = facade;
    Startup::StartupNeighbours().notifications = ServerMediation::NotificationsMediationService::Instance();
    ServerMediation::ClientAPIService::SetAnalytics(&g_Seams);
    // The combat part keeps an analytics pointer of its own, so it is set apart from the client
    // API's and has to be cleared apart as well.
    ServerMediation::ClientAPIService::Instance()->Combat().SetAnalytics(&g_Seams);
    ServerMediation::GameStateService::Instance()->SetAnalytics(&g_Seams);
    Startup::SettingsNeighbour().analytics = &g_Seams;
    ViewController::CapoUnlockNeighbours().analytics = &g_Seams;
    Cards::CardsNeighbours().analytics = &g_Seams;
    Capos::CapoDetailNeighbours().analytics = &g_Seams;
    Events::EventNeighbours().analytics = &g_Seams;
    Store::StoreMediationService::SetAnalytics(&g_Seams);
    // The tutorial service is connected only if it already exists at this point, so create it
    // before plugging if its steps are to be reported.
    if (Steps::FTUEMediationService::IsAlive()) Steps::FTUEMediationService::Instance()->SetAnalytics(&g_Seams);
    // A report plugged already (a test's) stays.
    if (!ViewController::VirtualPurchaseReport()) ViewController::SetVirtualPurchaseReport(&g_Seams);
}

// Clears the subsystems' pointers first, so that no new report enters through them while the
// listener and the sinks are taken down. With nothing plugged, the steps for listener token and
// sinks have nothing to release.
void UnplugAnalytics() {
    // Cleared only if it is this adapter, so a report that was plugged by someone else stays in
    // place. The event neighbour below is treated the same way.
    if (ViewController::VirtualPurchaseReport() == &g_Seams) ViewController::SetVirtualPurchaseReport(nullptr);
    if (Events::EventNeighbours().analytics == &g_Seams) Events::EventNeighbours().analytics = nullptr;
    Store::StoreMediationService::SetAnalytics(nullptr);
    if (Steps::FTUEMediationService::IsAlive()) Steps::FTUEMediationService::Instance()->SetAnalytics(nullptr);
    Capos::CapoDetailNeighbours().analytics = nullptr;
    Cards::CardsNeighbours().analytics = nullptr;
    ViewController::CapoUnlockNeighbours().analytics = nullptr;
    Startup::SettingsNeighbour().analytics = nullptr;
    // The alive tests keep shutdown from asking for a service that is already gone; its pointer to
    // the adapter went with it.
    if (ServerMediation::GameStateService::IsAlive()) ServerMediation::GameStateService::Instance()->SetAnalytics(nullptr);
    if (ServerMediation::ClientAPIService::IsAlive()) ServerMediation::ClientAPIService::Instance()->Combat().SetAnalytics(nullptr);
    ServerMediation::ClientAPIService::SetAnalytics(nullptr);
    if (Startup::StartupNeighbours().analytics == Facade()) Startup::StartupNeighbours().analytics = nullptr;
    Startup::StartupNeighbours().notifications = nullptr;
    // The event belongs to the facade, so once the facade is gone there is no listener left to
    // remove.
    if (auto* f = Facade()) f->OnSessionStarted.Remove(g_SessionToken);
    g_SessionToken = 0;
    if (g_Uploader) {
        // The order matters: off the log first, so that no further line is handed over, then
        // stopped, then destroyed. Destroying it first would leave the log with a dangling
        // pointer.
        Engine::Analytics::ReportLog::Default().RemoveConsumer(g_Uploader.get());
        g_Uploader->Stop();
        g_Uploader.reset();
    }
    if (g_Lines) {
        // Same order as for the uploader. Resetting the pointer also makes LinesFile() return an
        // empty path again.
        Engine::Analytics::ReportLog::Default().RemoveConsumer(g_Lines.get());
        g_Lines->Stop();
        g_Lines.reset();
    }
}

}  // namespace DV::AnalyticsWiring
