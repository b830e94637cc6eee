// A raid through the whole client: start-up mid-raid to the gate battle through the battle screens, raid
// moves with wrap and breaking with the loot counter, the lap's end at the raid tile, the result pop-up's
// end raid and one return to the player's own board; a raid whose lap had already ended is ended before
// the main board; a lost gate battle leaves through the retreat without an end-raid request.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/prefs/Settings.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/board/tricksters/TricksterViewController.h"
#include "src/tutorial/tips/TutorialService.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/reset/BoardReset.h"
#include "src/raid/bar/RaidBarPlayerRaidedInfo.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

using namespace DV::ViewController;
using ClientSetupTesting::ClientSetupTest;
using DV::Pipeline::BoardReset;
using DV::ServerMediation::RaidMediationService;

// This saved state starts the client inside a raid, so the tests here need neither the main
// board's raid tile nor the lobby.
constexpr const char* kInRaid = "gamestate_in_raid.json";
constexpr int64_t kBankTile = 10;  // board_01's bank, before its raid tile (15)

// The tile whose first raid roll of the stand-in (seed 7, the raid's salt 7) lands on the bank.
int64_t OneRollBeforeTheBank() {
    // Turn 0 is the turn KeepRaidAt stores in the raid, so this is the roll the first move will
    // get. The two have to be changed together.
    const std::array<int, 2> roll = DevServer::RollDice(7 + 7, 0);
    // Adding 40 before the % keeps the result on the board when the dice pass the start: with 6
    // and 5, 10 - 11 + 40 gives tile 39.
    return (kBankTile - roll[0] - roll[1] + 40) % 40;
}

// A kept raid on the first target past its gate, at `tile`, with the player's capos at `energy`.
void KeepRaidAt(boost::json::object& game, int64_t tile, int energy, bool trickster) {
    boost::json::object raid;
    raid["turn"] = 0;
    raid["raidedPlayer"] = "dv-raid-target-01";
    raid["boardId"] = "board_01";
    raid["playerAtTile"] = tile;
    raid["housing"] = boost::json::array();
    raid["businesses"] = boost::json::array();
    // The raid carries its own list of capos, built from the player's with id and level kept and
    // the energy set anew. A game without capos gives an empty list.
    boost::json::array capos;
    if (const auto* owned = game.if_contains("capos"))
        for (const auto& capo : owned->as_array())
            capos.push_back(boost::json::object{{"id", capo.as_object().at("id")}, {"level", capo.as_object().at("level")},
                                                {"energy", energy}, {"energySpent", 0}, {"dead", false}});
    raid["capos"] = std::move(capos);
    // With the gate already won the client goes straight to the raid dice, so the first request
    // after the raid state is the move under test.
    raid["gateDefeated"] = true;
    raid["lapEnded"] = false;
    raid["tricksterThisLap"] = trickster;
    raid["rewards"] = boost::json::array{boost::json::object{{"type", "currency"}, {"subType", "sc"}, {"amount", 400}}};
    raid["bank"] = boost::json::object{{"level", 1}, {"status", 0}, {"defenseTeam", boost::json::array()}};
    game["inRaid"] = true;
    game["raid"] = std::move(raid);
}

// Starts the client in a raid held by the server and follows it by its requests. Tests that need a
// special raid write it into the server's state between StartServer and StartGame, before the
// client can ask for it.
class RaidPaths : public ClientSetupTest {
protected:
    // Keeps the order in which the server lists the requests, so tests can compare the whole
    // sequence of a raid. The query is not part of a line; turns are read from the requests
    // themselves.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests())
            if (request.path.find("/raid/") != std::string::npos) lines.push_back(request.method + " " + request.path.substr(request.path.find("raid/")));
        return lines;
    }
    size_t Count(const std::string& line) const {
        const auto lines = Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Null unless the pop-up is really shown, since the controller and its pop-up can exist while
    // it is hidden.
    static RaidResultPopUp* OpenResult() {
        RaidResultPopUp* popup = RaidResultView_Controller::IsAlive() ? RaidResultView_Controller::Instance()->raidResultPopup.Get() : nullptr;
        return popup && popup->shown ? popup : nullptr;
    }
    // Matches by the end of the path and ignores the method. Unlike Count it also finds requests
    // outside "/raid/", such as the one that doubles the reward.
    size_t Requests(std::string_view ending) const {
        size_t count = 0;
        for (const auto& request : server->Requests()) count += request.path.ends_with(ending) ? 1 : 0;
        return count;
    }
    // Besides the flag it asks for a finished main board load and a raid board that is neither
    // active nor exiting, so a wait on it ends after the whole return and not at the raid's end.
    static bool OnOwnBoard() {
        return !State().InRaidMode && BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && BoardControllerRaid::IsAlive() &&
               !BoardControllerRaid::Instance()->Active() && !BoardControllerRaid::Instance()->Exiting();
    }
};

