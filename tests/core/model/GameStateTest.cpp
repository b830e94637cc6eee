// The player state: filling it from the full-state answer, its derived values, look-ups and date decoding,
// and the snapshot form built back from it.

#include "src/core/model/GameState.h"

#include <gtest/gtest.h>

#include <date/date.h>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "src/core/model/Answers.h"
#include "src/core/model/DateText.h"
#include "tests/core/model/ModelTestSupport.h"

using namespace DV::Model;
using namespace std::chrono;

namespace {

// Builds whole-second engine instants, again only for dates the engine clock can hold; dates
// outside that range appear as texts in the last test.
Engine::UtcTime Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return Engine::UtcTime{duration_cast<system_clock::duration>(date::sys_days{date::year{y} / mo / d}.time_since_epoch() + hours{h} +
                                                                 minutes{mi} + seconds{s})};
}

// Sets a manual clock and a local zone for one test, and puts the system clock back after.
class ClockScope {
public:
    // Engine::Clock keeps its time and zone in static settings shared by all tests, so a test that
    // sets them must also put them back.
    ClockScope(Engine::UtcTime now, Engine::TimeZone zone) {
        Engine::Clock::SetUtcNow(now);
        Engine::Clock::SetLocalZone(std::move(zone));
    }
    // Doing this in the destructor covers a failed ASSERT as well, which returns from the test
    // early. Without it, later tests would run with this test's time and zone.
    ~ClockScope() {
        Engine::Clock::SetLocalZone(Engine::TimeZone{});
        Engine::Clock::UseSystemClock();
    }
};

// The record type must be named at the call, as in Make<CapoState>(...), because it cannot be
// deduced from a lambda passed as a std::function.
template <class T>
Ref<T> Make(std::function<void(T&)> fill) {
    // The record starts out default-built, so the filler sets only what its test is about.
    auto record = std::make_shared<T>();
    fill(*record);
    return record;
}

}  // namespace

