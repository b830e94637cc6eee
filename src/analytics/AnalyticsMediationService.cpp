/*
 * Turns game events into analytics reports and hands them to four controllers: product,
 * attribution, engagement and app analytics. InitializeService builds the controllers in a set
 * order, loads the ids and any stored raid, and then raises m_IsReady; SendCustomEvent drops what
 * arrives earlier. A typical event method gathers game state and configuration, wraps them in a
 * builder and passes it to SendCustomEvent, which fills the parameter sets the controllers take.
 * Spending and earning also go to app analytics as virtual purchases, a path that checks only that
 * the controller exists. Battle and raid records are kept between their start and finish events,
 * so those calls depend on their order.
 */
#include "src/analytics/AnalyticsMediationService.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/sdk/analytics/ReportLog.h"
#include "src/analytics/AnalyticsConstants.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/core/model/DateText.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::ServerMediation {

using Analytics::AnalyticsConstants;
using C = AnalyticsConstants;

namespace {

// The ads controller's default rewarded-ad placement.
constexpr const char* kDefaultPlacementId = "DefaultRewardedVideo";
// SendCustomEvent logs a warning from this count on: 25 parameters pass silently, 26 warn. The
// event is sent either way.
constexpr int kParamsWarning = 26;

// Shared by the whole process and read only in InitializeService, so a change made after that does
// not reach the controllers already built.
AnalyticsMediationService::Backends g_Backends;

// Turns an absent text into an empty string, so callers can read optional ids without testing them
// first.
std::string TextOf(const Model::Text& text) { return text ? *text : std::string(); }

// An absent list gives no credits and null entries are skipped, so the result can be shorter than
// the input. Rewards with the same SubType are not merged: two of them give two credits.
std::vector<Analytics::CreditCurrency> CreditsOf(const Model::RefList<Model::RewardData>& rewards) {
    std::vector<Analytics::CreditCurrency> credits;
    if (!rewards) return credits;
    for (const auto& reward : *rewards)
        if (reward) credits.push_back({TextOf(reward->SubType), reward->IntAmount()});
    return credits;
}

// The install date text as "yyyy-MM-dd"; an unreadable text gives the zero date.
std::string InstallDay(const std::string& text) {
    // A text that names no zone is read as UTC, so the day does not depend on the device's time
    // zone. The first ten characters of the formatted date are kept, as in "2024-03-05".
    const auto date = Model::ReadDateText(text, Model::ZonelessDate::Utc);
    if (!date) return "0001-01-01";
    return Model::FormatServerDate(*date).substr(0, 10);
}

}  // namespace

// The first key stands for both: once it is declared, a repeated call returns without declaring
// either again. InitializeService calls this before it reads the two settings.
void AnalyticsMediationService::DeclareSettings() {
    if (Engine::Settings::IsDeclared(SETTING_ProductAppKey)) return;
    Engine::Settings::Declare(SETTING_ProductAppKey, Engine::SettingType::String, "", true);
    Engine::Settings::Declare(SETTING_AdNetwork, Engine::SettingType::String, "", true);
}

// Has to come before InitializeService to take effect. A pointer left null there selects the
// platform's own implementation.
void AnalyticsMediationService::SetBackends(const Backends& backends) { g_Backends = backends; }

// Null while the game state service is not alive, and whatever that service returns otherwise.
// Callers have to test the result; here they fall back to an empty id, a zero or no report.
const Model::GameState* AnalyticsMediationService::GameState() const {
    return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
}

std::string AnalyticsMediationService::GetTimeState() { return Analytics::UtcTimeText(); }

