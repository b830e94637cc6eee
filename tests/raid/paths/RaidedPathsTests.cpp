// Raids suffered through the whole client: a start-up whose state holds raids on the player shows one
// merged raided pop-up, posts the guides' first-time-raided event, and the first move waits until it is
// closed and the results are forgotten; a raid that a move's answer brings is shown the same way before
// the next move is asked for.

#include <algorithm>
#include <string>
#include <vector>

#include "src/board/reset/BoardReset.h"
#include "src/raid/suffered/RaidedNotifications.h"
#include "tests/raid/paths/RaidedClientTest.h"

namespace {

using namespace DV::ViewController;

class RaidedPaths : public RaidPathsTesting::RaidedClientTest {};

TEST_F(RaidedPaths, RaidsAtStartUpAndAfterAMoveShowOneMergedPopUpEachAndTheNextMoveWaitsForIt) {
    boost::json::array raids;
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate_raided.json", [&raids](boost::json::object& s) { raids = s.at("raidResult").as_array(); }));
    ASSERT_GE(raids.size(), 2u);
    StartGame({.moves = 3, .movePause = 0.5, .choicePause = 2.0});

    // Start-up: the held results, merged, and no move while the pop-up is up.
    ASSERT_TRUE(Run([] { return PopupShown(); }, "the raided pop-up", 120));
    ASSERT_TRUE(State().RaidResults);
    RaidedNotifications* raided = RaidedNotifications::Instance();
    const DV::Model::RaidResult expected = RaidedNotifications::Merge(*State().RaidResults);
    EXPECT_EQ(expected.housesDestroyed, raided->Shown().housesDestroyed);
    EXPECT_EQ(expected.businessesTaken, raided->Shown().businessesTaken);
    const int housings = static_cast<int>(State().HousingsState->size());
    const int businesses = static_cast<int>(State().BusinessesState->size());
    EXPECT_EQ(std::to_string(expected.housesDestroyed->size()) + " / " + std::to_string(housings), Popup()->txtHousesDestroyed->GetText());
    EXPECT_EQ(std::to_string(expected.businessesTaken->size()) + " / " + std::to_string(businesses), Popup()->txtBusinessTaken->GetText());
    EXPECT_EQ(expected.bankDefeated ? "1 / 1" : "0 / 1", Popup()->txtBankDestroyed->GetText());
    EXPECT_FALSE(raided->allRaidedNotificationsDisplayed());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("G_FirstTimeRaided")) << "the guides hear of it";
    EXPECT_EQ(0u, Moves()) << "the first move waits for the pop-up";

    // The automatic player closes it; the results are forgotten and the moves go on.
    ASSERT_TRUE(Run([] { return !PopupShown(); }, "the closed pop-up", 60));
    ASSERT_TRUE(Run([raided] { return raided->allRaidedNotificationsDisplayed(); }, "the notifications done", 10));
    EXPECT_FALSE(State().RaidResults) << "disposed";
    EXPECT_TRUE(raided->DoneRaw());
    ASSERT_TRUE(Run([this] { return Moves() >= 1; }, "the first move", 120));
    // The raid goes in once the first move's answer is applied, so only the second answer can carry it.
    ASSERT_TRUE(Run([this] { return automatic->MovesApplied() >= 1; }, "the first move applied", 120));
    ASSERT_EQ(1u, Moves());

    // A raid meanwhile: the next move's answer carries it.
    ASSERT_TRUE(server->Player().Modify([&raids](DevServer::PlayState& s) {
        (*s.gameState)["raidResult"] = boost::json::array{raids.at(0)};
    }));
    ASSERT_TRUE(Run([] { return PopupShown(); }, "the raided pop-up after a move", 120));
    const size_t movesAtPopup = Moves();
    EXPECT_EQ(2u, movesAtPopup);
    ASSERT_TRUE(Run([] { return !PopupShown(); }, "the second pop-up closed", 60));
    EXPECT_EQ(movesAtPopup, Moves()) << "no move was asked for while it showed";
    ASSERT_TRUE(Run([this] { return automatic->IsFinished(); }, "the session's end", 240));
    EXPECT_EQ(3u, Moves());
    EXPECT_FALSE(State().HasRaidResults());
}

}  // namespace