TEST_F(RaidPaths, StartUpMidRaidFightsTheGatePlaysTheLapAndReturnsToTheOwnBoardOnce) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid));
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 120));
    const DV::Model::RaidState* raid = RaidMediationService::Instance()->RaidState();
    ASSERT_NE(nullptr, raid);
    EXPECT_EQ("board_01", DV::Model::TextOrEmpty(raid->boardId));
    EXPECT_TRUE(State().InRaidMode);
    int returns = 0;
    BoardControllerRaid::Instance()->OnReturnedFromRaid.Add([&returns] { ++returns; });
    // Start-up has loads of its own, so the test compares with the count at this point: one more
    // at the end means a single reload for the return.
    const int reloadsBefore = BoardReset::Instance()->Reloads();

    // The gate battle through the formation, then the raid dice.
    ASSERT_TRUE(Run([] { return TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat(); }, "the gate battle", 120));
    // The defeat is known from the answer while the battle may still be on screen; waiting for
    // both means that the raided board is in charge again.
    ASSERT_TRUE(Run([raid] { return raid->gateDefeated && !TriggerBattle::Instance()->InCombat(); }, "the gate won", 240));
    EXPECT_EQ(1u, Count("POST raid/combat/gate"));
    ASSERT_TRUE(DV::ServerMediation::TutorialService::Instance()->state());
    EXPECT_TRUE(DV::ServerMediation::TutorialService::Instance()->state()->IsTutoCleared("ft_gate_battle")) << "the gate arena's tip, seen once";
    ASSERT_TRUE(Run([this] { return Count("GET raid/next-move") >= 1; }, "a raid move", 120));
    ASSERT_TRUE(Run([] { return RaidBarPlayerRaidedInfo::IsAlive() && RaidBarPlayerRaidedInfo::Instance()->IsOpen(); }, "the raid bar"));

    // Moves until the lap ends at the raid tile, then the result pop-up's end raid.
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 600));
    EXPECT_EQ(1u, Count("POST raid/end-raid"));
    // The end-raid request comes only from the success layout: the lap ended at the raid tile.
    EXPECT_FALSE(raid->rewards->empty());
    EXPECT_EQ(1, returns);
    EXPECT_EQ(reloadsBefore + 1, BoardReset::Instance()->Reloads()) << "the main board is loaded once";
    EXPECT_EQ("board_04", DV::Model::TextOrEmpty(State().CurrentBoardID));
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    // On a start mid-raid the raid state is asked for before anything else of the raid, as the
    // moves need its turn.
    EXPECT_EQ("GET raid/raid-state", lines.front());
    EXPECT_EQ("POST raid/end-raid", lines.back()) << "nothing of the raid after its end";
    // Each move was asked for once, with the turn the last answer gave.
    std::vector<std::string> turns;
    for (const auto& request : server->Requests())
        if (request.path.ends_with("raid/next-move")) turns.push_back(request.query);
    // The raid starts at turn 0, so three moves must read currentTurn=0, 1 and 2. A move sent
    // twice or a skipped turn would break the row.
    for (size_t i = 0; i < turns.size(); ++i) EXPECT_EQ("currentTurn=" + std::to_string(i), turns[i]);
    // The player's own board plays on.
    ASSERT_TRUE(Run([this] { return automatic->IsFinished(); }, "the session's end", 240));
}

