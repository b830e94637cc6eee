// The facade's main paths: the fan-out of a move, install and sessions, a purchase, the raid record
// across a restart, the live-event markers and the engagement log-in.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/prefs/Settings.h"
#include "src/analytics/AnalyticsConstants.h"
#include "src/analytics/NotificationsMediationService.h"
#include "tests/analytics/AnalyticsTestSupport.h"

using namespace AnalyticsTest;
using DV::Analytics::AnalyticsConstants;
using Engine::Analytics::Value;

namespace {

// Adds a ready-made board move and a short text form of reports to the analytics fixture, so that
// the order across back-ends can be compared as a list of strings.
class FacadePaths : public AnalyticsFixture {
protected:
    // Builds a move from tile 10 to tile 17 with the rolls 3 and 4, and sets the three earnings by
    // hand. It also changes the game state, since the starting tile is read from there.
    BoardMoveInfo Move(int32_t passSc, int32_t landSc, int32_t landHc) {
        State().PlayerAtTile = 10;
        PlayerNextMoveResponse answer;
        answer.turn = 1;
        answer.rolls = std::vector<int32_t>{3, 4};
        answer.playerAtTile = 17;
        // A copy of the wallet, so the answer and the current state do not share one object.
        answer.currencies = std::make_shared<CurrencyState>(*State().CurrencyState);
        BoardMoveInfo move(answer);
        move.OnPassScEarnings = passSc;
        move.LandEarnings.m_SoftCurrency = landSc;
        move.LandEarnings.m_HardCurrency = landHc;
        return move;
    }
    // Gives "backend kind name", for example "app custom_event tq_virtual_purchase".
    static std::string Line(const Report& r) { return r.backend + " " + r.kind + " " + r.name; }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Report& r : Reports()) lines.push_back(Line(r));
        return lines;
    }
};

// Listed in the order in which they follow an event's own parameters, because the tests compare
// whole key lists.
const std::vector<std::string> kCommon = {"cumulative_purchases", "cumulative_sessions", "total_amount_capos",  "current_board",
                                          "board_tasks_percentage", "current_dices",     "current_hc_wallet", "current_sc_wallet"};

// The fixture fetches the facade but does not start it, so these calls meet it before it is ready.
TEST_F(FacadePaths, NothingIsSentBeforeTheFirstStart) {
    facade->Event_PlayerMove(Move(60, 25, 0));
    TaskLayerState layer;
    facade->Event_TaskActivated(layer, 1);
    facade->Event_CapoUnlocked("capo", "rare", "LandOnPUB");
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(facade->IsReady());
}