// Clone moves data between two sets of names, for example level to CurrentStageID and turn to
// CurrentTurn. The test gives most source members a value unlike the default, so a member that is
// not copied, or is copied to the wrong place, shows up.
TEST(GameState, FilledFromTheFullStateSharingItsRecords) {
    GameStateResponse answer;
    answer.id = "u_1";
    answer.maxSc = 500000;
    answer.turn = 12;
    answer.diceAmount = 23;
    answer.playerAtTile = 17;
    answer.nextDiceAt = "2024-05-14T09:42:31Z";
    answer.serverTime = "2024-05-14T09:37:31Z";
    answer.level = 3;
    answer.boardId = "board_04";
    answer.currentSkinId = "skin_night";
    answer.lastCombatResult = CombatResult::Win;
    answer.inRaid = true;
    answer.lastDrawnCard = "card_a";
    answer.unlockedTiles = std::vector<int32_t>{0, 1, 2};
    // The first number is the soft currency and the second the hard one.
    answer.currencies = std::make_shared<CurrencyState>(CurrencyState{100, 5});
    // One entry per list is enough, since the checks below compare the entries' addresses.
    answer.housing = std::vector<Ref<HousingState>>{std::make_shared<HousingState>()};
    answer.businesses = std::vector<Ref<BusinessState>>{std::make_shared<BusinessState>()};
    answer.boardTasks = std::make_shared<BoardTasksState>();
    answer.capos = std::vector<Ref<CapoState>>{std::make_shared<CapoState>()};
    answer.raidResult = std::vector<Ref<RaidResult>>{std::make_shared<RaidResult>()};
    answer.profile = std::make_shared<PlayerProfile>();
    answer.deck = std::make_shared<DeckState>();
    // The boss status is kept as text here, not as a BossStatus value, and is copied unchanged.
    answer.bossStatus = "ready";
    answer.lastRaidTurn = 9;
    answer.bank = std::make_shared<BankState>();
    answer.gateDefense = std::vector<Ref<DefenseData>>{std::make_shared<DefenseData>()};
    answer.nextCombatBoost = std::make_shared<CombatBoostData>();

    GameState state;
    // These three members are set beforehand to values that Clone must leave as they are; with
    // defaults, an unwanted reset would go unnoticed.
    state.InFTUE = true;
    state.TimeToNextDiceInSec = 77.0;
    state.ServerTime = DateFromUtc(Utc(2020, 1, 1, 0, 0, 0));
    state.Clone(&answer);

    EXPECT_EQ("u_1", state.UserID);
    EXPECT_EQ(500000, state.MaxSC);
    EXPECT_EQ(12, state.CurrentTurn);
    EXPECT_EQ(23, state.DiceAmount);
    EXPECT_EQ(17, state.PlayerAtTile);
    // Dates are copied as texts only. Turning them into ServerTime and TimeToNextDiceInSec is left
    // to DecodeDateTime, which has to be called after Clone.
    EXPECT_EQ(answer.nextDiceAt, state.StrNextDiceAt);
    EXPECT_EQ(answer.serverTime, state.StrServerTime);
    EXPECT_EQ(3, state.CurrentStageID);
    EXPECT_EQ("board_04", state.CurrentBoardID);
    EXPECT_EQ("skin_night", state.CurrentSkinID);
    EXPECT_EQ(CombatResult::Win, state.LastCombatResult);
    EXPECT_TRUE(state.InRaidMode);
    EXPECT_EQ("card_a", state.LastDrawnCard);
    EXPECT_EQ(answer.unlockedTiles, state.UnlockedTiles);
    EXPECT_EQ("ready", state.BossStatus);
    EXPECT_EQ(9, state.LastRaidTurn);
    // The sub-records are the answer's own objects.
    EXPECT_EQ(answer.currencies, state.CurrencyState);
    // Comparing two Refs compares addresses, so equality means one shared object: a change made
    // through the state is also seen through the answer. The snapshot direction makes copies
    // instead.
    EXPECT_EQ(answer.housing->at(0), state.HousingsState->at(0));
    EXPECT_EQ(answer.businesses->at(0), state.BusinessesState->at(0));
    EXPECT_EQ(answer.boardTasks, state.BoardTasksState);
    EXPECT_EQ(answer.capos->at(0), state.CapoStates->at(0));
    EXPECT_EQ(answer.raidResult->at(0), state.RaidResults->at(0));
    EXPECT_EQ(answer.profile, state.PlayerProfile);
    EXPECT_EQ(answer.deck, state.DeckState);
    EXPECT_EQ(answer.bank, state.BankState);
    EXPECT_EQ(answer.gateDefense->at(0), state.GateDefenses->at(0));
    EXPECT_EQ(answer.nextCombatBoost, state.PendingCombatBoost);
    // Untouched by the copy.
    EXPECT_TRUE(state.InFTUE);
    EXPECT_EQ(77.0, state.TimeToNextDiceInSec);
    // Still the 2020 date, although StrServerTime now holds a 2024 text: the two disagree until
    // the dates are decoded.
    EXPECT_EQ(DateFromUtc(Utc(2020, 1, 1, 0, 0, 0)), state.ServerTime);

    Engine::ScopedLogCapture log;
    // An absent answer leaves the state as it was and logs one error, so a failed request cannot
    // wipe the player's data.
    state.Clone(nullptr);
    EXPECT_EQ("u_1", state.UserID);
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
}

TEST(GameState, VisualBoardLevelAndRaidResults) {
    struct Case {
        int32_t stage, visual;
    };
    // The visual level is the stage plus one and never below 1: stage 4 gives 5, stage 0 gives 1,
    // and -5 is held at 1.
    const Case cases[] = {{-1, 1}, {-5, 1}, {0, 1}, {4, 5}};
    for (const auto& c : cases) {
        GameState state;
        state.CurrentStageID = c.stage;
        EXPECT_EQ(c.visual, state.VisualBoardLevel()) << c.stage;
    }
    GameState state;
    EXPECT_FALSE(state.HasRaidResults());
    // A list that is present but empty counts as no results, the same as an absent one.
    state.RaidResults = std::vector<Ref<RaidResult>>{};
    EXPECT_FALSE(state.HasRaidResults());
    state.RaidResults->push_back(std::make_shared<RaidResult>());
    EXPECT_TRUE(state.HasRaidResults());
}