// The steps depend on one another: the settings are declared before they are read, the controllers
// exist before the session load reports through them, and m_IsReady goes up only when the ids, the
// raid and the tracking data are in place.
void AnalyticsMediationService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    DeclareSettings();
    // 1. The ready callback; the user id's changes.
    OnServiceInitialized = std::move(serviceReadyCallback);
    // The old token is removed before a new one is taken, so running the initialization again does
    // not leave two subscriptions that would each report a change of user id.
    if (Auth::AuthMediationService::IsAlive()) {
        auto* auth = Auth::AuthMediationService::Instance();
        if (m_UserIdToken) auth->OnUserIdChanged.Remove(m_UserIdToken);
        m_UserIdToken = auth->OnUserIdChanged.Add(this, [this] { Handle_OnUserIdChanged(); });
    }
    // Each back end is chosen on its own, so one can be replaced while the other three stay with
    // the platform's.
    auto& product = g_Backends.product ? *g_Backends.product : Engine::Analytics::ProductAnalytics();
    auto& attribution = g_Backends.attribution ? *g_Backends.attribution : Engine::Analytics::Attribution();
    auto& engagement = g_Backends.engagement ? *g_Backends.engagement : Engine::Analytics::Engagement();
    auto& app = g_Backends.app ? *g_Backends.app : Engine::Analytics::AppAnalytics();
    // 2. Attribution.
    attributionController = std::make_unique<Analytics::AttributionAnalyticsController>(attribution, Engine::Settings::GetString(SETTING_AdNetwork));
    // Attribution is started before product analytics is even built.
    attributionController->InitializeSDK();
    // 3. Product analytics, with the player's id and level.
    const Model::GameState* state = GameState();
    productAnalyticsController = std::make_unique<Analytics::ProductAnalyticsController>(product, Engine::Settings::GetString(SETTING_ProductAppKey));
    // The level is never below 1: no game state or stage 0 gives 1, stage 7 gives 7. The user id
    // is empty when there is no state. This setup comes before InitializeSDK.
    productAnalyticsController->SetupConfig(state ? TextOf(state->UserID) : std::string(), std::max(state ? state->CurrentStageID : 0, 1), false);
    productAnalyticsController->InitializeSDK();
    // 4. Engagement and app analytics need no start.
    engagementController = std::make_unique<Analytics::EngagementAnalyticsController>(engagement);
    // Has to exist before LoadSessionID below, since the session handler uses this controller,
    // attribution and engagement without testing them.
    appAnalyticsController = std::make_unique<Analytics::AppAnalyticsController>(app);
    // 5-6. The ids and the install.
    standardIdsController =
        std::make_unique<Analytics::StandardIdsController>(C::SESSION_BACKGROUND_THRESHOLD, [this] { Handle_OnSessionIdChanged(); });
    // The result is kept for step 12: the install's properties are sent only when this load
    // reports that the install was not known before. The server's time goes in as text, empty
    // without a game state.
    const bool installKnown = standardIdsController->LoadInstallID(state ? TextOf(state->StrServerTime) : std::string());
    // 7.
    standardIdsController->segmentId = Auth::AuthMediationService::IsAlive() ? Auth::AuthMediationService::Instance()->SegmentID() : "";
    // The ids are filled in before the session is loaded, because the session handler reads the
    // segment id to report it with the session.
    standardIdsController->placementId = kDefaultPlacementId;
    standardIdsController->storeVendorId = Model::DeviceUniqueIdentifier();
    // 8. A new session, reported at once.
    standardIdsController->LoadSessionID();
    // 9.
    OnMoveToBackground = [ids = standardIdsController.get()] { ids->OnMoveToBackground(); };
    // Both callbacks hold a raw pointer to the current ids controller. Whoever replaces or resets
    // that controller must replace these callbacks too, or they would point at a destroyed object.
    OnReturnFromBackground = [ids = standardIdsController.get()] { ids->OnReturnFromBackground(); };
    // 10. A raid that ran when the game last stopped.
    const std::string raid = Engine::Prefs::GetString(Model::CacheRaidData::PREF_TAG);
    // An empty text means that no raid was stored. A text that cannot be turned into a record
    // leaves m_RaidData as it was.
    if (!raid.empty()) {
        if (auto record = Model::CacheRaidData::FromJson(raid)) m_RaidData = std::move(record);
    }
    // 11. This start counts.
    m_TrackingData = Model::LocalTrackingData{};
    // Loading starts from a freshly made object, so counts left in memory by an earlier
    // initialization do not carry over.
    m_TrackingData.LoadData();
    // 12. The install's properties, once.
    if (!installKnown) {
        // The stored text is kept next to the formatted day so that the log shows both; only the
        // day is sent.
        const std::string before = standardIdsController->InstallDate();
        const std::string day = InstallDay(before);
        Engine::Debug::Log("[INSTALL DATE ]Install date before: " + before);
        Engine::Debug::Log("[INSTALL DATE] Formatted date: " + day);
        // The id and the day go to app analytics, attribution and engagement. Product analytics
        // receives neither of them here.
        for (const auto& [key, value] : {std::pair<const char*, std::string>{C::KEY_INSTALL_ID, standardIdsController->InstallID()},
                                         std::pair<const char*, std::string>{C::KEY_INSTALL_DATE, day}}) {
            appAnalyticsController->SendCustomProperty(key, value);
            attributionController->SendCustomProperty(key, value);
            engagementController->SendCustomProperty(key, value);
        }
    }
    // 13-14.
    Handle_OnUserIdChanged();
    // Up to here SendCustomEvent drops events. The session start and the properties sent above got
    // through because they call the controllers directly.
    m_IsReady = true;
    // Runs last, with the service ready, so the callback can send events at once.
    if (OnServiceInitialized) OnServiceInitialized();
}

// Copies the current user id into the ids controller and passes it on as a property. It runs on
// each change the auth service signals and once explicitly at the end of InitializeService.
void AnalyticsMediationService::Handle_OnUserIdChanged() {
    // The subscription is made before the controllers, so a change can arrive too early and is
    // ignored here; the explicit call at the end of InitializeService then picks up the id.
    // Engagement is built before app analytics, so testing the latter covers both.
    if (!standardIdsController || !appAnalyticsController) return;
    standardIdsController->userId = Auth::AuthMediationService::IsAlive() ? Auth::AuthMediationService::Instance()->TVUserId() : "";
    appAnalyticsController->SendCustomProperty(C::KEY_USER_ID, standardIdsController->userId);
    engagementController->SendCustomProperty(C::KEY_USER_ID, standardIdsController->userId);
}

// Called back by the ids controller when a session id is set. It tests no controller, so the three
// it uses must be built before LoadSessionID is called. Listeners of OnSessionStarted hear of the
// session before the back ends do.
void AnalyticsMediationService::Handle_OnSessionIdChanged() {
    const std::string& session = standardIdsController->SessionID();
    OnSessionStarted.Invoke(session);
    appAnalyticsController->SendCustomProperty(C::KEY_SESSION_ID, session);
    attributionController->SendCustomProperty(C::KEY_SESSION_ID, session);
    engagementController->SendCustomProperty(C::KEY_SESSION_ID, session);
    // The segment goes to app analytics alone, ahead of the session start, which carries it as
    // well.
    appAnalyticsController->SendCustomProperty(C::KEY_SEGMENT_ID, standardIdsController->SegmentID());
    appAnalyticsController->SendSessionStart(session, standardIdsController->SegmentID());
}