// The four back-ends in the fixed order, the common properties on three of them and none on
// attribution (which has sent the shared dictionary before engagement extends it), then onPass and onLand.
TEST_F(FacadePaths, MoveFansOutToTheFourBackEndsThenThePassAndLandingPurchases) {
    Start();
    // Drops what the start itself reported, so that index 0 is the first report of the move.
    Clear();
    facade->Event_PlayerMove(Move(60, 25, 3));
    // The positions matter below: 0 to 3 are the back-ends in their order, 4 is the pass and 5 the
    // landing.
    ASSERT_EQ((std::vector<std::string>{"product custom_event advance_on_the_board", "attribution custom_event advance_on_the_board",
                                        "engagement custom_event advance_on_the_board", "app custom_event advance_on_the_board",
                                        "app custom_event tq_virtual_purchase", "app custom_event tq_virtual_purchase"}),
              Lines());
    const std::vector<std::string> own = {"advanced_tiles", "sc_on_passing", "tile_landed"};
    std::vector<std::string> withCommon = own;
    withCommon.insert(withCommon.end(), kCommon.begin(), kCommon.end());
    EXPECT_EQ(withCommon, Keys(Reports()[0]));
    // Attribution gets the event's own three keys and nothing more, which pins down the order of
    // the back-ends: sent after the shared dictionary was extended, it would carry the common ones
    // too.
    EXPECT_EQ(own, Keys(Reports()[1]));
    EXPECT_EQ(withCommon, Keys(Reports()[2]));
    EXPECT_EQ(withCommon, Keys(Reports()[3]));
    // 64-bit numbers on product and app analytics, 32-bit on engagement; the wallet as it was before the answer.
    EXPECT_EQ(1500, Get<int64_t>(Reports()[0], "current_sc_wallet"));
    // Get accepts only the exact type, so this line checks the width of the number as well as its
    // value.
    EXPECT_EQ(1500, Get<int32_t>(Reports()[2], "current_sc_wallet"));
    EXPECT_EQ(30, Get<int64_t>(Reports()[3], "current_dices"));
    EXPECT_EQ("board_t", Get<std::string>(Reports()[3], "current_board"));
    EXPECT_EQ(8.0, Get<double>(Reports()[0], "advanced_tiles"));
    EXPECT_EQ("Empty", Get<std::string>(Reports()[0], "tile_landed"));

    const Report& pass = Reports()[4];
    EXPECT_EQ("onPass", Get<std::string>(pass, "action_id"));
    EXPECT_EQ("sc", Get<std::string>(pass, "credit_currency_id_1"));
    // Amounts in purchase reports travel as text, hence "60" and not 60.
    EXPECT_EQ("60", Get<std::string>(pass, "credit_currency_amount_1"));
    const Report& land = Reports()[5];
    // Each currency earned adds a numbered pair of keys. Here 25 soft currency takes number 1 and
    // 3 hard currency takes number 2.
    EXPECT_EQ((std::vector<std::string>{"purchase_type", "action_id", "credit_currency_id_1", "credit_currency_amount_1", "credit_currency_id_2",
                                        "credit_currency_amount_2"}),
              Keys(land));
    EXPECT_EQ("onLand", Get<std::string>(land, "action_id"));
    EXPECT_EQ("hc", Get<std::string>(land, "credit_currency_id_2"));
    EXPECT_EQ("3", Get<std::string>(land, "credit_currency_amount_2"));
}

TEST_F(FacadePaths, AMoveWithoutEarningsCreditsZeroOnPassAndNothingOnLand) {
    Start();
    Clear();
    facade->Event_PlayerMove(Move(0, 0, 0));
    const auto purchases = Named("tq_virtual_purchase");
    // Both purchases are reported even though nothing was earned; they differ in what they
    // contain. The pass keeps its credit pair with "0", while the landing leaves its pairs out.
    ASSERT_EQ(2u, purchases.size());
    EXPECT_EQ("0", Get<std::string>(*purchases[0], "credit_currency_amount_1"));
    EXPECT_EQ((std::vector<std::string>{"purchase_type", "action_id"}), Keys(*purchases[1]));
}

