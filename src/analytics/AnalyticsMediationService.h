/*
 * Joins the game's model records to the analytics controllers. Startup drives the service through
 * Startup::IAnalyticsService, while other subsystems reach it through the FacadeSeams adapter in
 * the wiring, which drops a report when the service does not exist. Some reports are complete in
 * their arguments; others, such as Event_BattleFinished and Track_RaidCombat, take none and depend
 * on what the service holds or can look up. That shared state is the battle record, the raid
 * record, the device counters and the ids controller, so the order of start and finish calls
 * matters. Virtual purchases have their own entry points, with costs and credits given as lists,
 * single amounts or rewards.
 */
#pragma once
// The one sender of analytics reports. Game code calls an Event_* operation or a virtual-purchase
// operation; the facade builds the custom event once and fans it out to the four back-ends in a fixed
// order (product analytics, attribution, engagement, app analytics). It reads the player state, the
// configuration and the rules, and writes only its own device preferences. Nothing is sent before the
// first start has run to its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/sdk/analytics/Backends.h"
#include "src/analytics/AnalyticBuilders.h"
#include "src/analytics/AnalyticsControllers.h"
#include "src/analytics/AnalyticsRecords.h"
#include "src/analytics/StandardIds.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/configs/BuildingConfigs.h"
#include "src/core/model/configs/CardConfigs.h"
#include "src/core/model/configs/EventConfigs.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/startup/coordinators/StartupSeams.h"

namespace DV::ServerMediation {

// Startup::StartupNeighbours() holds the service as a plain IAnalyticsService pointer, so through
// it startup reaches only that interface's operations; the adapters use the whole class.
class AnalyticsMediationService : public SingletonAsComponent<AnalyticsMediationService>, public Startup::IAnalyticsService {
public:
    // The session id, the battle record and the controllers live in members, so the object has to
    // outlast a scene change for later reports to find them.
    static constexpr bool KeepAcrossSceneLoads = true;
    // Settings: the product-analytics application key and the ad-mediation network's name; both empty by
    // default and never logged.
    static constexpr const char* SETTING_ProductAppKey = "analytics.productAppKey";
    static constexpr const char* SETTING_AdNetwork = "analytics.adNetwork";
    // The wiring's DeclareSettings calls this ahead of its own already-declared check, and
    // PlugAnalytics goes through there as well, so it can run more than once in a process and has
    // to tolerate that.
    static void DeclareSettings();

    // The back-ends the adapters talk to (default: the platform's sinks). Each must outlive its use.
    struct Backends {
        // Plain pointers without ownership: destroying a Backends value leaves the back-ends
        // themselves alone.
        Engine::Analytics::IProductAnalytics* product = nullptr;
        Engine::Analytics::IAttribution* attribution = nullptr;
        Engine::Analytics::IEngagement* engagement = nullptr;
        Engine::Analytics::IAppAnalytics* app = nullptr;
    };
    // Static, so back-ends can be put in place before the singleton exists and before
    // InitializeService runs.
    static void SetBackends(const Backends& backends);

    // --- Service ---
    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    void SendCustomEvent(const Analytics::IAnalyticBuilder& builder);
    static std::string GetTimeState();
    void Handle_OnUserIdChanged();
    void Handle_OnSessionIdChanged();

    // --- Game events ---
    void Event_PlayerMove(const Model::BoardMoveInfo& move);
    void Event_TaskActivated(const Model::TaskLayerState& layer, int32_t tasksCompleted);
    void Event_TaskCompleted(const Model::TaskLayerState& layer, int32_t tasksCompleted, const Model::CurrencyState& deltaCurrencies);
    void Event_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source);
    // The previous state is a pointer and can be null; the new state is a reference and must
    // exist.
    void Event_CapoUpgraded(const Model::CapoState* previousState, const Model::CapoState& newState);
    void Event_BattleStarted(const Model::CombatTurn& firstTurn, const Model::CombatTurn& lastTurn, Model::CombatContext context, bool boosted);
    // Takes no battle, so what it reports has to come from state kept since Event_BattleStarted or
    // from other services.
    void Event_BattleFinished();
    void Event_PUBRewardCollected(const Model::RefList<Model::RewardData>& rewards, const std::string& gachaId, bool newCapos);
    void Event_BankUnlocked(const Model::BankState& bank);
    void Event_BankCollected(const Model::BankState& bank, const Model::BankConfig& config);
    void Event_BankManaged(const Model::BankState& bank);
    void Event_BankUpgrade(const Model::BankState& bank, const Model::BankConfig& config);
    void Event_BankUpgraded(const Model::BankState& bank, const Model::BankConfig& config);
    void Event_BankFixed(const Model::BankState& bank, const Model::BankConfig& config);
    // The overload without a configuration serves callers that hold only the bank's state.
    void Event_BankFixed(const Model::BankState& bank);
    void Event_BusinessUpgraded(const Model::BusinessState& business, const Model::BusinessConfig& config);
    void Event_BusinessFixed(const Model::BusinessState& business, const Model::BusinessConfig& config);
    void Event_HousingUpgrade(const Model::HousingState& housing);
    void Event_HousingFixed(const Model::HousingState& housing);
    void Event_BuildingUpgraded(const std::string& id, int32_t level, int32_t income, int32_t cost);
    void Event_BuildingFixed(const std::string& id, int32_t level, int32_t income, int32_t cost);
    void Event_GateDefended(const std::string& boardId, bool succesfull, const std::string& raidID);
    void Event_RaidStarted(const std::vector<Model::RaidCapoState>& capos, Model::RaidType type);
    void Track_RaidCombat();
    void Event_RaidFinished(bool success, const Model::RefList<Model::RewardData>& reward, int32_t extralaps, int32_t trickers);
    // The wiring passes the event's id here, so the text is an identifier and not a title for
    // display.
    void Event_EventStarted(const std::string& eventName);
    void Event_EventFinished(const Model::EventState* eventState, const Model::RaidEventScoringConfig* scoring);
    void Event_AdImpression(const Analytics::AdInfo& info);
    void Event_TookACard(const Model::CardConfig& card, int32_t tileIdx);
    void Event_CardUsed(const Model::CardConfig& card);
    // The adapter copies the store's own result into this record first, which keeps the store's
    // types out of this class.
    void Event_OnInAppPurchase(const Analytics::IAPResult& result);
    void Event_OnVirtualPurchase(const Model::StoreItemConfig& item);
    void Event_OnLevelUp(int32_t level) ;
    void Event_TutorialStep(int step) override;
    // The tutorial service's detailed report, converted by the adapter; the int overload above is
    // the one startup's interface knows.
    void Event_TutorialStep(const Analytics::TutorialAnalytics& tutorialInfo);
    void Event_RemoteConfigApplied(const std::string& segment) override;
    void TEST_CUSTOMEVENT();