// Passes the platform's pause signal to the ids controller: true means the game goes to the
// background, false that it returns. Signals before readiness are ignored.
void AnalyticsMediationService::OnApplicationPause(bool paused) {
    if (!m_IsReady) return;
    if (paused && OnMoveToBackground) OnMoveToBackground();
    if (!paused && OnReturnFromBackground) OnReturnFromBackground();
}

// The subscription captures this, so it must go before the object does. The auth service may
// already be gone at shutdown, hence the test. The base class is torn down last.
void AnalyticsMediationService::OnDestroy() {
    if (m_UserIdToken && Auth::AuthMediationService::IsAlive()) Auth::AuthMediationService::Instance()->OnUserIdChanged.Remove(m_UserIdToken);
    m_UserIdToken = 0;
    SingletonAsComponent::OnDestroy();
}

// The common path of the custom events. The builder fills three separate sets: one for product
// analytics, one for app analytics, and a dictionary that attribution and engagement share. Game
// state may be null and is passed on as it is; attribution gets neither the state nor the tracking
// data.
void AnalyticsMediationService::SendCustomEvent(const Analytics::IAnalyticBuilder& builder) {
    if (!m_IsReady) return;
    Analytics::AnalyticsParams_Dictionary dictionary;
    Analytics::AnalyticsParams_ProductCollection productParams;
    Analytics::AnalyticsParams_AppCollection appParams;
    builder.FillParams(dictionary);
    builder.FillParams(productParams);
    builder.FillParams(appParams);
    const Model::GameState* state = GameState();
    productAnalyticsController->SendCustomEvent(builder, productParams, state, &m_TrackingData);
    attributionController->SendCustomEvent(builder, dictionary);
    engagementController->SendCustomEvent(builder, dictionary, state, &m_TrackingData);
    appAnalyticsController->SendCustomEvent(builder, appParams, state, &m_TrackingData);
    // Only the app analytics set is counted, after the event has gone out, so the warning does not
    // hold anything back.
    const size_t count = appParams.Params().size();
    if (count >= kParamsWarning) Engine::Debug::LogWarning(fmt::format("{0} has {1} params. Is too!!", builder.EventName(), count));
}

// Tests only whether the pointer is null and never reads through it. That lets callers pass the
// address of any value that stands for "found". The report name serves the log line alone.
bool AnalyticsMediationService::Configured(const void* config, const char* report) const {
    if (config) return true;
    Engine::Debug::LogWarning(std::string("Analytics: ") + report + " not reported, its configuration is missing");
    return false;
}

// --- game events ---

void AnalyticsMediationService::Event_PlayerMove(const Model::BoardMoveInfo& move) {
    // Needed although SendCustomEvent tests the same flag: the virtual purchases below check only
    // for the controller, which exists before the service is ready, and would otherwise go out
    // without their event.
    if (!m_IsReady) return;
    SendCustomEvent(Analytics::AnalyticsBuilder_BoardMove(move));
    const std::string sc = Model::EnumName(Model::CurrenciesIds::sc);
    const std::string hc = Model::EnumName(Model::CurrenciesIds::hc);
    // Earnings for passing are sent even when they are 0, while landing amounts are listed only
    // when above 0. A move with 0 for passing and 50 sc for landing sends {sc, 0} and then {sc,
    // 50}; with nothing earned on landing, the second action carries an empty list.
    SendVPGameAction(C::VPURCHASE_ACTION_ID_ON_PASS, {{sc, move.OnPassScEarnings}});
    std::vector<Analytics::CreditCurrency> land;
    if (move.LandEarnings.m_SoftCurrency > 0) land.push_back({sc, move.LandEarnings.m_SoftCurrency});
    if (move.LandEarnings.m_HardCurrency > 0) land.push_back({hc, move.LandEarnings.m_HardCurrency});
    SendVPGameAction(C::VPURCHASE_ACTION_ID_ON_LAND, std::move(land));
}

// Has no readiness test of its own, since SendCustomEvent makes it and nothing else is sent here.
void AnalyticsMediationService::Event_TaskActivated(const Model::TaskLayerState& layer, int32_t tasksCompleted) {
    SendCustomEvent(Analytics::AnalyticsBuilder_TaskActivated(layer, tasksCompleted));
}

// Reports the completion as an event and then the layer's rewards as credits of a virtual
// purchase.
void AnalyticsMediationService::Event_TaskCompleted(const Model::TaskLayerState& layer, int32_t tasksCompleted,
                                                    const Model::CurrencyState& deltaCurrencies) {
    if (!m_IsReady) return;
    SendCustomEvent(Analytics::AnalyticsBuilder_TaskCompleted(layer, tasksCompleted, deltaCurrencies));
    CreateAndSend_VPGameAction(C::VPURCHASE_ACTION_ID_TASK_COMPLETED, layer.Rewards);
}