TEST_F(FacadePaths, AFreshInstallReportsItsIdOnceAndEveryStartOpensASession) {
    Start();
    const std::string installId = Engine::Prefs::GetString("tq_install_id");
    // 36 characters is the length of a UUID written with hyphens: 32 digits and 4 separators.
    ASSERT_EQ(36u, installId.size());
    // The search goes by report name, and the back-ends name the same id differently, so only the
    // app report is found here.
    const auto ids = Named("tq_install_id");
    // App analytics' user property, attribution's custom user id, then engagement's profile update.
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ("app", ids[0]->backend);
    EXPECT_EQ(installId, Get<std::string>(*ids[0], "value"));
    ASSERT_EQ(1u, Named("custom_user_id").size());
    EXPECT_EQ(installId, Get<std::string>(*Named("custom_user_id")[0], "value"));
    const auto dates = Named("tq_install_date");
    // The install date has the same name on two back-ends: the app's report comes first and
    // attribution's second.
    ASSERT_EQ(2u, dates.size());
    EXPECT_EQ("2026-12-27", Get<std::string>(*dates[0], "value"));
    EXPECT_EQ("attribution", dates[1]->backend);
    std::vector<std::string> profiles;
    // The profile updates are collected and searched rather than indexed, so the test does not
    // depend on how many there are or in which order they come.
    for (const auto* r : Named("profile")) profiles.push_back(Get<std::string>(*r, "json"));
    EXPECT_NE(profiles.end(), std::find(profiles.begin(), profiles.end(), R"({"tq_install_id":")" + installId + R"("})"));
    EXPECT_NE(profiles.end(), std::find(profiles.begin(), profiles.end(), R"({"tq_install_date":"2026-12-27"})"));
    const auto first = Named("tq_session_start");
    ASSERT_EQ(1u, first.size());
    const std::string firstSession = Get<std::string>(*first[0], "tq_session_id");
    // Sent as the text "true" and not as a boolean.
    EXPECT_EQ("true", Get<std::string>(*first[0], "tq_request_succeeded"));

    // A soft reset starts again: a new session, and the install is not reported again.
    Clear();
    // The preferences are kept between the two starts; the stored install id is what tells the
    // second start that the install is already known.
    Start();
    EXPECT_TRUE(Named("tq_install_id").empty());
    EXPECT_TRUE(Named("tq_install_date").empty());
    EXPECT_TRUE(Named("custom_user_id").empty());
    const auto second = Named("tq_session_start");
    ASSERT_EQ(1u, second.size());
    EXPECT_NE(firstSession, Get<std::string>(*second[0], "tq_session_id"));
    EXPECT_EQ(installId, Engine::Prefs::GetString("tq_install_id"));
    // The attribution back-end takes the session id as a global property.
    ASSERT_FALSE(Named("tq_session_id").empty());
    // The session id goes out twice under one name, to the app back-end first and then to
    // attribution.
    EXPECT_EQ("app", Named("tq_session_id")[0]->backend);
    EXPECT_EQ("attribution", Named("tq_session_id")[1]->backend);
}

TEST_F(FacadePaths, ABackgroundOfSixtySecondsKeepsTheSessionAndLongerStartsANewOne) {
    Start();
    // The start opened a session of its own, which must not be counted below.
    Clear();
    player.SetApplicationPaused(true);
    Engine::Clock::Advance(std::chrono::seconds(60));
    player.SetApplicationPaused(false);
    EXPECT_TRUE(Named("tq_session_start").empty());
    player.SetApplicationPaused(true);
    // Half a second over the limit is enough. Cutting the time to whole seconds would give 60
    // again and wrongly keep the session.
    Engine::Clock::Advance(std::chrono::milliseconds(60500));
    player.SetApplicationPaused(false);
    EXPECT_EQ(1u, Named("tq_session_start").size());
}

TEST_F(FacadePaths, SessionsCountPerCalendarDay) {
    Start();
    EXPECT_EQ(1, facade->TrackingData().sessionsThisDay);
    Start();
    // The count is stored together with its day, so the next start can tell whether to go on
    // counting or begin again at 1.
    EXPECT_EQ(2, Engine::Prefs::GetInt("tkSession"));
    EXPECT_EQ("2026-12-27", Engine::Prefs::GetString("tkDate"));
    // 24 hours after noon is the next calendar day, so the count of 2 is not carried over.
    Engine::Clock::Advance(std::chrono::hours(24));
    Start();
    EXPECT_EQ(1, facade->TrackingData().sessionsThisDay);
    EXPECT_EQ("2026-12-28", Engine::Prefs::GetString("tkDate"));
    // An older day in another form, and one that cannot be read.
    Engine::Prefs::SetString("tkDate", "12/28/2026");
    Start();
    // "12/28/2026" is read as the same day as the clock's, so the count goes from 1 to 2 even
    // though the text differs from the usual form.
    EXPECT_EQ(2, facade->TrackingData().sessionsThisDay);
    // A date that cannot be read counts as another day: the count begins at 1 and the stored text
    // is replaced by the current day in the usual form.
    Engine::Prefs::SetString("tkDate", "28-Dez");
    Start();
    EXPECT_EQ(1, facade->TrackingData().sessionsThisDay);
    EXPECT_EQ("2026-12-28", Engine::Prefs::GetString("tkDate"));
}

