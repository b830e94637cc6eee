// The turn loop over recording neighbours on the manual clock: the stages of a move in order, the
// landing branches (Empty, HQ, Bank, Pub, Raid, Club, a card move), the tutorial, the answer that
// presents nothing, the wait for the raids suffered.

#include "tests/board/turn/TurnFixture.h"

using namespace DV::ViewController;
using namespace TurnTest;
using DV::Model::TileType;

namespace {

// Compares the complete journal with an expected list, so an extra, missing or swapped call fails.
// The other tests check just the lines that matter to them.
TEST_F(TurnLoopTest, ADiceMoveRunsEveryStageInOrder) {
    StandOn(12);  // 12 + 3 + 4 = 19, a business: passes 13 to 18
    board->BoardInitSetup();
    int begins = 0, ends = 0;
    // The checks run inside the event, because the flags have these values during the move and are
    // back to the opposite by its end.
    board->OnMoveBegin.Add([&] {
        ++begins;
        EXPECT_FALSE(board->MovementDone);
        EXPECT_TRUE(dice->onPlayerMove);
    });
    board->OnMoveEnd.Add([&] { ++ends; });
    screens.Protect();  // as the request does
    Roll()->SetInteractable(false);  // as the press does
    // Drops what the set-up and Protect wrote, as the whole journal is compared below.
    journal.lines.clear();
    auto move = Move({3, 4});
    // One entry for each tile from 13 to 19, the last being the landing tile.
    ASSERT_EQ(7u, move->MoveEarnings.size());
    // Copied before the move is presented, since the presentation empties the queue and the
    // expected lines are built from it afterwards.
    const std::deque<DV::Model::PassInfo> entries = move->MoveEarnings;
    const DV::Model::LandInfo land = move->LandEarnings;
    board->HandleNextMove(move, false);
    ASSERT_TRUE(RunUntilIdle());
    // The dice come first and the token after them: the view is focused at x 0 for the throw, then
    // at the token still standing on tile 12.
    std::vector<std::string> expected = {"focus 0", "throw 3,4", "focus 12", "focus active true", "focus active true", "zoom in"};
    int passed = 0;
    // Stops one short of the end, so it covers the six passed tiles 13 to 18. The entry for 19
    // belongs to the landing, which has its own sound, shake and wording.
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        expected.push_back("sfx TOKEN_MOVEMENT");
        expected.push_back(fmt::format("hop {}{}", entries[i].m_TileIndex, i == 0 ? " first" : ""));
        expected.push_back(fmt::format("burst {} +{}", entries[i].m_TileIndex, entries[i].m_SavingsSC));
        passed += entries[i].m_SavingsSC;
    }
    // Input is given back right after the landing burst, before the label and the flight, so the
    // player does not wait for those. The counters are refreshed after the flight's sound, and the
    // camera lets go last.
    const std::vector<std::string> landing = {
        "sfx TOKEN_LANDING_SPECIAL", "land 19", "shake 0.2 25 1.2", fmt::format("burst 19 +{}", entries.back().m_SavingsSC), "unprotect",
        fmt::format("label 19 {} sc", land.m_SoftCurrency + land.m_HardCurrency), "flight coins from 19", "sfx SC_RECEIVE",
        "refresh currencies", "new capos?", "zoom out", "focus active false"};
    expected.insert(expected.end(), landing.begin(), landing.end());
    EXPECT_EQ(expected, journal.lines);
    // Guards against a configuration without savings, with which the burst lines would match while
    // showing nothing but zeros.
    EXPECT_GT(passed, 0);
    EXPECT_EQ(1, begins);
    EXPECT_EQ(1, ends);
    EXPECT_TRUE(board->MovementDone);
    EXPECT_FALSE(screens.protecting);
    EXPECT_TRUE(Roll()->GetInteractable());  // usable again at the move's end
    EXPECT_FALSE(dice->onPlayerMove);
    EXPECT_EQ(0, board->acumulatedScOnPass);
    EXPECT_TRUE(board->boardMove->MoveEarnings.empty());  // the presentation consumed the queue
}