void AnalyticsMediationService::Event_CapoUnlocked(const std::string& capoId, const std::string& rarity, const std::string& source) {
    SendCustomEvent(Analytics::AnalyticsBuilder_CapoUnlocked(capoId, rarity, source));
}

// The price is that of one step up from the previous state, so without a previous state there is
// no cost and nothing is reported. Both configurations are checked before anything is sent, which
// keeps the event and the purchase together.
void AnalyticsMediationService::Event_CapoUpgraded(const Model::CapoState* previousState, const Model::CapoState& newState) {
    if (!m_IsReady) return;
    auto* configs = ConfigMediationService::Instance();
    const auto cost = previousState ? configs->GetUpgradeCost(previousState, 1) : nullptr;
    const auto capo = configs->GetCapoConfig(Model::TextOrEmpty(newState.CapoID));
    // The test stops at the first one missing, so a single warning is logged.
    if (!Configured(cost.get(), "capo_upgraded") || !Configured(capo.get(), "capo_upgraded")) return;
    SendCustomEvent(Analytics::AnalyticsBuilder_CapoUpgraded(newState, *capo, *cost));
    // The new level serves as the credited amount: a capo that reaches level 5 is credited as its
    // id with 5. The cost has two entries, shards and sc.
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_CAPO_UPGRADE,
                                 {{"shard", cost->m_Shards}, {Model::EnumName(Model::CurrenciesIds::sc), cost->m_SoftCurrency}},
                                 BuildSingleCreditList(TextOf(newState.CapoID), newState.Level), "");
}

// Pairs each capo's id with the y of its cell. The list is empty when the arena system is not
// alive.
Analytics::ArenaCapos AnalyticsMediationService::ArenaCapos() const {
    Analytics::ArenaCapos capos;
    if (!CapoArenaSystem::IsAlive()) return capos;
    for (const auto& [id, cell] : CapoArenaSystem::Instance()->PlayerCaposInArena()) capos.emplace_back(id, cell.y);
    return capos;
}

// Builds the battle's record, keeps it in m_CombatData and reports it. The outcome comes from the
// last turn, which is known already, so Event_BattleFinished has only the duration to add.
void AnalyticsMediationService::Event_BattleStarted(const Model::CombatTurn& firstTurn, const Model::CombatTurn& lastTurn,
                                                    Model::CombatContext context, bool boosted) {
    if (!m_IsReady) return;
    Model::CacheCombatData record;
    record.m_UID = Analytics::NewGuid(false);
    record.m_Type = Model::EnumName(context);
    const Model::GameState* state = GameState();
    // Copies the player's own state of each capo in the local team, found by id. Null entries and
    // missing ids are skipped, and a combatant the player does not own leaves no entry.
    if (firstTurn.LocalTeam && state && state->CapoStates) {
        for (const auto& combatant : *firstTurn.LocalTeam) {
            if (!combatant) continue;
            for (const auto& owned : *state->CapoStates) {
                if (owned && owned->CapoID && combatant->CapoId && *owned->CapoID == *combatant->CapoId) {
                    record.m_Capos.push_back(*owned);
                    // The first match is enough; going on could add the same capo twice if the
                    // owned list repeated an id.
                    break;
                }
            }
        }
    }
    record.m_boosted = boosted;
    // A clock that counts from the game's start, so the duration is a plain difference and changes
    // to the device's date do not affect it.
    record.m_StartTime = Engine::Time::RealtimeSinceStartup();
    record.m_Victory = lastTurn.LocalVictory;
    // Counts combatants with HP above 0; a null entry or an absent team adds nothing. HP of 10, 0
    // and a null entry give 1.
    const auto alive = [](const Model::RefList<Model::CombatantState>& team) {
        double n = 0;
        if (team)
            for (const auto& c : *team) n += c && c->CurrentHP > 0 ? 1 : 0;
        return n;
    };
    record.m_AlliesCount = alive(lastTurn.LocalTeam);
    record.m_EnemiesCount = alive(lastTurn.EnemyTeam);
    m_CombatData = std::move(record);
    SendCustomEvent(Analytics::AnalyticsBuilder_BattleStarted(m_CombatData, ArenaCapos()));
}

void AnalyticsMediationService::Event_BattleFinished() {
    if (!m_IsReady) return;
    m_CombatData.m_DurationInSec = Engine::Time::RealtimeSinceStartup() - m_CombatData.m_StartTime;
    SendCustomEvent(Analytics::AnalyticsBuilder_BattleFinished(m_CombatData, ArenaCapos()));
}

void AnalyticsMediationService::Event_PUBRewardCollected(const Model::RefList<Model::RewardData>& rewards, const std::string& gachaId,
                                                         bool newCapos) {
    if (!m_IsReady) return;
    SendCustomEvent(Analytics::AnalyticsBuilder_PUBRewardCollected(rewards, gachaId));
    CreateAndSend_VPGameAction(C::VPURCHASE_ACTION_ID_PUB_REWARD, rewards);
}