// Look-ups report a miss through their return value, null for a record and -1 for an index, so
// callers must check before they use it.
TEST(GameState, LookUpsMissWithoutCrashing) {
    GameState state;
    // Absent lists: every look-up misses.
    EXPECT_EQ(nullptr, state.GetBusinessStateAtTileIndex(2));
    EXPECT_EQ(nullptr, state.GetHousingStateByTile(1));
    EXPECT_EQ(nullptr, state.GetHousingState(0));
    EXPECT_EQ(nullptr, state.GetBusinessStateById("Business1_board_04"));
    EXPECT_EQ(-1, state.GetBusinessIndexById("Business1_board_04"));
    EXPECT_EQ(nullptr, state.GetCapoState("capo_a"));

    // Captures by value, because the filler is stored in a std::function and must not depend on
    // references to the arguments.
    auto business = [](int32_t index, int32_t tile) {
        return Make<BusinessState>([=](BusinessState& b) {
            b.Index = index;
            b.TileIndex = tile;
            // Called after Index is set, since the id contains Index + 1: index 1 gives
            // "Business2_board_04".
            b.BuildUID("board_04");
        });
    };
    auto housing = [](int32_t index, int32_t tile) {
        return Make<HousingState>([=](HousingState& h) {
            h.Index = index;
            h.TileIndex = tile;
        });
    };
    auto capo = [](const char* id, int32_t level) {
        return Make<CapoState>([=](CapoState& c) {
            c.CapoID = id;
            c.Level = level;
        });
    };
    // Null entries are skipped; the first match wins; records matched by array order even when indices are not in order.
    state.BusinessesState = std::vector<Ref<BusinessState>>{nullptr, business(5, 2), business(1, 6), business(7, 6)};
    state.HousingsState = std::vector<Ref<HousingState>>{housing(3, 1), nullptr, housing(0, 3), housing(0, 5)};
    state.CapoStates = std::vector<Ref<CapoState>>{capo("capo_a", 2), nullptr, capo("capo_b", 5), capo("capo_a", 9)};

    EXPECT_EQ(state.BusinessesState->at(1), state.GetBusinessStateAtTileIndex(2));
    // Positions 2 and 3 both stand on tile 6, and the earlier one is returned.
    EXPECT_EQ(state.BusinessesState->at(2), state.GetBusinessStateAtTileIndex(6));
    EXPECT_EQ(nullptr, state.GetBusinessStateAtTileIndex(99));
    EXPECT_EQ(state.HousingsState->at(2), state.GetHousingStateByTile(3));
    // The argument is matched with the record's Index and is not a position: index 0 is first
    // found at position 2, and position 0 holds index 3.
    EXPECT_EQ(state.HousingsState->at(2), state.GetHousingState(0));
    EXPECT_EQ(state.HousingsState->at(0), state.GetHousingState(3));
    EXPECT_EQ(nullptr, state.GetHousingState(4));
    EXPECT_EQ(state.BusinessesState->at(2), state.GetBusinessStateById("Business2_board_04"));
    // The result is the record's own Index, 5, although the record sits at position 1 of the list.
    // Do not use it to subscript the list.
    EXPECT_EQ(5, state.GetBusinessIndexById("Business6_board_04"));
    // Ids are compared case-sensitively.
    EXPECT_EQ(-1, state.GetBusinessIndexById("business6_board_04"));
    // Two records share this id; level 2 and not 9 shows that the first one wins.
    EXPECT_EQ(2, state.GetCapoState("capo_a")->Level);
    EXPECT_EQ(nullptr, state.GetCapoState("capo_z"));

    Engine::ScopedLogCapture log;
    EXPECT_FALSE(state.AreAllTasksCompleted());  // no board tasks: false, logged
    EXPECT_EQ(1u, log.Sink().Count(Engine::LogLevel::Error));
    state.BoardTasksState = std::make_shared<BoardTasksState>();
    state.BoardTasksState->TasksTotal = 12;
    // One task short of the total, to pin the boundary; the next change makes the counts equal and
    // the answer true.
    state.BoardTasksState->TasksCompleted = 11;
    EXPECT_FALSE(state.AreAllTasksCompleted());
    state.BoardTasksState->TasksCompleted = 12;
    EXPECT_TRUE(state.AreAllTasksCompleted());
}