TEST_F(RaidPaths, AStartUpWhoseLapHadEndedEndsTheRaidBeforeTheMainBoard) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid, [](boost::json::object& state) {
        // A raid kept by the stand-in whose lap is over.
        state["inRaid"] = true;
    }));
    // The raid is made by the first raid-state answer; its lap is marked over before the client asks.
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) {
        boost::json::object& game = *s.gameState;
        boost::json::object raid;
        raid["turn"] = 3;
        raid["raidedPlayer"] = "dv-raid-target-02";
        raid["boardId"] = "board_01";
        raid["playerAtTile"] = 17;
        raid["housing"] = boost::json::array();
        raid["businesses"] = boost::json::array();
        raid["capos"] = boost::json::array();
        raid["gateDefeated"] = true;
        // This flag decides the case: with the lap over, start-up has to end the raid instead of
        // loading the raided board.
        raid["lapEnded"] = true;
        raid["rewards"] = boost::json::array{boost::json::object{{"type", "currency"}, {"subType", "sc"}, {"amount", 700}}};
        game["raid"] = raid;
    }));
    // Read from the server because the client has not started yet and has no currencies of its
    // own. With 1000 here, the loot of 700 must leave the client at 1700.
    const int64_t scBefore = server->Player().Get().gameState->at("currencies").as_object().at("sc").to_number<int64_t>();
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading; }, "the main board", 120));
    EXPECT_FALSE(State().InRaidMode);
    // Comparing the complete list also shows that no move and no battle was requested between the
    // two.
    EXPECT_EQ((std::vector<std::string>{"GET raid/raid-state", "POST raid/end-raid"}), Lines());
    EXPECT_FALSE(BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active());
    EXPECT_EQ("board_04", DV::Model::TextOrEmpty(State().CurrentBoardID));
    EXPECT_EQ(scBefore + 700, State().CurrencyState->SoftCurrency) << "the loot is the player's";
}

TEST_F(RaidPaths, ALostGateBattleLeavesThroughTheRetreatWithoutAnEndRaidRequest) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid));
    // A gate no team of the player can beat.
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) {
        boost::json::object& game = *s.gameState;
        boost::json::object raid;
        raid["turn"] = 0;
        raid["raidedPlayer"] = "dv-raid-target-01";
        raid["boardId"] = "board_01";
        raid["playerAtTile"] = 15;
        raid["capos"] = boost::json::array();
        if (const auto* capos = game.if_contains("capos"))
            for (const auto& capo : capos->as_array())
                raid["capos"].as_array().push_back(boost::json::object{{"id", capo.as_object().at("id")},
                                                                       {"level", capo.as_object().at("level")},
                                                                       {"energy", 5},
                                                                       {"energySpent", 0},
                                                                       {"dead", false}});
        // One guardian of level 60 stands against the player's capos at their own levels, so the
        // battle is lost and the raid takes its retreat path.
        raid["gateDefense"] = boost::json::array{
            boost::json::object{{"capoId", "capo_18"}, {"level", 60}, {"position", boost::json::object{{"x", 0}, {"y", 0}}}}};
        // The gate has to be open to attack, unlike in KeepRaidAt, because the battle there is
        // what this test is about.
        raid["gateDefeated"] = false;
        raid["lapEnded"] = false;
        raid["rewards"] = boost::json::array();
        raid["bank"] = boost::json::object{{"level", 1}, {"status", 0}};
        game["inRaid"] = true;
        game["raid"] = raid;
    }));
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 120));
    int returns = 0;
    BoardControllerRaid::Instance()->OnReturnedFromRaid.Add([&returns] { ++returns; });
    // The request shows that the battle was sent; its loss is seen only in what follows, a return
    // without a move and without an end-raid.
    ASSERT_TRUE(Run([this] { return Count("POST raid/combat/gate") == 1; }, "the gate battle", 240));
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 600));
    EXPECT_EQ(0u, Count("POST raid/end-raid")) << "the lost battle's answer ended the raid";
    EXPECT_EQ(0u, Count("GET raid/next-move"));
    // The retreat must announce the return just as a normal end does, and only once.
    EXPECT_EQ(1, returns);
    EXPECT_FALSE(State().InRaidMode);
}