// A bank state alone does not lead to its configuration here: the current board's id gives the
// board, and the board names the bank's configuration. If either is missing, a warning is logged
// and nothing is sent.
void AnalyticsMediationService::Event_BankUnlocked(const Model::BankState& bank) {
    if (!m_IsReady) return;
    const Model::GameState* state = GameState();
    const std::string boardId = state ? TextOf(state->CurrentBoardID) : std::string();
    auto* configs = ConfigMediationService::Instance();
    const auto board = configs->GetBoardConfig(boardId);
    const auto config = board ? configs->GetBankConfig(Model::TextOrEmpty(board->BankConfigID)) : nullptr;
    if (!Configured(config.get(), "bank_unlocked")) return;
    SendCustomEvent(Analytics::AnalyticsBuilder_BankUnlocked(boardId, FormulaService::GetBankAmountCapAtLevel(config.get(), bank.Level)));
}

// The caller supplies the configuration, so there is no lookup that could fail. The income cap is
// worked out from the bank's state, the amount cap from its level alone.
void AnalyticsMediationService::Event_BankCollected(const Model::BankState& bank, const Model::BankConfig& config) {
    const Model::GameState* state = GameState();
    SendCustomEvent(Analytics::AnalyticsBuilder_BankCollected(bank, FormulaService::GetBankIncomeCap(&bank, &config),
                                                              FormulaService::GetBankAmountCapAtLevel(&config, bank.Level),
                                                              state ? TextOf(state->CurrentBoardID) : std::string()));
}

// An absent list of guardians is reported as 0, and an absent game state as an empty board id.
void AnalyticsMediationService::Event_BankManaged(const Model::BankState& bank) {
    const Model::GameState* state = GameState();
    SendCustomEvent(Analytics::AnalyticsBuilder_BankManaged(state ? TextOf(state->CurrentBoardID) : std::string(), bank.Level,
                                                            bank.Guardians ? static_cast<double>(bank.Guardians->size()) : 0.0));
}

// Keeps two cases apart: -1 means the tile has no configuration, 0 that it has one without a
// defense template. Callers treat a negative number as missing configuration.
int32_t AnalyticsMediationService::GuardianSlots(const std::string& combatTileId) const {
    const auto tile = ConfigMediationService::Instance()->GetCombatTileConfig(combatTileId);
    if (!tile) return -1;
    return tile->DefenseTemplate ? static_cast<int32_t>(tile->DefenseTemplate->size()) : 0;
}

// Expects the bank after its upgrade, so the price paid is that of the level before: a bank now at
// level 4 is reported with the upgrade cost at level 3 and credited as its id with 4.
void AnalyticsMediationService::Event_BankUpgrade(const Model::BankState& bank, const Model::BankConfig& config) {
    if (!m_IsReady) return;
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_BUILDING_UPGRADE,
                                 BuildSingleCostList(Model::EnumName(Model::CurrenciesIds::sc),
                                                     FormulaService::GetBankUpgradeCostAtLevel(&config, bank.Level - 1)),
                                 BuildSingleCreditList(TextOf(bank.UID), bank.Level), "");
    // Checks the tile's configuration itself, so this event can be left out although the purchase
    // above was sent.
    Event_BankUpgraded(bank, config);
}

void AnalyticsMediationService::Event_BankUpgraded(const Model::BankState& bank, const Model::BankConfig& config) {
    if (!m_IsReady) return;
    const int32_t slots = bank.TileConfig ? GuardianSlots(TextOf(bank.TileConfig->CombatTileID)) : -1;
    // The number of slots is no pointer, so its address stands for "found" and null for a missing
    // tile configuration. Zero slots still count as found.
    if (!Configured(slots >= 0 ? &slots : nullptr, "bank_upgraded")) return;
    const Model::GameState* state = GameState();
    const double segments = config.SegmentsAmount ? static_cast<double>(config.SegmentsAmount->size()) : 0.0;
    SendCustomEvent(Analytics::AnalyticsBuilder_BankUpgraded(state ? TextOf(state->CurrentBoardID) : std::string(), bank.Level,
                                                             FormulaService::GetBankAmountCapAtLevel(&config, bank.Level), segments, slots));
}

// Unlike an upgrade, a repair leaves the level alone, so the cost is read at the current level and
// not at the one before.
void AnalyticsMediationService::Event_BankFixed(const Model::BankState& bank, const Model::BankConfig& config) {
    if (!m_IsReady) return;
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_BUILDING_REPAIRED,
                                 BuildSingleCostList(Model::EnumName(Model::CurrenciesIds::sc),
                                                     FormulaService::GetBankRepairCostAtLevel(&config, bank.Level)),
                                 BuildSingleCreditList(TextOf(bank.UID), bank.Level), "");
    // Picks the overload without a configuration, which looks one up itself; the config passed in
    // here serves only the cost.
    Event_BankFixed(bank);
}

// Reports the event alone, without a purchase. Both the bank's configuration and that of its tile
// must be found, or a warning is logged and nothing is sent.
void AnalyticsMediationService::Event_BankFixed(const Model::BankState& bank) {
    if (!m_IsReady) return;
    auto* configs = ConfigMediationService::Instance();
    const Model::GameState* state = GameState();
    const std::string boardId = state ? TextOf(state->CurrentBoardID) : std::string();
    // The bank's configuration by the bank's id, else the one the board names.
    auto config = configs->GetBankConfig(Model::TextOrEmpty(bank.UID));
    // The board is looked up only when the bank's own id leads nowhere, and its absence leaves
    // config null for the check below.
    if (!config) {
        const auto board = configs->GetBoardConfig(boardId);
        if (board) config = configs->GetBankConfig(Model::TextOrEmpty(board->BankConfigID));
    }
    const int32_t slots = bank.TileConfig ? GuardianSlots(TextOf(bank.TileConfig->CombatTileID)) : -1;
    if (!Configured(config.get(), "bank_fixed") || !Configured(slots >= 0 ? &slots : nullptr, "bank_fixed")) return;
    const double segments = config->SegmentsAmount ? static_cast<double>(config->SegmentsAmount->size()) : 0.0;
    // One is added to the state's count of broken segments: 2 in the state is reported as 3.
    SendCustomEvent(Analytics::AnalyticsBuilder_BankFixed(boardId, bank.Level, bank.SegmentsBroken + 1.0, segments, slots));
}