// Counts the purchases stored on the device when the first report goes out.
class StoredCountProbe final : public Engine::Analytics::IReportConsumer {
public:
    // The default log outlives the probe, so the probe joins it here and must leave it in the
    // destructor, or the log would keep a dangling pointer.
    StoredCountProbe() { Engine::Analytics::ReportLog::Default().AddConsumer(this); }
    ~StoredCountProbe() override { Engine::Analytics::ReportLog::Default().RemoveConsumer(this); }
    void Consume(const Report&) override {
        // Only the first report takes a sample; later ones find a count of 0 or more and leave it
        // alone.
        if (count < 0) count = Engine::Prefs::GetInt("tkIAPs");
    }
    // -1 means that no report has come yet. Zero would not do, since it is a value the store can
    // really give.
    int count = -1;
};

TEST_F(FacadePaths, APurchaseIsCountedFirstThenReportedInItsOrder) {
    Start();
    Clear();
    DV::Analytics::IAPResult result;
    result.product = {"GPA.1234", "$4.99", "USD", "store_hc_1", 4.99};
    result.receipt = "receipt-body";
    result.success = true;
    // Created after the start and the clear, so the first report it sees belongs to the purchase.
    StoredCountProbe probe;
    facade->Event_OnInAppPurchase(result);
    // Already 1 at the first report, so the count was stored before anything was sent. The
    // cumulative_purchases checked further down therefore includes this purchase.
    EXPECT_EQ(1, probe.count);
    // The same event reaches attribution twice: once on its own ahead of the others, and once in
    // its place in the usual fan-out. The payment reports follow the events.
    EXPECT_EQ((std::vector<std::string>{"attribution custom_event wv_iap_purchase", "product custom_event wv_iap_purchase",
                                        "attribution custom_event wv_iap_purchase", "engagement custom_event wv_iap_purchase",
                                        "app custom_event wv_iap_purchase", "attribution payment in_app_purchase",
                                        "product payment real_currency", "app custom_event tq_iap_purchase"}),
              Lines());
    EXPECT_EQ((std::vector<std::string>{"tiap_id", "tprice", "tcurrency_code", "product_id", "tpurchase_valid", "tpurchase_restore",
                                        "tpurchase_error"}),
              Keys(Reports()[0]));
    // The purchase flags have mixed types: the error is the text "False", while validity is the
    // number 1.0.
    EXPECT_EQ("False", Get<std::string>(Reports()[0], "tpurchase_error"));
    EXPECT_EQ(1.0, Get<double>(Reports()[0], "tpurchase_valid"));
    EXPECT_EQ(1, Get<int64_t>(Reports()[1], "cumulative_purchases"));
    // Taken from the numeric price 4.99, not from the localized "$4.99".
    EXPECT_EQ("4.99", Get<std::string>(Reports()[7], "price"));
    EXPECT_EQ("store_hc_1", Get<std::string>(Reports()[7], "sku_id"));
    // No receipt, no report and no count.
    Clear();
    result.receipt.clear();
    facade->Event_OnInAppPurchase(result);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(1, Engine::Prefs::GetInt("tkIAPs"));
    // The second counted purchase stores 2.
    result.receipt = "again";
    // Repeating the same product is no obstacle: with a receipt present it counts as a new
    // purchase.
    facade->Event_OnInAppPurchase(result);
    EXPECT_EQ(2, Engine::Prefs::GetInt("tkIAPs"));
    // The receipt decides whether a purchase is reported, but its text must not appear as a value
    // in any report.
    for (const Report& r : Reports())
        for (const auto& p : r.params) EXPECT_FALSE(std::holds_alternative<std::string>(p.value) && std::get<std::string>(p.value) == "again");
}