// The server time and the next free die under two device time zones.
TEST(GameState, DecodeDateTimeInTwoTimeZones) {
    // Both texts are optional, so a row can tell an absent date from an empty one.
    struct Case {
        const char* zoneName;
        int zoneMinutes;
        Text serverTime;
        Text nextDiceAt;
        Engine::UtcTime expectedServerTime;
        double expectedSeconds;
    };
    // When both texts lack a zone, the offset cancels out of the difference: 10:00 and 10:30 are
    // 1800 s apart in either zone, and only the server time moves, to 08:00 or 15:00 UTC. The
    // mixed rows do test the offset of the next die: 12:30 in UTC+2 and 05:30 in UTC-5 are both
    // 10:30 UTC.
    const Case cases[] = {
        // Texts with a zone designator or an offset give their instant whatever the device zone.
        {"UTC+2", 120, "2024-05-14T10:00:00Z", "2024-05-14T10:30:00Z", Utc(2024, 5, 14, 10, 0, 0), 1800.0},
        {"UTC-5", -300, "2024-05-14T10:00:00Z", "2024-05-14T10:30:00Z", Utc(2024, 5, 14, 10, 0, 0), 1800.0},
        {"UTC-5", -300, "2024-05-14T12:00:00+02:00", "2024-05-14T10:00:00.5Z", Utc(2024, 5, 14, 10, 0, 0), 0.5},
        // A text without a zone is device-local time.
        {"UTC+2", 120, "2024-05-14T10:00:00", "2024-05-14T10:30:00", Utc(2024, 5, 14, 8, 0, 0), 1800.0},
        {"UTC-5", -300, "2024-05-14T10:00:00", "2024-05-14T10:30:00", Utc(2024, 5, 14, 15, 0, 0), 1800.0},
        {"UTC+2", 120, "2024-05-14T10:00:00Z", "2024-05-14T12:30:00", Utc(2024, 5, 14, 10, 0, 0), 1800.0},
        {"UTC-5", -300, "2024-05-14T10:00:00Z", "2024-05-14T05:30:00", Utc(2024, 5, 14, 10, 0, 0), 1800.0},
        // Equal, earlier, empty or absent next-dice time: -1.
        {"UTC+2", 120, "2024-05-14T10:00:00Z", "2024-05-14T10:00:00Z", Utc(2024, 5, 14, 10, 0, 0), -1.0},
        {"UTC+2", 120, "2024-05-14T10:00:00Z", "2024-05-14T09:59:59Z", Utc(2024, 5, 14, 10, 0, 0), -1.0},
        {"UTC-5", -300, "2024-05-14T10:00:00Z", "", Utc(2024, 5, 14, 10, 0, 0), -1.0},
        {"UTC-5", -300, "2024-05-14T10:00:00Z", std::nullopt, Utc(2024, 5, 14, 10, 0, 0), -1.0},
    };
    for (const auto& c : cases) {
        // TextOrEmpty is needed because the last row has no next-dice text to dereference.
        SCOPED_TRACE(std::string(c.zoneName) + " " + std::string(TextOrEmpty(c.serverTime)) + " / " + std::string(TextOrEmpty(c.nextDiceAt)));
        // The clock is set to 2030, far from the dates in the table, so a wrong fallback to the
        // current time would fail the checks.
        ClockScope clock(Utc(2030, 1, 1, 0, 0, 0), Engine::TimeZone::Fixed(c.zoneName, minutes{c.zoneMinutes}));
        Engine::ScopedLogCapture log;
        GameState state;
        state.StrServerTime = c.serverTime;
        state.StrNextDiceAt = c.nextDiceAt;
        state.DecodeDateTime();
        EXPECT_EQ(DateFromUtc(c.expectedServerTime), state.ServerTime);
        // Exactly -1 means that no timer runs. It is a marker and not a duration, so one second
        // late also gives -1.0.
        EXPECT_DOUBLE_EQ(c.expectedSeconds, state.TimeToNextDiceInSec);
        // A server text that was given is kept as it came and is not rewritten in another form.
        EXPECT_EQ(c.serverTime, state.StrServerTime);
        // The log line holds the text as received and the decoded instant in round-trip form, so
        // its wording is part of what this test fixes.
        EXPECT_TRUE(log.Sink().Contains("UTC -> DecodeDateTime " + *c.serverTime + " -> " + FormatRoundTrip(c.expectedServerTime) + " (Utc)"));
    }
}