// Expects the state after the upgrade. For a business now at level 3, cost and income are both
// read at level 2. The cost is worked out once, so the purchase and the event carry the same
// number.
void AnalyticsMediationService::Event_BusinessUpgraded(const Model::BusinessState& business, const Model::BusinessConfig& config) {
    if (!m_IsReady) return;
    const int32_t cost = FormulaService::GetBusinessUpgradeCostAtLevel(&config, business.Level - 1);
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_BUILDING_UPGRADE, BuildSingleCostList(Model::EnumName(Model::CurrenciesIds::sc), cost),
                                 BuildSingleCreditList(TextOf(business.UID), business.Level), "");
    Event_BuildingUpgraded(TextOf(business.UID), business.Level, FormulaService::GetBusinessIncomeOnLandAtLevel(&config, business.Level - 1), cost);
}

// The repair cost is read at the current level, the income at the level before: at level 3 that is
// the cost for 3 and the income for 2.
void AnalyticsMediationService::Event_BusinessFixed(const Model::BusinessState& business, const Model::BusinessConfig& config) {
    if (!m_IsReady) return;
    const int32_t cost = FormulaService::GetBusinessRepairCostAtLevel(&config, business.Level);
    Event_BuildingFixed(TextOf(business.UID), business.Level, FormulaService::GetBusinessIncomeOnLandAtLevel(&config, business.Level - 1), cost);
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_BUILDING_REPAIRED, BuildSingleCostList(Model::EnumName(Model::CurrenciesIds::sc), cost),
                                 BuildSingleCreditList(TextOf(business.UID), business.Level), "");
}

// Housing passes no configuration to the cost formula, and its income comes straight from its
// state. The state is the one after the upgrade, hence the level before for the cost.
void AnalyticsMediationService::Event_HousingUpgrade(const Model::HousingState& housing) {
    if (!m_IsReady) return;
    const int32_t cost = FormulaService::GetHousingUpgradeCost(housing.Level - 1);
    Event_BuildingUpgraded(TextOf(housing.UID), housing.Level, housing.IncomeSC, cost);
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_BUILDING_UPGRADE, BuildSingleCostList(Model::EnumName(Model::CurrenciesIds::sc), cost),
                                 BuildSingleCreditList(TextOf(housing.UID), housing.Level), "");
}

// Follows the housing upgrade, except that the repair cost is read at the current level.
void AnalyticsMediationService::Event_HousingFixed(const Model::HousingState& housing) {
    if (!m_IsReady) return;
    const int32_t cost = FormulaService::GetHousingRepairCostAtLevel(housing.Level);
    Event_BuildingFixed(TextOf(housing.UID), housing.Level, housing.IncomeSC, cost);
    CreateAndSend_VPGameCurrency(C::VPURCHASE_ACTION_ID_BUILDING_REPAIRED, BuildSingleCostList(Model::EnumName(Model::CurrenciesIds::sc), cost),
                                 BuildSingleCreditList(TextOf(housing.UID), housing.Level), "");
}

// Shared by businesses and housing, which differ only in how they find the income and the cost.
// Banks have events of their own.
void AnalyticsMediationService::Event_BuildingUpgraded(const std::string& id, int32_t level, int32_t income, int32_t cost) {
    SendCustomEvent(Analytics::AnalyticsBuilder_BuildUpgraded(id, level, income, cost));
}

void AnalyticsMediationService::Event_BuildingFixed(const std::string& id, int32_t level, int32_t income, int32_t cost) {
    SendCustomEvent(Analytics::AnalyticsBuilder_BuildFixed(id, level, income, cost));
}

void AnalyticsMediationService::Event_GateDefended(const std::string& boardId, bool succesfull, const std::string&) {
    SendCustomEvent(Analytics::AnalyticsBuilder_GateDefended(boardId, succesfull));
}

// A new raid replaces the one in memory and in the preferences. It is stored before it is
// reported, so that InitializeService can bring it back if the game stops during the raid.
void AnalyticsMediationService::Event_RaidStarted(const std::vector<Model::RaidCapoState>& capos, Model::RaidType type) {
    if (!m_IsReady) return;
    m_RaidData = Model::CacheRaidData(Analytics::NewGuid(false), capos, type);
    Engine::Prefs::SetString(Model::CacheRaidData::PREF_TAG, m_RaidData->ToJson());
    SendCustomEvent(Analytics::AnalyticsBuilder_RaidStarted(*m_RaidData));
}

// Stores the record after each battle, so a raid restored at the next start has the right count.
// Without a raid under way it does nothing.
void AnalyticsMediationService::Track_RaidCombat() {
    if (!m_IsReady || !m_RaidData || m_RaidData->m_UID.empty()) return;
    ++m_RaidData->battles;
    Engine::Prefs::SetString(Model::CacheRaidData::PREF_TAG, m_RaidData->ToJson());
}