TEST_F(FacadePaths, TheRaidRecordSurvivesARestartAndIsDeletedAtTheRaidsEnd) {
    Start();
    RaidCapoState capo;
    capo.CapoID = "capo_a";
    capo.Level = 3;
    facade->Event_RaidStarted({capo}, RaidType::Vendetta);
    // Counts one battle in the stored record; total_battles is 1 after the restart because of this
    // call.
    facade->Track_RaidCombat();
    const std::string stored = Engine::Prefs::GetString("cacheRaidData");
    ASSERT_FALSE(stored.empty());
    const auto started = Named("raid_started");
    ASSERT_EQ(4u, started.size());
    const std::string raidId = Get<std::string>(*started[0], "raid_id");
    // 32 characters, unlike the 36 of the install id, so this id is written without separators.
    EXPECT_EQ(32u, raidId.size());
    EXPECT_EQ("Capo:capo_a, Level: 3", Get<std::string>(*started[0], "equipped_capo_ids"));
    EXPECT_EQ("Vendetta", Get<std::string>(*started[0], "raid_type"));

    // The game stops and starts again: a new facade reads the record back.
    Engine::Object::DestroyImmediate(facade->GetGameObject());
    facade = AnalyticsMediationService::Instance();
    // A new facade holds no raid yet; the record is read back during the start, not at
    // construction.
    EXPECT_FALSE(facade->RaidData().has_value());
    Start();
    ASSERT_TRUE(facade->RaidData().has_value());
    Clear();
    facade->Event_RaidFinished(false, std::nullopt, 2, 1);
    const auto finished = Named("raid_finished");
    ASSERT_EQ(4u, finished.size());
    // Index 3 is the app back-end, the last of the four. The same id as before shows that the
    // stored raid was continued and not replaced by a new one.
    EXPECT_EQ(raidId, Get<std::string>(*finished[3], "raid_id"));
    EXPECT_EQ(1, Get<int64_t>(*finished[3], "total_battles"));
    // The raid was lost and its one battle is not counted as won.
    EXPECT_EQ(0, Get<int64_t>(*finished[3], "total_battles_won"));
    EXPECT_EQ("False", Get<std::string>(*finished[3], "won_the_raid"));
    EXPECT_FALSE(Engine::Prefs::HasKey("cacheRaidData"));
    EXPECT_FALSE(facade->RaidData().has_value());
    // A raid end without a record is ignored.
    Clear();
    // The first finish removed the record, so this one has no raid to describe and reports
    // nothing.
    facade->Event_RaidFinished(true, std::nullopt, 0, 0);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FacadePaths, ALiveEventStartIsReportedOnceUntilItsEnd) {
    facade->Event_EventStarted("ev_1");  // before readiness: nothing, and no marker
    EXPECT_FALSE(Engine::Prefs::HasKey("ev_1"));
    Start();
    Clear();
    facade->Event_EventStarted("ev_1");
    facade->Event_EventStarted("ev_1");
    // Two calls but four reports, one for each back-end: the second call finds the marker and
    // stops.
    EXPECT_EQ(4u, Named("event_started").size());
    // The event's own id serves as the preference key.
    EXPECT_EQ("true", Engine::Prefs::GetString("ev_1"));
    EventState state;
    state.id = "ev_1";
    state.score = 120;
    // With null as the second argument the level is reported as 0, while the points still come
    // from the state.
    facade->Event_EventFinished(&state, nullptr);
    EXPECT_FALSE(Engine::Prefs::HasKey("ev_1"));
    const auto finished = Named("event_finished");
    ASSERT_EQ(4u, finished.size());
    EXPECT_EQ(0, Get<int64_t>(*finished[0], "level_reached"));
    EXPECT_EQ(120, Get<int64_t>(*finished[0], "total_points"));
    facade->Event_EventStarted("ev_1");
    // The end removed the marker, so the same event can be reported again: four from before and
    // four new ones.
    EXPECT_EQ(8u, Named("event_started").size());
}