TEST(GameState, DecodeDateTimeWithoutServerTimeUsesNow) {
    // The 89 ns below one 100 ns tick are there to show what happens to them.
    const auto now = Utc(2024, 5, 14, 9, 37, 31) + nanoseconds{123456789};
    // An absent and an empty server time are treated alike.
    for (Text missing : {Text{}, Text{""}}) {
        ClockScope clock(now, Engine::TimeZone::Fixed("UTC+2", minutes{120}));
        GameState state;
        state.StrServerTime = missing;
        // 11:38:31 in UTC+2 is 09:38:31 UTC, which is 60 s after the whole second of now.
        state.StrNextDiceAt = "2024-05-14T11:38:31";  // local time: one minute after now
        state.DecodeDateTime();
        // DecodeDateTime fills in the missing text itself; the ASSERT protects the dereference
        // below.
        ASSERT_TRUE(state.StrServerTime);
        // The text written for now reads back to the same instant.
        EXPECT_EQ(state.ServerTime, ReadDateText(*state.StrServerTime, ZonelessDate::Local, Engine::TimeZone{}));
        // The server time is cut to whole ticks, from .123456789 to .1234567, so it equals what
        // its text can express.
        EXPECT_EQ(DateFromUtc(now - nanoseconds{89}), state.ServerTime);
        // The difference is taken from the cut time: 60 less 0.1234567 is 59.8765433 s.
        EXPECT_NEAR(60.0 - 0.1234567, state.TimeToNextDiceInSec, 1e-6);
    }
}

TEST(GameState, DecodeDateTimeSurvivesUnreadableDates) {
    ClockScope clock(Utc(2024, 5, 14, 9, 0, 0), Engine::TimeZone{});
    Engine::ScopedLogCapture log;
    GameState state;
    // There is text here, but in a day-first form the reader refuses, so this takes a different
    // path from a missing date.
    state.StrServerTime = "14.05.2024 09:00";
    state.StrNextDiceAt = "soon";
    state.DecodeDateTime();
    EXPECT_EQ(DateFromUtc(Utc(2024, 5, 14, 9, 0, 0)), state.ServerTime);  // now stands in
    // An unreadable next-dice text ends the same way as an absent one, with no timer.
    EXPECT_EQ(-1.0, state.TimeToNextDiceInSec);
    // The unreadable text is left in place, whereas a missing one is replaced by the text for now.
    EXPECT_EQ("14.05.2024 09:00", state.StrServerTime);
    // One error for each of the two unreadable texts; neither stops the decoding of the other.
    EXPECT_EQ(2u, log.Sink().Count(Engine::LogLevel::Error));
    EXPECT_TRUE(log.Sink().ContainsSubstring("unreadable next dice time \"soon\""));
}

// The snapshot form: new copies throughout; the wallet, deck, bank and boost are empty records when the
// state has none; raid results only when there are some; lastRaidTurn is not carried.
TEST(GameState, SnapshotFormFromAState) {
    GameState empty;
    // Set to a nonzero value so that the 0 in the written snapshot proves the member is left out.
    empty.LastRaidTurn = 40;
    // An empty list of raid results must come out as null, not as an empty array.
    empty.RaidResults = std::vector<Ref<RaidResult>>{};
    GameStateResponse fromEmpty;
    // The profile is filled with an empty record as well, while absent lists such as housing and
    // capos stay null. A reader of the snapshot therefore has to expect null lists but can rely on
    // these records.
    fromEmpty.Clone(&empty);
    EXPECT_EQ(
        R"({"id":null,"currencies":{"sc":0,"hc":0},"maxSc":0,"profile":{"avatar":null,"title1":null,"title2":null,"title3":null,"pictureUri":null,"socialName":null,"displaySocialData":false,"level":0},"turn":0,"diceAmount":0,"playerAtTile":0,"nextDiceAt":null,"serverTime":null,"level":0,"boardId":null,"housing":null,"businesses":null,"currentSkinId":null,"boardTasks":null,"unlockedTiles":null,"deck":{"cards":[],"freeSlots":0,"tempSlots":0,"paidSlots":0,"activeCards":null,"backupCard":null},"lastRaidTurn":0,"bank":{"level":0,"filledSegments":0,"brokenSegments":0,"lastAttackTurn":0,"fillSegmentAt":null,"status":0,"trickster":0},"gateDefense":null,"capos":null,"lastCombatResult":0,"bossStatus":null,"nextCombatBoost":{"stat":null,"amount":0,"turns":0},"inRaid":false,"raidResult":null,"lastDrawnCard":null})",
        Engine::Json::Write(fromEmpty));

    GameState state;
    state.CurrencyState = std::make_shared<CurrencyState>(CurrencyState{10, 2});
    state.HousingsState = std::vector<Ref<HousingState>>{std::make_shared<HousingState>()};
    state.CapoStates = std::vector<Ref<CapoState>>{std::make_shared<CapoState>()};
    state.PendingCombatBoost = std::make_shared<CombatBoostData>();
    state.PendingCombatBoost->stat = "hp";
    state.RaidResults = std::vector<Ref<RaidResult>>{std::make_shared<RaidResult>()};
    // The profile is present in the state, so the null found in the snapshot comes from the copy
    // and not from missing input.
    state.RaidResults->at(0)->attackerProfile = std::make_shared<PlayerProfile>();
    state.LastRaidTurn = 40;
    GameStateResponse snapshot;
    snapshot.Clone(&state);
    // Different addresses show that a new record was made; the value check that follows shows that
    // its content came along.
    EXPECT_NE(state.CurrencyState, snapshot.currencies);
    EXPECT_EQ(10, snapshot.currencies->SoftCurrency);
    EXPECT_NE(state.HousingsState->at(0), snapshot.housing->at(0));
    EXPECT_NE(state.CapoStates->at(0), snapshot.capos->at(0));
    EXPECT_NE(state.PendingCombatBoost, snapshot.nextCombatBoost);
    EXPECT_EQ("hp", snapshot.nextCombatBoost->stat);
    // Must stop the test on failure, because the list is dereferenced next.
    ASSERT_TRUE(snapshot.raidResult);
    EXPECT_EQ(nullptr, snapshot.raidResult->at(0)->attackerProfile);  // the raid result copy skips the profile
    EXPECT_EQ(0, snapshot.lastRaidTurn);
    // Later changes to the state leave the snapshot alone.
    state.CurrencyState->SoftCurrency = 999;
    // A list entry is changed as well as the wallet, since copying only the list would still share
    // its entries.
    state.HousingsState->at(0)->Level = 9;
    EXPECT_EQ(10, snapshot.currencies->SoftCurrency);
    EXPECT_EQ(0, snapshot.housing->at(0)->Level);

    Engine::ScopedLogCapture log;
    snapshot.Clone(nullptr);  // an absent state changes nothing
    EXPECT_EQ(10, snapshot.currencies->SoftCurrency);
    EXPECT_TRUE(log.Sink().Contains("GameStateResponse.Clone: absent record, nothing done"));
}