    // --- Virtual purchases (app analytics only) ---
    void CreateAndSend_VPGameAction(const std::string& actionID, const Model::RefList<Model::RewardData>& rewardData);
    void CreateAndSend_VPIAP(const std::string& transactionId, const std::string& actionID, const std::string& sku,
                             const Model::RefList<Model::RewardData>& rewardData);
    void CreateAndSend_VPADReward(const std::string& actionID, const std::string& adLocation, const Model::RefList<Model::RewardData>& rewardData);
    // The three overloads differ in how cost and credit arrive: two ready lists, one cost with a
    // reward list, or one cost with one credit. The wiring uses the last two and passes an empty
    // sku, since its callers have none to give.
    void CreateAndSend_VPGameCurrency(const std::string& actionID, const std::vector<Analytics::CostCurrency>& cost,
                                      const std::vector<Analytics::CreditCurrency>& creditList, const std::string& sku);
    void CreateAndSend_VPGameCurrency(const std::string& actionID, const std::string& costID, int32_t costAmount,
                                      const Model::RefList<Model::RewardData>& rewards, const std::string& sku);
    void CreateAndSend_VPGameCurrency(const std::string& actionID, const std::string& costID, int32_t costAmount, const std::string& creditId,
                                      int32_t creditAmount, const std::string& sku);
    static std::vector<Analytics::CostCurrency> BuildSingleCostList(const std::string& id, int32_t amount);
    static std::vector<Analytics::CreditCurrency> BuildSingleCreditList(const std::string& id, int32_t amount);

    // --- Read-only ---
    const Analytics::StandardIdsController* StandardIds() const { return standardIdsController.get(); }
    const Model::LocalTrackingData& TrackingData() const { return m_TrackingData; }
    const Model::CacheCombatData& CombatData() const { return m_CombatData; }
    // Empty while no raid is tracked, so test it before reading.
    const std::optional<Model::CacheRaidData>& RaidData() const { return m_RaidData; }

    // Raised after each new session id (the platform's report lines carry it).
    Engine::Event<const std::string&> OnSessionStarted;

protected:
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    const Model::GameState* GameState() const;
    // The credits come by value, so a caller that has finished with its list can move it in.
    void SendVPGameAction(const char* actionId, std::vector<Analytics::CreditCurrency> credits);
    // The cost or credit of a building report; false (logged) when the configuration look-up found nothing.
    bool Configured(const void* config, const char* report) const;
    Analytics::ArenaCapos ArenaCapos() const;
    int32_t GuardianSlots(const std::string& bankTileBoardId) const;

    bool m_IsReady = false;
    // Held by value, so a record exists even before the first battle: empty texts, zero counts, no
    // victory.
    Model::CacheCombatData m_CombatData;
    std::optional<Model::CacheRaidData> m_RaidData;
    // Members are destroyed in reverse order of declaration, so the ids controller goes before the
    // four report controllers; none of them may read ids in its destructor.
    std::unique_ptr<Analytics::AttributionAnalyticsController> attributionController;
    std::unique_ptr<Analytics::ProductAnalyticsController> productAnalyticsController;
    std::unique_ptr<Analytics::EngagementAnalyticsController> engagementController;
    std::unique_ptr<Analytics::AppAnalyticsController> appAnalyticsController;
    std::unique_ptr<Analytics::StandardIdsController> standardIdsController;
    // LoadData has to run before a purchase is counted, or the stored purchase count is replaced
    // by one that began at 0.
    Model::LocalTrackingData m_TrackingData;
    // Calling an empty std::function throws std::bad_function_call, so both must be set or tested
    // before use.
    std::function<void()> OnMoveToBackground;
    std::function<void()> OnReturnFromBackground;
    ServiceReadyCallback OnServiceInitialized;
    // An event needs this token to remove its listener, so it has to be kept for as long as the
    // subscription lasts.
    Engine::EventToken m_UserIdToken = 0;
};

}  // namespace DV::ServerMediation