TEST_F(FacadePaths, TheEngagementLogInRepeatsAtEveryStart) {
    auto* notifications = DV::ServerMediation::NotificationsMediationService::Instance();
    Engine::CaptureSink* capture = nullptr;
    auto sink = std::make_shared<Engine::CaptureSink>();
    capture = sink.get();
    Engine::Debug::AddSink(sink);
    // Two rounds with the same expectations show that nothing is remembered between starts that
    // would shorten the second log-in.
    for (int start = 0; start < 2; ++start) {
        Clear();
        notifications->InitializeService(nullptr);
        // The order is fixed: the log-in, then the profile update, then the notification channel.
        ASSERT_EQ((std::vector<std::string>{"engagement log_in log_in", "engagement profile profile", "engagement channel testchannel001"}),
                  Lines());
        EXPECT_EQ(R"({"Identity":""})", Get<std::string>(Reports()[0], "json"));
        EXPECT_EQ(R"({"MSG-push":true})", Get<std::string>(Reports()[1], "json"));
        EXPECT_EQ("TestChannelName", Get<std::string>(Reports()[2], "name"));
        EXPECT_EQ("TestChannelDescription", Get<std::string>(Reports()[2], "description"));
        EXPECT_EQ(5, Get<int32_t>(Reports()[2], "importance"));
        EXPECT_TRUE(Get<bool>(Reports()[2], "badge"));
    }
    EXPECT_TRUE(capture->Contains("InitializeService: NotificationsMediationService"));
    // The sink list is global, so the sink has to be taken out again or it would go on collecting
    // messages in later tests.
    Engine::Debug::RemoveSink(sink);
}

TEST_F(FacadePaths, TheTestEventGoesToAttributionOnly) {
    Start();
    Clear();
    facade->TEST_CUSTOMEVENT();
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("attribution", Reports()[0].backend);
    EXPECT_EQ((std::vector<std::string>{"test_userid", "test_timestamp"}), Keys(Reports()[0]));
    // The time comes from the fixed clock, in whole seconds with a trailing Z for UTC.
    EXPECT_EQ("2026-12-27 12:00:00Z", Get<std::string>(Reports()[0], "test_timestamp"));
}

// The application key stays a setting: the start says only whether one is set. The device id is random,
// made once per device folder.
TEST_F(FacadePaths, NoKeyIsReportedAndTheDeviceIdIsRandomAndKept) {
    AnalyticsMediationService::DeclareSettings();
    Engine::Settings::Override(AnalyticsMediationService::SETTING_ProductAppKey, "0f8fad5b-d9cb-469f-a165-70867728950e");
    auto capture = std::make_shared<Engine::CaptureSink>();
    Engine::Debug::AddSink(capture);
    Start();
    // The sink and the override are both global and are removed before the first assertion,
    // because a failing ASSERT leaves the test at once and would skip any clean-up below it.
    Engine::Debug::RemoveSink(capture);
    Engine::Settings::ClearOverride(AnalyticsMediationService::SETTING_ProductAppKey);
    const auto starts = Named("start");
    ASSERT_EQ(2u, starts.size());  // attribution's, then product analytics' with its configuration
    EXPECT_EQ("product", starts[1]->backend);
    // The start report tells whether a key is set, not which one.
    EXPECT_TRUE(Get<bool>(*starts[1], "app_key_set"));
    EXPECT_EQ("player-1", Get<std::string>(*starts[1], "user_id"));
    EXPECT_EQ(1, Get<int32_t>(*starts[1], "current_level"));
    // The whole JSON line is searched for the beginning of the key, so it would also be found
    // inside a longer value or in a shortened form.
    for (const Report& r : Reports())
        EXPECT_EQ(std::string::npos, Engine::Analytics::ToJsonLine(r).find("0f8fad5b")) << Engine::Analytics::ToJsonLine(r);
    for (const auto& entry : capture->Entries()) EXPECT_EQ(std::string::npos, entry.message.find("0f8fad5b")) << entry.message;
    const std::string device = facade->StandardIds()->StoreVentorID();
    EXPECT_EQ(32u, device.size());
    Start();
    EXPECT_EQ(device, facade->StandardIds()->StoreVentorID());
    // Resetting the preferences leaves no stored id, so the next start has to make a new one. A
    // value derived from the hardware would come out the same again and fail the comparison.
    Engine::Prefs::Use(nullptr);  // another device folder
    Start();
    EXPECT_NE(device, facade->StandardIds()->StoreVentorID());
}

}  // namespace