// Needs the record from Event_RaidStarted or from the preferences. The record is dropped only
// after the builder has read it, and the stored copy goes too, so the next start does not bring
// back a finished raid. A second call does nothing.
void AnalyticsMediationService::Event_RaidFinished(bool success, const Model::RefList<Model::RewardData>& reward, int32_t extralaps,
                                                   int32_t trickers) {
    if (!m_IsReady || !m_RaidData || m_RaidData->m_UID.empty()) return;
    SendCustomEvent(Analytics::AnalyticsBuilder_RaidFinished(success, *m_RaidData, reward, extralaps, trickers));
    Engine::Prefs::DeleteKey(Model::CacheRaidData::PREF_TAG);
    m_RaidData.reset();
}

// Reports a start once: the event's name is itself the preference key, and any text stored under
// it means "reported". The mark outlives a restart of the game.
void AnalyticsMediationService::Event_EventStarted(const std::string& eventName) {
    if (!Engine::Prefs::GetString(eventName).empty()) {
        Engine::Debug::Log("Analytics: the start of event " + eventName + " was reported already");
        return;
    }
    // Marked only once reported, so a start asked for before readiness is reported later.
    if (!m_IsReady) return;
    // The mark is set under the name exactly as passed, and Event_EventFinished clears it by the
    // event state's id, so the two texts have to match.
    Engine::Prefs::SetString(eventName, C::CONST_BOOL_TRUE);
    Engine::Debug::Log("Analytics: the start of event " + eventName + " is reported");
    SendCustomEvent(Analytics::AnalyticsBuilder_EventStarted(eventName));
}

void AnalyticsMediationService::Event_EventFinished(const Model::EventState* eventState, const Model::RaidEventScoringConfig* scoring) {
    const std::string id = eventState ? TextOf(eventState->id) : std::string();
    Engine::Debug::Log("Analytics: the end of event " + id + " is reported");
    // Clearing the mark lets a later start under the same id be reported again. Without a state
    // the id is empty and there is no key to clear.
    if (!id.empty() && !Engine::Prefs::GetString(id).empty()) Engine::Prefs::DeleteKey(id);
    SendCustomEvent(Analytics::AnalyticsBuilder_EventFinished(eventState, scoring));
}

// One impression takes three ways: as a custom event through the common path, and then to
// attribution and app analytics through their own ad calls.
void AnalyticsMediationService::Event_AdImpression(const Analytics::AdInfo& info) {
    if (!m_IsReady) return;
    Engine::Debug::Log("Analytics: ad impression " + info.instanceId);
    Analytics::AnalyticsBuilder_AdsImpression builder(info);
    SendCustomEvent(builder);
    attributionController->SendAdEvent(info);
    appAnalyticsController->SendAdMediation(info);
}

// The place is built from the tile and the stage: tile 12 on stage 3 gives "Tile12_Board3", and
// without a game state the board is 0. A missing deck counts as no cards and as not full.
void AnalyticsMediationService::Event_TookACard(const Model::CardConfig& card, int32_t tileIdx) {
    const Model::GameState* state = GameState();
    const auto* deck = state ? state->DeckState.get() : nullptr;
    const double inHand = deck && deck->Cards ? static_cast<double>(deck->Cards->size()) : 0.0;
    SendCustomEvent(Analytics::AnalyticsBuilder_TookACardEvent(fmt::format("Tile{0}_Board{1}", tileIdx, state ? state->CurrentStageID : 0),
                                                               TextOf(card.Type), TextOf(card.ID), inHand, deck && deck->HasMaxCardsInDeck()));
}

// The number of cards is read when this is called, so whether the used card is still counted
// depends on when the caller removes it.
void AnalyticsMediationService::Event_CardUsed(const Model::CardConfig& card) {
    const Model::GameState* state = GameState();
    const auto* deck = state ? state->DeckState.get() : nullptr;
    SendCustomEvent(Analytics::AnalyticsBuilder_CardUsed(TextOf(card.Type), TextOf(card.ID),
                                                         deck && deck->Cards ? static_cast<double>(deck->Cards->size()) : 0.0));
}

void AnalyticsMediationService::Event_OnInAppPurchase(const Analytics::IAPResult& result) {
    if (result.receipt.empty() || !attributionController) return;
    // Counted before anything is sent, so the tracking data that goes along with the event below
    // already includes this purchase. A result without a receipt returned above and is not
    // counted.
    m_TrackingData.IncreaseIAPCount();
    Analytics::AnalyticsBuilder_InAppPurchase builder(result.product, result.success ? 1.0 : 0.0, 0.0, result.serverCommErr);
    Analytics::AnalyticsParams_Dictionary dictionary;
    builder.FillParams(dictionary);
    attributionController->SendCustomEvent(builder, dictionary);
    SendCustomEvent(builder);
    attributionController->SendIAPEvent(builder, dictionary, result.product);
    productAnalyticsController->SendIAPEvent(result.product);
    appAnalyticsController->SendIAPEvent(result.product);
}

// Goes to product analytics alone and does not wait for readiness: it works as soon as
// InitializeService has built that controller, and does nothing before.
void AnalyticsMediationService::Event_OnVirtualPurchase(const Model::StoreItemConfig& item) {
    if (productAnalyticsController) productAnalyticsController->SendVirtualPurchaseEvent(item);
}