// The all-default date and the "never" sentinel decode to their instants: a next free die that never
// comes is a timer (that never ends), not "no timer".
TEST(GameState, DecodeDateTimeOverTheServersWholeRange) {
    // The expected server time is a text, because most of these instants lie outside what an
    // engine time point can hold.
    struct Case {
        Text serverTime;
        Text nextDiceAt;
        std::string serverRoundTrip;
        double expectedSeconds;
    };
    // Two dates beyond the engine clock's end still give a true difference: the 2300 row yields 30
    // s. The large totals end in .9999999, one tick short of a whole second, but doubles of that
    // size are too coarse to keep it, so those rows check the span and not the last tick.
    const Case cases[] = {
        {"2024-05-14T10:00:00Z", "9999-12-31T23:59:59.9999999", "2024-05-14T10:00:00.0000000Z", 251686619999.9999999},
        {"2024-05-14T10:00:00Z", "0001-01-01T00:00:00", "2024-05-14T10:00:00.0000000Z", -1.0},
        {"0001-01-01T00:00:00", "0001-01-01T00:10:00", "0001-01-01T00:00:00.0000000Z", 600.0},
        {"0001-01-01T00:00:00", "9999-12-31T23:59:59.9999999", "0001-01-01T00:00:00.0000000Z", 315537897599.9999999},
        {"9999-12-31T23:59:59.9999999", "2024-05-14T10:00:00Z", "9999-12-31T23:59:59.9999999Z", -1.0},
        {"2300-01-01T00:00:00Z", "2300-01-01T00:00:30Z", "2300-01-01T00:00:00.0000000Z", 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.serverTime + " / " + *c.nextDiceAt);
        // The zone has no offset, so zone-less texts keep their reading; in UTC+2 the all-default
        // date would move back to 22:00 in year 0.
        ClockScope clock(Utc(2030, 1, 1, 0, 0, 0), Engine::TimeZone{});
        Engine::ScopedLogCapture log;
        GameState state;
        state.StrServerTime = c.serverTime;
        state.StrNextDiceAt = c.nextDiceAt;
        state.DecodeDateTime();
        // ServerTime has to keep the full range here: passing it through the engine clock would
        // pin these dates to that clock's ends.
        EXPECT_EQ(c.serverRoundTrip, FormatRoundTrip(state.ServerTime));
        EXPECT_DOUBLE_EQ(c.expectedSeconds, state.TimeToNextDiceInSec);
        // The extreme dates count as ordinary input and must not be reported as unreadable.
        EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));
    }
}