TEST_F(RaidPaths, AFailedMoveAndEndShowTheRetryDialogKeepInputBlockedAndApplyEachOnce) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid));
    std::string error;
    // The second move gets no answer and the first end-raid gets a 500, so one run covers both a
    // lost connection and a refusal. The first move goes through, which makes turn 1 the repeated
    // one.
    for (const char* text : {"GET raid/next-move#2=drop", "POST raid/end-raid#1=status:500"}) {
        const auto fault = DevServer::FaultRule::Parse(text, &error);
        ASSERT_TRUE(fault) << error;
        server->Faults().Add(*fault);
    }
    StartGame({.moves = 1, .movePause = 0.5, .dialogPause = 1.0, .choicePause = 0.2});
    // The dropped request still counts, since the server records it; at 2 the failure has happened
    // and the dialog is due.
    ASSERT_TRUE(Run([this] { return Count("GET raid/next-move") >= 2; }, "the failing move", 300));
    ASSERT_TRUE(Run([this] { return logs.Sink().ContainsSubstring("Message dialog:"); }, "the retry dialog", 30));
    EXPECT_TRUE(ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting())
        << "input stays blocked while the dialog asks";
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 600));
    // The dropped move was sent again with the same turn and applied once; every later turn follows it.
    std::vector<std::string> turns;
    for (const auto& request : server->Requests())
        if (request.path.ends_with("raid/next-move")) turns.push_back(request.query);
    // Three is the least that proves the retry: the first move, the dropped one and its
    // repetition. It also protects the indexes used below.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ("currentTurn=1", turns[1]);
    EXPECT_EQ("currentTurn=1", turns[2]) << "the retry asks for the same turn";
    // The repetition shifts the row by one: 0, 1, 1, 2, 3. The request at index 3 must therefore
    // ask for turn 2, which is i - 1.
    for (size_t i = 3; i < turns.size(); ++i) EXPECT_EQ("currentTurn=" + std::to_string(i - 1), turns[i]);
    EXPECT_EQ(2u, Count("POST raid/end-raid")) << "the refused end, then its retry";
    EXPECT_FALSE(State().InRaidMode);
}

TEST_F(RaidPaths, TheDoubleRewardPaidByAnAdGivesTheLapsLootAgainAndTheEndRaidTheLootOnce) {
    // The rewarded videos play.
    Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "e2e-app-key");
    // The destructor removes the setting again even when an ASSERT leaves the test early, so later
    // tests do not run with ads switched on.
    struct Unset {
        ~Unset() { Engine::Settings::ClearOverride(DV::AdsWiring::kAppKeySetting); }
    } unset;
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid));
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return OpenResult() != nullptr; }, "the result pop-up", 900));
    // Taken while the pop-up is open, before either payment. The lap's loot is not in the balance
    // yet, which the two sums below depend on.
    const int64_t scBefore = State().CurrencyState->SoftCurrency;
    RaidResultPopUp* popup = OpenResult();
    ASSERT_TRUE(popup->DoubleRewardShown()) << "a lap's end offers the doubling";
    const DV::Model::RaidState* raid = RaidMediationService::Instance()->RaidState();
    // Adds up the soft currency entries only, as the balance compared below is soft currency;
    // other rewards of the lap do not count.
    int64_t loot = 0;
    for (const auto& reward : *raid->rewards)
        if (DV::Model::TextOrEmpty(reward->SubType) == "sc") loot += static_cast<int64_t>(reward->Amount);
    // With a loot of 0 both balance checks would hold even if nothing were paid.
    ASSERT_GT(loot, 0);
    const std::string shownLoot = popup->textSC->GetText();
    popup->btnDoubleReward->button->onClick.Invoke();
    // The pop-up sets this flag when the doubling has gone through; the ad and the request both
    // lie within this wait.
    ASSERT_TRUE(Run([popup] { return popup->sentEvent; }, "the doubled loot", 120));
    EXPECT_FALSE(popup->DoubleRewardShown()) << "the loot is doubled once";
    EXPECT_FALSE(popup->tryAgain->GetGameObject()->ActiveSelf()) << "no extra lap after the doubling";
    EXPECT_EQ(shownLoot, popup->textSC->GetText()) << "the answer's amounts: the lap's loot again";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("--- rewardTypeId moreRaidReward"));
    EXPECT_EQ(scBefore + loot, State().CurrencyState->SoftCurrency) << "the doubling gave the loot";
    ASSERT_TRUE(Run([] { return !State().InRaidMode; }, "the raid's end", 120));
    // The loot arrives in two separate payments. From 1000 with a loot of 400 the balance is 1400
    // after the ad and 1800 after the end of the raid.
    EXPECT_EQ(scBefore + 2 * loot, State().CurrencyState->SoftCurrency) << "and the end gave it once more";
    EXPECT_EQ(1u, Requests("extra-feature/more-raid-reward"));
    EXPECT_EQ(1u, Count("POST raid/end-raid"));
    // Both reach analytics: the paid doubling, then the end's loot.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("purchase_type=in_game_currency action_id=moreRaidReward cost_currency_id_1=ad"));
    // The amount has to be the single loot, because the end pays it once; the doubling is reported
    // by its own event above.
    EXPECT_TRUE(logs.Sink().ContainsSubstring("purchase_type=in_game_action action_id=raidReward credit_currency_id_1=sc credit_currency_amount_1=" +
                                              std::to_string(loot)));
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 600));
}

