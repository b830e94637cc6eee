// The cards while the player raids, through the client's own set-up against the stand-in server,
// headless on the manual clock: the raided board shows no deck, a club landing there draws nothing,
// and the hand row shows the hand but offers no card to play (the token stands on the raided board); a
// trickster a raid on the player spent makes the currency bar's icons fall.

#include <algorithm>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/tiles/TileController.h"
#include "src/board/token/TokenController.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/service/RaidMediationService.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using DV::Cards::CardsHandController;
using DV::Cards::CardsSystem;
using DV::Pipeline::BoardReset;
using DV::ViewController::BoardControllerRaid;

constexpr int kRaidTile = 15;  // board_01's raid tile, where a raid starts
constexpr int kClub = 20;      // board_01's club
constexpr uint64_t kRaidDiceSeed = 7 + 7;  // the fixture's seed and the raid dice's salt

// The first raid turn whose dice move the token from the raid tile onto the club.
int TurnOntoTheClub() {
    for (int turn = 0; turn < 1000; ++turn) {
        const auto rolls = DevServer::RollDice(kRaidDiceSeed, turn);
        if (rolls[0] + rolls[1] == kClub - kRaidTile) return turn;
    }
    return -1;
}

class RaidCardsPaths : public ClientSetupTest {
protected:
    static DV::Cards::CardsHandUI* Row() { return CardsHandController::Instance()->cardsHandUI.Get(); }
    size_t RaidMoves() const {
        const auto requests = server->Requests();
        return static_cast<size_t>(
            std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.ends_with("raid/next-move"); }));
    }
};

TEST_F(RaidCardsPaths, ARaidShowsNoDeckDrawsNothingOnAClubAndOffersNoCardToPlay) {
    const int turn = TurnOntoTheClub();
    ASSERT_GE(turn, 0);
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate_in_raid.json", [turn](boost::json::object& s) {
        // A raid past its gate whose next dice land on the raided board's club.
        boost::json::array unlocked;
        for (int tile = 0; tile < 40; ++tile) unlocked.push_back(tile);
        s["raid"] = boost::json::object{{"turn", turn},           {"raidedPlayer", "dv-raid-target-02"},
                                        {"boardId", "board_01"},  {"playerAtTile", kRaidTile},
                                        {"housing", boost::json::array()}, {"businesses", boost::json::array()},
                                        {"capos", boost::json::array()},   {"unlockedTiles", unlocked},
                                        {"gateDefeated", true},   {"bankDefeated", false},
                                        {"lapEnded", false},      {"rewards", boost::json::array()},
                                        {"extraLaps", 0},         {"trickstersActivated", 0},
                                        {"tricksterThisLap", false}, {"raidEventPoints", 0},
                                        {"housesDestroyed", boost::json::array()}, {"businessesTaken", boost::json::array()}};
    }));
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active() && CardsSystem::IsAlive() &&
                                !BoardReset::Instance()->busyLoading; },
                    "the raided board", 120));
    ASSERT_TRUE(State().InRaidMode);
    DV::Cards::CardsWorldController* world = CardsSystem::Instance()->cardsWorldController.Get();
    ASSERT_TRUE(world && Row());

    // The hand is shown, but its button offers no card to play on the raided board.
    ASSERT_TRUE(Run([] { return !Row()->miniaturesCardsPool.empty(); }, "the hand row"));
    EXPECT_EQ(3u, Row()->miniaturesCardsPool.size());
    ASSERT_TRUE(Row()->btnCards->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(Row()->btnCards->GetInteractable());
    DV::Cards::CarousellController* carousel = CardsHandController::Instance()->Carousell();
    Engine::UITest::Click(Row()->btnCards.Get());
    carousel->OpenCarousell();  // any other opener
    EXPECT_FALSE(carousel->isOpened);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("no card is played during a raid"));

    // The automatic player's first raid roll lands on the club: no draw, no deck.
    int landings = 0, movesEnded = 0;
    DV::Token::TokenController::Instance()->OnLand.Add([&] {
        if (DV::ViewController::TileController::Instance()->GetPlayerTileType() == DV::Model::TileType::Club) ++landings;
    });
    BoardControllerRaid::Instance()->OnMoveEnd.Add([&] {
        ++movesEnded;
        automatic->SetEnabled(false);
    });
    bool drew = false;
    auto watch = [&] { drew = drew || CardsSystem::Instance()->OnRunningCardsSteps || world->StageRunning(); };
    ASSERT_TRUE(Run([&] { watch(); return movesEnded >= 1; }, "the raid's move", 120));
    for (int frame = 0; frame < 180; ++frame) {
        player->Step();
        watch();
    }
    EXPECT_EQ(1u, RaidMoves());
    EXPECT_EQ(1, landings) << "the token landed on the raided board's club";
    EXPECT_FALSE(drew) << "no card is drawn in a raid";
    EXPECT_FALSE(world->cardsDeck->GetGameObject()->ActiveInHierarchy()) << "the raided board shows no deck";
    const auto requests = server->Requests();
    EXPECT_EQ(0, std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.ends_with("player/use-card"); }));
}

// A raid on the player spent one of the bank's two tricksters: the next move's answer carries the
// bank the server left and the raid's result, and the currency bar's icons fall from two to one.
TEST_F(RaidCardsPaths, ATricksterSpentByARaidOnThePlayerMakesTheIconsFall) {
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", [](boost::json::object& s) { s["bank"].as_object()["trickster"] = 2; }));
    StartGame({.moves = 1, .movePause = 2.0});
    ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && TricksterViewController::IsAlive() &&
                                TricksterViewController::Instance()->IsInit; },
                    "the board and its trickster row", 120));
    TricksterCurrencyUI* row = TricksterViewController::Instance()->trickstersUI.Get();
    ASSERT_TRUE(row);
    auto shown = [row] {
        return std::count_if(row->tricksters.begin(), row->tricksters.end(), [](const auto& item) {
            return item && item->image->IsEnabled() && item->GetTransform()->GetLocalScale().x > 0.99f;
        });
    };
    ASSERT_EQ(2, row->previousAmount);
    ASSERT_EQ(2, shown());
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& p) {
        boost::json::object& game = *p.gameState;
        game["bank"].as_object()["trickster"] = 1;
        game["raidResult"] = boost::json::array{boost::json::object{
            {"attackerId", "dv-raid-target-02"}, {"housesDestroyed", boost::json::array()}, {"businessesTaken", boost::json::array()},
            {"raidedBoardId", "board_04"},       {"targetId", game.at("id")},              {"bankDefeated", false},
            {"trickstersActivated", 1}}};
    }));
    ASSERT_TRUE(Run([] { return State().BankState && State().BankState->TricksterCharges == 1; }, "the move's bank", 60));
    player->RunFor(1.5);  // the second icon's hiding animation
    EXPECT_EQ(1, row->previousAmount);
    EXPECT_EQ(1, shown());
    ASSERT_GE(row->tricksters.size(), 2u);
    EXPECT_LT(row->tricksters[1]->GetTransform()->GetLocalScale().x, 0.01f) << "the second icon went";
}

}  // namespace
