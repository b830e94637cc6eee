// The stand-in's own raids on the player through the whole client: a raid target of the stand-in raids
// the player on a move, the move's answer brings the raid result, the raided pop-up shows the broken
// buildings and the next move waits for it; the lobby opened on the raid tile then lists the attacker
// on its Vendetta tab.

#include <string>

#include "src/raid/lobby/RaidSocialController.h"
#include "tests/raid/paths/RaidedClientTest.h"
#include "tools/devserver/play/PlayRules.h"
#include "tools/devserver/play/RaidRules.h"

namespace {

using namespace DV::ViewController;

constexpr int kTurn = 1287;    // the fixture's turn
constexpr int kRaidTile = 15;  // board_04's raid tile

// The tile from which the next two moves end on `tile`.
int TwoMovesBefore(int tile) {
    const auto first = DevServer::RollDice(7, kTurn);
    const auto second = DevServer::RollDice(7, kTurn + 1);
    return ((tile - first[0] - first[1] - second[0] - second[1]) % 40 + 40) % 40;
}

class RaidedByTargetPaths : public RaidPathsTesting::RaidedClientTest {
protected:
    static RaidSocialUI* Lobby() { return RaidSocialController::IsAlive() ? RaidSocialController::Instance()->raidSocialUI.Get() : nullptr; }
};

TEST_F(RaidedByTargetPaths, ATargetRaidingOnAMoveShowsTheRaidedPopUpAndTheLobbyListsItAsVendetta) {
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", [](boost::json::object& s) {
        s["playerAtTile"] = TwoMovesBefore(kRaidTile);
        s["raidResult"] = boost::json::array();
    }));
    server->SetRaidedEveryMoves(1);
    StartGame({.moves = 2, .movePause = 0.5, .dialogPause = 1.0, .choicePause = 2.0});

    ASSERT_TRUE(Run([] { return PopupShown(); }, "the raided pop-up", 180));
    server->SetRaidedEveryMoves(0);
    EXPECT_EQ(1u, Moves());
    const DV::Model::RaidResult& shown = RaidedNotifications::Instance()->Shown();
    const DevServer::RaidTarget& attacker = DevServer::RaidTargets().front();
    ASSERT_TRUE(State().RaidResults);
    ASSERT_EQ(1u, State().RaidResults->size());
    EXPECT_EQ(attacker.userId, DV::Model::TextOrEmpty(State().RaidResults->front()->attackerId));
    ASSERT_TRUE(shown.housesDestroyed);
    ASSERT_TRUE(shown.businessesTaken);
    EXPECT_EQ(2u, shown.housesDestroyed->size());
    EXPECT_EQ(1u, shown.businessesTaken->size());
    for (int32_t index : *shown.housesDestroyed) {
        const auto housing = State().GetHousingState(index);
        ASSERT_TRUE(housing) << index;
        EXPECT_EQ(DV::Model::OperationalStatus::Broken, housing->Status) << "housing " << index;
    }
    EXPECT_EQ("2 / " + std::to_string(State().HousingsState->size()), Popup()->txtHousesDestroyed->GetText());
    EXPECT_EQ("1 / " + std::to_string(State().BusinessesState->size()), Popup()->txtBusinessTaken->GetText());

    // Closed by the automatic player; only then the second move, which lands on the raid tile.
    ASSERT_TRUE(Run([] { return !PopupShown(); }, "the closed pop-up", 60));
    EXPECT_EQ(1u, Moves()) << "no move while the pop-up showed";
    ASSERT_TRUE(Run([] { return Lobby() && Lobby()->shown; }, "the lobby", 180));
    EXPECT_EQ(2u, Moves());
    RaidSocialUI* lobby = Lobby();
    lobby->OnClickTabButton(TypeTargetList::Vendetta);
    ASSERT_TRUE(Run([lobby] { return lobby->EntriesFilled(); }, "the vendetta entries", 10));
    const auto entries = lobby->Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(attacker.userId, DV::Model::TextOrEmpty(entries[0]->candidate->userId));
    EXPECT_FALSE(lobby->goTextNotTagetsVendetta->ActiveSelf()) << "no empty-list text";
}

}  // namespace