// Without a game state nothing is sent, since the currencies and the dice come from it. A state
// that lacks its currencies is reported with a default CurrencyState.
void AnalyticsMediationService::Event_OnLevelUp(int32_t level) {
    const Model::GameState* state = GameState();
    if (!productAnalyticsController || !state) return;
    productAnalyticsController->SendLeveUpEvent(level, state->CurrencyState ? *state->CurrencyState : Model::CurrencyState{}, state->DiceAmount);
}

// The overload decides the receiver: a bare step number goes to product analytics, a
// TutorialAnalytics to app analytics. To reach both, a caller has to call both.
void AnalyticsMediationService::Event_TutorialStep(int step) {
    if (productAnalyticsController) productAnalyticsController->SendTutorialStepEvent(step);
}

void AnalyticsMediationService::Event_TutorialStep(const Analytics::TutorialAnalytics& tutorialInfo) {
    if (appAnalyticsController) appAnalyticsController->SendTutorialStepEvent(tutorialInfo);
}

void AnalyticsMediationService::Event_RemoteConfigApplied(const std::string& segment) {
    if (appAnalyticsController) appAnalyticsController->SendRemoteApplied(segment);
}

// Sends straight to attribution, past SendCustomEvent, so the other three controllers see nothing
// and readiness is not needed.
void AnalyticsMediationService::TEST_CUSTOMEVENT() {
    if (!attributionController) return;
    const std::string user = Auth::AuthMediationService::IsAlive() ? Auth::AuthMediationService::Instance()->UserID() : "";
    Analytics::AnalyticsBuilder_AttributionTest builder(user, GetTimeState());
    Analytics::AnalyticsParams_Dictionary dictionary;
    builder.FillParams(dictionary);
    attributionController->SendCustomEvent(builder, dictionary);
}

// --- virtual purchases ---

void AnalyticsMediationService::SendVPGameAction(const char* actionId, std::vector<Analytics::CreditCurrency> credits) {
    // Takes ready-made credits and moves them into the report; the overload family below starts
    // from rewards instead. An empty list is sent as well.
    if (appAnalyticsController) appAnalyticsController->SendVirtualPurchaseEvent_Game_Action({actionId, std::move(credits)});
}

// A game action has credits but no cost. The rewards go through CreditsOf, so an absent list still
// sends the action, with no credits.
void AnalyticsMediationService::CreateAndSend_VPGameAction(const std::string& actionID, const Model::RefList<Model::RewardData>& rewardData) {
    if (appAnalyticsController) appAnalyticsController->SendVirtualPurchaseEvent_Game_Action({actionID, CreditsOf(rewardData)});
}

void AnalyticsMediationService::CreateAndSend_VPIAP(const std::string& transactionId, const std::string& actionID, const std::string& sku,
                                                    const Model::RefList<Model::RewardData>& rewardData) {
    if (appAnalyticsController) appAnalyticsController->SendVirtualPurchaseEvent_IAP({transactionId, actionID, sku, CreditsOf(rewardData)});
}

void AnalyticsMediationService::CreateAndSend_VPADReward(const std::string& actionID, const std::string& adLocation,
                                                         const Model::RefList<Model::RewardData>& rewardData) {
    if (appAnalyticsController) appAnalyticsController->SendVirtualPurchaseEvent_Rewarded_AD({actionID, adLocation, CreditsOf(rewardData)});
}

// The full form, with lists on both sides; the two overloads below only build their lists and end
// here, so the test for the controller stands in one place.
void AnalyticsMediationService::CreateAndSend_VPGameCurrency(const std::string& actionID, const std::vector<Analytics::CostCurrency>& cost,
                                                             const std::vector<Analytics::CreditCurrency>& creditList, const std::string& sku) {
    if (appAnalyticsController) appAnalyticsController->SendVirtualPurchaseEvent_Game_Currency({actionID, sku, cost, creditList});
}

// For a single cost that pays for a list of rewards.
void AnalyticsMediationService::CreateAndSend_VPGameCurrency(const std::string& actionID, const std::string& costID, int32_t costAmount,
                                                             const Model::RefList<Model::RewardData>& rewards, const std::string& sku) {
    CreateAndSend_VPGameCurrency(actionID, BuildSingleCostList(costID, costAmount), CreditsOf(rewards), sku);
}

// For one cost against one credit.
void AnalyticsMediationService::CreateAndSend_VPGameCurrency(const std::string& actionID, const std::string& costID, int32_t costAmount,
                                                             const std::string& creditId, int32_t creditAmount, const std::string& sku) {
    CreateAndSend_VPGameCurrency(actionID, BuildSingleCostList(costID, costAmount), BuildSingleCreditList(creditId, creditAmount), sku);
}

// The outer braces are the list, the inner ones its single entry. The amount is taken as it is, so
// a cost of 0 still gives an entry.
std::vector<Analytics::CostCurrency> AnalyticsMediationService::BuildSingleCostList(const std::string& id, int32_t amount) {
    return {{id, amount}};
}

std::vector<Analytics::CreditCurrency> AnalyticsMediationService::BuildSingleCreditList(const std::string& id, int32_t amount) {
    return {{id, amount}};
}

}  // namespace DV::ServerMediation