// Runs several landings through one board, one after another. The pub is absent because its
// presentation stops until a pop-up is closed, which needs steps of its own.
TEST_F(TurnLoopTest, LandingBranches) {
    // tile before, rolls, landing diamonds: sound, shake, flights and hand-overs of each landing
    struct Case {
        const char* name;
        int from;
        std::vector<int> rolls;
        int hc;
        TileType type;
        bool shake;
        bool coins, diamonds;
    };
    // Three steps reach the wanted tile in each row: 35 to 38, 37 over the end of the board to 0,
    // 7 to 10, 12 to 15 and 17 to 20. HQ is the row with diamonds, and there they fly in place of
    // the coins.
    const Case cases[] = {
        {"Empty", 35, {1, 2}, 0, TileType::Empty, false, true, false},
        {"HQ", 37, {1, 2}, 3, TileType::HQ, true, false, true},
        {"Bank", 7, {1, 2}, 0, TileType::Bank, true, true, false},
        {"Raid", 12, {1, 2}, 0, TileType::Raid, true, true, false},
        {"Club", 17, {1, 2}, 0, TileType::Club, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.lines.clear();
        StandOn(c.from);
        std::vector<std::string> bankLandings;
        // The text records the order as well as the values: if "focus 0" is not yet in the journal
        // when the event fires, the presentation has not begun. The handler refers to locals of
        // this loop pass, so it is removed at the end of the pass.
        auto bankToken = board->OnLandAtBank.Add([&](const DV::Model::LandInfo& land, int onPass) {
            bankLandings.push_back(fmt::format("bank {} {} before begin {}", land.m_TileIndex, onPass, journal.Has("focus 0") ? "no" : "yes"));
        });
        int raidGuides = 0;
        Notifier guide;
        // Expects the raid landing to send a single argument, the name of the guide, held as a
        // std::string; any_cast throws if the type differs.
        guide.Subscribe("OnGoToRaid", NotifyDelegate::FromCallable([&](const NotificationArgs& args) {
            ++raidGuides;
            ASSERT_EQ(1u, args.size());
            EXPECT_EQ("G_FirstRaid", std::any_cast<std::string>(args[0]));
        }));
        auto move = Move(c.rolls, c.hc);
        // Checks the row against the loaded board first, so a changed tile layout shows up here
        // and not as a puzzling sound or shake.
        ASSERT_EQ(c.type, move->LandEarnings.m_TileType);
        board->HandleNextMove(move, false);
        ASSERT_TRUE(RunUntilIdle());
        const bool empty = c.type == TileType::Empty;
        EXPECT_TRUE(journal.Has(empty ? "sfx TOKEN_LANDING_REGULAR" : "sfx TOKEN_LANDING_SPECIAL"));
        EXPECT_EQ(c.shake, journal.Has("shake 0.2 25 1.2"));
        EXPECT_EQ(c.coins, journal.Has(fmt::format("flight coins from {}", move->LandEarnings.m_TileIndex)));
        EXPECT_EQ(c.diamonds, journal.Has(fmt::format("flight diamonds from {}", move->LandEarnings.m_TileIndex)));
        if (c.diamonds) {
            EXPECT_EQ(c.hc, move->LandEarnings.m_HardCurrency);
            // The label shows soft and hard currency added together, even though it is marked as
            // diamonds.
            EXPECT_TRUE(journal.Has(fmt::format("label {} {} hc", move->LandEarnings.m_TileIndex,
                                                move->LandEarnings.m_SoftCurrency + move->LandEarnings.m_HardCurrency)));
        }
        // The bank row must report exactly once, with the pass total and before the presentation
        // begins; the other rows must leave the list empty.
        EXPECT_EQ(c.type == TileType::Bank ? std::vector<std::string>{fmt::format("bank 10 {} before begin yes", move->OnPassScEarnings)}
                                           : std::vector<std::string>{},
                  bankLandings);
        EXPECT_EQ(c.type == TileType::Raid ? 1 : 0, raidGuides);
        EXPECT_EQ(c.type == TileType::Raid, journal.Has("go to raid"));
        // The two lines have to be neighbours. If both were missing, Index would give -1 twice and
        // the check would compare 0 with -1 and fail.
        EXPECT_EQ(journal.Index("refresh currencies") + 1, journal.Index("new capos?"));  // no wait off the pub
        board->OnLandAtBank.Remove(bankToken);
        guide.UnsubcribeAll();
    }
}

// From 8 a roll of 2 passes tile 9 and lands on the bank at 10, so begin, end and bank events can
// be counted in one move.
TEST_F(TurnLoopTest, ACardMoveSkipsTheThrowButNotTheEvents) {
    StandOn(8);
    int begins = 0, ends = 0, banks = 0;
    board->OnMoveBegin.Add([&] { ++begins; });
    board->OnMoveEnd.Add([&] { ++ends; });
    board->OnLandAtBank.Add([&](const DV::Model::LandInfo&, int) { ++banks; });
    board->HandleNextMove(Move({2}), true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(journal.Has("throw 2"));
    EXPECT_TRUE(journal.Has("focus 0"));
    EXPECT_EQ((std::vector<int>{1, 1, 1}), (std::vector<int>{begins, ends, banks}));
    // Between the two lines stand the burst on tile 9 and the landing sound, so "land 10" comes
    // three places after the hop.
    EXPECT_EQ(journal.Index("hop 9 first") + 3, journal.Index("land 10"));
}

// From 8 to 9 the queue holds a single entry, which is the landing itself, so no passing hop,
// movement sound or "first" mark appears.
TEST_F(TurnLoopTest, AMoveOfOneTileHasOnlyTheLandingHop) {
    StandOn(8);
    board->HandleNextMove(Move({1}), true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(journal.Has("land 9"));
    EXPECT_FALSE(journal.Has("hop 9 first"));
    EXPECT_EQ(0, journal.Count("sfx TOKEN_MOVEMENT"));
}

TEST_F(TurnLoopTest, TheTutorialKeepsInputBlockedAndFliesNothing) {
    State().InFTUE = true;
    // SetUp already ran this with the flag as loaded; it runs again so that the board starts with
    // the tutorial set.
    board->CustomStart();
    StandOn(12);
    screens.Protect();
    Roll()->SetInteractable(false);  // pressed
    board->HandleNextMove(Move({3, 4}), false);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(screens.protecting);
    EXPECT_FALSE(journal.Has("unprotect"));
    EXPECT_FALSE(journal.Has("flight coins from 19"));
    EXPECT_TRUE(journal.Has("label 19 " + std::to_string(board->boardMove->LandEarnings.m_SoftCurrency) + " sc"));  // the label always shows
    EXPECT_FALSE(Roll()->GetInteractable());
}

// The landing waits twice, first for the pop-up to be closed and then for the new capo's
// presentation, and the button and menu stay blocked through both.
TEST_F(TurnLoopTest, ThePubWaitsForItsRewardAndTheNewCapos) {
    StandOn(2);  // 2 + 1 + 2 = 5, the pub
    dice->Handle_OnGameStateChanged();
    const int before = dice->diceAmount;
    // Makes the panel hold back the pack's dice. With 20 dice before, the state goes to 20 - 1 + 5
    // = 24, but the text shows 19 until the pop-up is closed and 24 after that.
    dice->SkipNextUpdate();  // what the store does for a pub landing
    State().DiceAmount = before - 1 + 5;
    dice->Handle_OnGameStateChanged();
    EXPECT_EQ(std::to_string(before - 1) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    screens.newCapo = true;
    Roll()->SetInteractable(false);
    board->HandleNextMove(Move({1, 2}, 0, "pack_03"), false);
    ASSERT_TRUE(player.RunUntil([&] { return static_cast<bool>(screens.pubClosed); }, 10.0, "the reward pop-up", kFrame));
    EXPECT_TRUE(journal.Has("hide OverUI"));
    EXPECT_TRUE(journal.Has("menu false"));
    EXPECT_EQ("pack_03", screens.pubPack);
    // Thirty frames are far more than the hops and zooms of the fakes take, so a board still
    // presenting is held by the pop-up.
    player.StepFrames(30, kFrame);
    EXPECT_TRUE(board->IsPresenting());  // waits for the pop-up
    EXPECT_FALSE(Roll()->GetInteractable());
    EXPECT_EQ(std::to_string(before - 1) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    screens.ClosePub();
    EXPECT_EQ(std::to_string(before + 4) + " /", dice->diceUI->textCurrentAmountInfo->GetText());  // the pack's dice
    player.StepFrames(10, kFrame);
    EXPECT_TRUE(board->IsPresenting());  // the new capo's presentation
    EXPECT_FALSE(journal.Has("menu true"));
    screens.capoDone = true;
    ASSERT_TRUE(RunUntilIdle());
    // The pub reverses the order of the other landings: capos are checked first, and the refresh
    // follows once their presentation is done. Menu and layers are given back after that.
    EXPECT_LT(journal.Index("new capos?"), journal.Index("refresh currencies"));
    EXPECT_LT(journal.Index("refresh currencies"), journal.Index("menu true"));
    EXPECT_LT(journal.Index("menu true"), journal.Index("restore layers"));
    EXPECT_TRUE(Roll()->GetInteractable());
}

// Differs from an ordinary landing in the tutorial, where the button stays blocked to the end of
// the move. Here the landing itself has taken the menu away and returns both.
TEST_F(TurnLoopTest, ThePubGivesTheDiceButtonBackInTheTutorialToo) {
    State().InFTUE = true;
    board->CustomStart();
    StandOn(2);
    Roll()->SetInteractable(false);
    screens.capoDone = true;
    board->HandleNextMove(Move({1, 2}, 0, "pack_03"), false);
    ASSERT_TRUE(player.RunUntil([&] { return static_cast<bool>(screens.pubClosed); }, 10.0, "the reward pop-up", kFrame));
    screens.ClosePub();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Roll()->GetInteractable());
    EXPECT_TRUE(journal.Has("menu true"));
}

TEST_F(TurnLoopTest, AnAnswerWithoutAMovePresentsNothingAndGivesInputBack) {
    struct Case {
        const char* name;
        bool tutorial, resetting;
        bool unprotected, buttonBack;
    };
    // The tutorial lifts the protection but keeps the button blocked, while a reset under way
    // leaves both as they were.
    for (const Case c : {Case{"plain", false, false, true, true}, Case{"tutorial", true, false, true, false},
                         Case{"reset", false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        State().InFTUE = c.tutorial;
        screens.resetting = c.resetting;
        journal.lines.clear();
        screens.Protect();
        Roll()->SetInteractable(false);
        int begins = 0;
        auto t = board->OnMoveBegin.Add([&] { ++begins; });
        board->HandleNextMove(nullptr, false);
        // A few frames are stepped so that a move begun late would still be counted.
        player.StepFrames(10, kFrame);
        EXPECT_EQ(0, begins);
        EXPECT_FALSE(board->IsPresenting());
        EXPECT_EQ(!c.unprotected, screens.protecting);
        EXPECT_EQ(c.buttonBack, Roll()->GetInteractable());
        board->OnMoveBegin.Remove(t);
    }
}

// "focus 0" opens a presentation, so its absence after 20 frames shows that the move has not
// started. Once the flag turns true the same move runs to its landing without a second request.
TEST_F(TurnLoopTest, TheMoveWaitsForTheRaidsSufferedToBeShown) {
    raid.shown = false;
    StandOn(12);
    board->HandleNextMove(Move({3, 4}), false);
    player.StepFrames(20, kFrame);
    EXPECT_FALSE(journal.Has("focus 0"));
    raid.shown = true;
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(journal.Has("land 19"));
}

}  // namespace