TEST_F(RaidPaths, TheTrickstersLapShowsTheDecoyOnTheBankFightsNothingAndTheDiceComeBack) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid));
    // The capos keep 5 energy, so they could fight. That leaves the trickster as the reason why no
    // bank battle is requested.
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) { KeepRaidAt(*s.gameState, OneRollBeforeTheBank(), 5, true); }));
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 120));
    int returns = 0;
    BoardControllerRaid::Instance()->OnReturnedFromRaid.Add([&returns] { ++returns; });
    // The start tile was worked out from the first roll, so this landing takes one move.
    ASSERT_TRUE(Run([] { return RaidMediationService::Instance()->RaidState()->playerAtTile == kBankTile; }, "the landing on the bank", 120));
    ASSERT_TRUE(Run([this] { return logs.Sink().ContainsSubstring("Raid: the automatic player reads on past the trickster's decoy"); },
                    "the trickster's pop-up", 120));
    // Past the decoy the dice roll on to the lap's end.
    ASSERT_TRUE(Run([this] { return Count("GET raid/next-move") >= 2; }, "the move after the decoy", 120));
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 600));
    EXPECT_EQ(0u, Count("POST raid/combat/bank")) << "the trickster's bank is not fought";
    // The raid state may be gone once the raid is over, so it is tested for null before its flag
    // is read.
    EXPECT_FALSE(RaidMediationService::Instance()->RaidState() && RaidMediationService::Instance()->RaidState()->bankDefeated);
    EXPECT_EQ(1u, Count("POST raid/end-raid"));
    EXPECT_EQ(1, returns);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << "nothing left blocked";
}

TEST_F(RaidPaths, AMoveThatEndsTheRaidOnTheBankLeavesThroughTheRetreatWithoutAnEndRaid) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kInRaid));
    // No capo can fight the bank: the stand-in ends the raid with the move that lands there.
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& s) { KeepRaidAt(*s.gameState, OneRollBeforeTheBank(), 0, false); }));
    StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2});
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 120));
    int returns = 0;
    BoardControllerRaid::Instance()->OnReturnedFromRaid.Add([&returns] { ++returns; });
    // No battle or end-raid request is needed to get here: the answer to the move already carries
    // the end, and the client leaves raid mode on it.
    ASSERT_TRUE(Run([] { return !State().InRaidMode; }, "the move's end of the raid", 120));
    EXPECT_FALSE(server->Player().Get().gameState->contains("raid")) << "the stand-in ended the raid with the move";
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 600));
    // The exact list rules out a second move as well as a battle or an end-raid, which would
    // address a raid the server no longer has.
    EXPECT_EQ((std::vector<std::string>{"GET raid/raid-state", "GET raid/next-move"}), Lines()) << "no battle and no end-raid after the end";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Raid: the automatic player confirms the retreat"));
    EXPECT_EQ(1, returns);
    // The raid ended in the middle of a move, so this checks that the block on input was released
    // on the way out through the retreat too.
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
}

}  // namespace
