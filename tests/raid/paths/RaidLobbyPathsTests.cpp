// Going to raid through the whole client: the main board's raid tile opens the lobby on its Random tab,
// the automatic player picks the first candidate, start-raid sends that candidate's id and bank reward,
// and the raided board with its gate battle is played through back to the player's own board; a lobby
// or start-raid the server refuses releases input with the facade's dialog and leaves the player on the
// main board; an event raid's gauge follows it, an extra lap included.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/SpeechBoxTaps.h"
#include "platform/json/Json.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/reset/BoardReset.h"
#include "src/events/gauge/EventGaugeViewController.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/dice/DiceControllerRaid.h"
#include "src/raid/dice/DiceUIRaid.h"
#include "src/raid/lobby/RaidPassController.h"
#include "src/raid/lobby/RaidSocialController.h"
#include "src/raid/result/RaidResultView_Controller.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/devserver/play/PlayRules.h"
#include "tools/devserver/play/RaidRules.h"

namespace {

using namespace DV::ViewController;
using ClientSetupTesting::ClientSetupTest;
using DV::Pipeline::BoardReset;

constexpr int kTurn = 1287;     // the fixture's turn
constexpr int kRaidTile = 15;   // board_04's raid tile

// Gives the tile from which this turn's two dice land on `tile`, on a ring of 40. Dice 3 and 4
// with tile 15 give 8. The added 40 matters because % keeps the sign in C++: tile 5 with dice 6
// and 4 gives -5, then 35.
int From(int tile) {
    const auto rolls = DevServer::RollDice(7, kTurn);
    return ((tile - rolls[0] - rolls[1]) % 40 + 40) % 40;
}

// Starts the client one roll away from the raid tile and reads the outcome from two sides: the
// requests the server recorded and the client's own controllers. The automatic player does the
// tapping, so the tests mostly wait for states instead of driving them.
class RaidLobbyPaths : public ClientSetupTest {
protected:
    // The event and the faults are put on the server before StartGame, so that the client's first
    // requests already meet them. An ASSERT in here leaves only this helper, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE; without that a test would run on after a failed start.
    void StartOneMoveFromTheRaidTile(const std::vector<const char*>& faults = {}, bool event = false) {
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", [](boost::json::object& s) {
            s["playerAtTile"] = From(kRaidTile);
            s["raidResult"] = boost::json::array();
        }));
        std::string error;
        // The negative start puts the beginning half an hour in the past, so the event is already
        // running when the client starts and the raid can score for it.
        if (event) {
            ASSERT_TRUE(server->StartEvent({{"id", "ev_client"}, {"template", "event_noir"}, {"theme", "raid_scoring_1"},
                                            {"startsInMinutes", -30}, {"lastsMinutes", 600}},
                                           &error))
                << error;
        }
        // A fault text names method and path, then which occurrence is hit and what happens to it,
        // as in "GET raid/lobby#1=status:500". A text that does not parse stops the test with the
        // parser's error instead of leaving the server without the fault.
        for (const char* text : faults) {
            const auto fault = DevServer::FaultRule::Parse(text, &error);
            ASSERT_TRUE(fault) << error;
            server->Faults().Add(*fault);
        }
        // One move is enough: the start tile was chosen so that this roll ends on the raid tile.
        StartGame({.moves = 1, .movePause = 0.5, .dialogPause = 1.0, .choicePause = 0.2});
    }
    // Gives the raid requests in the order the server holds them, as method and path from "raid/"
    // on. A POST to a path ending in /raid/start-raid becomes "POST raid/start-raid"; paths
    // without "/raid/" are left out.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests())
            if (request.path.find("/raid/") != std::string::npos) lines.push_back(request.method + " " + request.path.substr(request.path.find("raid/")));
        return lines;
    }
    // Later matches overwrite earlier ones, so the body is that of the latest request with this
    // ending. No match gives an empty optional, which callers assert on before they dereference
    // it.
    std::optional<std::string> LastBody(const std::string& suffix) const {
        std::optional<std::string> found;
        for (const auto& request : server->Requests())
            if (request.path.ends_with(suffix)) found = request.body;
        return found;
    }
    // Compares whole lines, so the method has to be given too: "raid/lobby" alone counts nothing,
    // "GET raid/lobby" counts the lobby requests.
    size_t Count(const std::string& line) const {
        const auto lines = Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Leaving raid mode is not enough for being back: the main board may still be loading and the
    // raided board still on its way out. All of these have to be settled, and the IsAlive checks
    // come before the Instance calls they protect.
    static bool OnOwnBoard() {
        return !State().InRaidMode && BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && BoardControllerRaid::IsAlive() &&
               !BoardControllerRaid::Instance()->Active() && !BoardControllerRaid::Instance()->Exiting();
    }
    static bool Blocked() { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); }
    // `fault` and `failed` must name the same request, the first as a fault rule and the second as
    // a line of Lines(). The steps go from the request to the dialog to the free main board, and
    // then check that nothing followed.
    void ExpectRefusedAtMainBoard(const char* fault, const std::string& failed) {
        ASSERT_NO_FATAL_FAILURE(StartOneMoveFromTheRaidTile({fault}));
        ASSERT_TRUE(Run([this, &failed] { return Count(failed) == 1; }, "the refused request", 120));
        // Looks in the log rather than at the dialog itself, so the wait also succeeds if the
        // automatic player has already answered it.
        ASSERT_TRUE(Run([this] { return logs.Sink().ContainsSubstring("Message dialog:"); }, "the dialog", 30));
        // The dialog's answer (a retry restarts the game) leads back to the main board with input free.
        ASSERT_TRUE(Run([] {
            return !Blocked() && BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && RaidPassController::IsAlive() &&
                   !RaidPassController::Instance()->Underway();
        }, "the main board with input back", 120));
        // Gives a late resend time to reach the server; without this pause the count below could
        // pass before a second request was made.
        player->RunFor(2.0);
        EXPECT_EQ(1u, Count(failed)) << "nothing is sent again";
        EXPECT_FALSE(State().InRaidMode);
        // The raid controller need not exist when no raided board was loaded, so a missing one
        // counts as inactive here.
        EXPECT_FALSE(BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active());
        EXPECT_EQ("board_04", DV::Model::TextOrEmpty(State().CurrentBoardID));
    }
    // Null until the lobby's controller is alive, so wait conditions test the pointer before they
    // read `shown`.
    static RaidSocialUI* Lobby() {
        return RaidSocialController::IsAlive() ? RaidSocialController::Instance()->raidSocialUI.Get() : nullptr;
    }
};

TEST_F(RaidLobbyPaths, TheRaidTileOpensTheLobbyAndTheFirstRandomTargetIsRaidedThroughToTheOwnBoard) {
    ASSERT_NO_FATAL_FAILURE(StartOneMoveFromTheRaidTile());
    ASSERT_TRUE(Run([] { return Lobby() && Lobby()->shown; }, "the lobby", 120));
    RaidSocialUI* lobby = Lobby();
    EXPECT_EQ(TypeTargetList::Random, lobby->typeTargetList);
    EXPECT_EQ(1u, Count("GET raid/lobby"));
    EXPECT_FALSE(Blocked()) << "the lobby answer releases input";
    // The entries are the stand-in's targets in its order, each with its level, reward and guardians' attack.
    ASSERT_TRUE(Run([lobby] { return lobby->EntriesFilled(); }, "the filled entries", 30));
    const auto& targets = DevServer::RaidTargets();
    const auto entries = lobby->Entries();
    // The loop below indexes both lists with one counter, so unequal sizes have to stop the test
    // here.
    ASSERT_EQ(targets.size(), entries.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(targets[i].userId, DV::Model::TextOrEmpty(entries[i]->candidate->userId));
        EXPECT_EQ(targets[i].gateDefense.size(), static_cast<size_t>(entries[i]->GuardianIconsShown()));
    }

    // The handler can be added only once the raid controller is alive, and it has to be there
    // before the raid ends. A return announced earlier would not be counted.
    int returns = 0;
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 120));
    BoardControllerRaid::Instance()->OnReturnedFromRaid.Add([&returns] { ++returns; });
    const auto start = LastBody("raid/start-raid");
    ASSERT_TRUE(start);
    boost::json::value body;
    ASSERT_TRUE(Engine::Json::ParseText(*start, body)) << *start;
    EXPECT_EQ(targets.front().userId, body.at("targetId").as_string());
    EXPECT_EQ(targets.front().bankScReward, body.at("bankScReward").to_number<int64_t>()) << "the reward as the lobby gave it";
    EXPECT_TRUE(State().InRaidMode);
    EXPECT_FALSE(lobby->shown);

    // This one wait spans the whole raid: the gate battle, the moves, the result and the reload of
    // the main board. The counts below then hold for the complete raid.
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 900));
    EXPECT_EQ(1, returns);
    EXPECT_EQ(1u, Count("POST raid/start-raid"));
    EXPECT_EQ(1u, Count("POST raid/end-raid"));
    EXPECT_EQ("board_04", DV::Model::TextOrEmpty(State().CurrentBoardID));
}

TEST_F(RaidLobbyPaths, ARefusedLobbyReleasesInputWithTheDialogAndLeavesThePlayerOnTheMainBoard) {
    // Only the first lobby request is answered with 500. A second one would succeed, so a silent
    // resend would show up as a count of 2.
    ExpectRefusedAtMainBoard("GET raid/lobby#1=status:500", "GET raid/lobby");
    EXPECT_EQ(0u, Count("POST raid/start-raid"));
}

TEST_F(RaidLobbyPaths, ARefusedStartRaidReleasesInputWithTheDialogAndLoadsNoRaidedBoard) {
    // The lobby itself is answered normally here; the refusal comes one step later, after the
    // automatic player has picked its target.
    ExpectRefusedAtMainBoard("POST raid/start-raid#1=status:500", "POST raid/start-raid");
}

TEST_F(RaidLobbyPaths, AnEventRaidShowsThePointsGaugeWhichABattleHidesItsReturnFillsAndEachHopRaises) {
    ASSERT_NO_FATAL_FAILURE(StartOneMoveFromTheRaidTile({}, true));
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 240));
    // This is the client's own raid state, not a copy. The test later writes points into it to see
    // whether the gauge picks them up.
    DV::Model::RaidState* raid = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
    ASSERT_NE(nullptr, raid);
    EXPECT_EQ("ev_client", DV::Model::TextOrEmpty(raid->eventId)) << "the stand-in's raid scores for the running event";
    EXPECT_EQ("raid_scoring_1", DV::Model::TextOrEmpty(raid->raidEventScoringId));
    // Looks the gauge up anew on each call and gives null when there is none, so it can also be
    // used after the raided board is gone.
    auto gauge = [] { return EventGaugeViewController::IsAlive() ? EventGaugeViewController::Instance() : nullptr; };
    ASSERT_TRUE(Run([&] { return gauge() && gauge()->isVisible; }, "the gauge on the raided board", 30));
    EXPECT_EQ("ev_client", gauge()->eventId);
    EXPECT_EQ(400, gauge()->pointsCap) << "the scoring configuration's cap per raid";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("GAUGE: Handle_OnRaidBoardLoaded"));

    // The gate battle hides it; a refresh meanwhile is ignored.
    ASSERT_TRUE(Run([] { return TriggerBattle::IsAlive() && TriggerBattle::Instance()->InCombat(); }, "the gate battle", 120));
    ASSERT_TRUE(Run([&] { return !gauge()->isVisible; }, "the gauge hidden by the battle", 60));
    // The battle must still be running at this point, otherwise the hidden gauge would say nothing
    // about the battle having hidden it.
    EXPECT_TRUE(TriggerBattle::Instance()->InCombat());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("GAUGE: Handle_OnGoingToBattle"));
    const int kept = raid->raidEventPoints;
    const float target = gauge()->targetFillAmount;
    // Any changed number would do: a refresh that got through would move the target to kept + 77,
    // so the unchanged target proves that it was ignored.
    raid->raidEventPoints = kept + 77;
    ASSERT_NE(nullptr, BoardControllerRaid::EventGauge());
    BoardControllerRaid::EventGauge()->UpdatePoints_OnSpecific(false);
    EXPECT_EQ(target, gauge()->targetFillAmount) << "hidden: the refresh is ignored";
    // The raised points are taken back before the battle ends, so that they cannot leak into the
    // total of 20 expected after the gate.
    raid->raidEventPoints = kept;

    // Back from the won gate: shown again, the label at once, the bar once the curtain is gone.
    ASSERT_TRUE(Run([&] { return raid->gateDefeated && gauge()->isVisible; }, "the gauge back after the battle", 240));
    EXPECT_EQ(20, raid->raidEventPoints) << "the gate's points";
    EXPECT_EQ(20.0f, gauge()->targetFillAmount);
    EXPECT_EQ("20 / 400", gauge()->txtPoints->GetText());
    // Asserted first because the zero below means something only while the curtain is still there;
    // once it has gone the bar may already be moving.
    ASSERT_TRUE(TransitionController::Instance()->CurtainInProgress());
    EXPECT_EQ(0.0f, gauge()->currentFillAmount) << "the bar waits for the curtain";
    ASSERT_TRUE(Run([&] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain gone", 60));
    ASSERT_TRUE(Run([&] { return gauge()->currentFillAmount > 0.0f; }, "the bar moving", 5));
    EXPECT_TRUE(gauge()->isVisible);

    // A hop raises the points: the gauge follows the raid state.
    ASSERT_TRUE(Run([&] { return Count("GET raid/next-move") >= 1 && gauge()->targetFillAmount > 20.0f; }, "a hop's points", 120));
    EXPECT_EQ(static_cast<float>(raid->raidEventPoints), gauge()->targetFillAmount);
    EXPECT_EQ(std::to_string(raid->raidEventPoints) + " / 400", gauge()->txtPoints->GetText());

    // Leaving the raided board hides it.
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 900));
    // The gauge may be gone altogether by now, which counts as not visible.
    EXPECT_FALSE(gauge() && gauge()->isVisible);
    // Back from the raid, the events service looks for a milestone to claim in the running event.
    ASSERT_TRUE(Run([this] { return logs.Sink().ContainsSubstring("[EVENT] -> Handle_OnCover true"); }, "the return-from-raid check", 30));
}

TEST_F(RaidLobbyPaths, AnExtraLapRefreshesTheGaugeThePlayGoesOnAndTheEndRaidReturnsToTheOwnBoardOnce) {
    ASSERT_NO_FATAL_FAILURE(StartOneMoveFromTheRaidTile({}, true));
    ASSERT_TRUE(Run([] { return BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active(); }, "the raided board", 240));
    int returns = 0;
    BoardControllerRaid::Instance()->OnReturnedFromRaid.Add([&returns] { ++returns; });
    // Gives the pop-up only while it is shown, so one call serves both as the wait's condition and
    // as the way to reach it.
    auto result = [] {
        RaidResultPopUp* popup = RaidResultView_Controller::IsAlive() ? RaidResultView_Controller::Instance()->raidResultPopup.Get() : nullptr;
        return popup && popup->shown ? popup : nullptr;
    };
    ASSERT_TRUE(Run([&] { return result() != nullptr; }, "the lap's result pop-up", 900));
    RaidResultPopUp* popup = result();
    ASSERT_TRUE(popup->tryAgain->IsInteractable()) << "the extra lap can be paid";
    auto gauge = [] { return EventGaugeViewController::IsAlive() ? EventGaugeViewController::Instance() : nullptr; };
    ASSERT_TRUE(gauge() && gauge()->isVisible);
    DV::Model::RaidState* raid = DV::ServerMediation::RaidMediationService::Instance()->RaidState();
    ASSERT_NE(nullptr, raid);
    ASSERT_EQ(0, raid->extraLaps);
    // Points the gauge has not shown yet: the extra lap's refresh brings them.
    const int points = raid->raidEventPoints + 33;
    raid->raidEventPoints = points;
    // The target has to differ from the raised points beforehand. Otherwise the equality checked
    // after the extra lap would hold without any refresh.
    EXPECT_NE(static_cast<float>(points), gauge()->targetFillAmount);
    const int hc = State().CurrencyState->HardCurrency;
    popup->OnExtraLap();
    // Waits for both the bought lap in the raid state and the closed pop-up, since the checks
    // after it need the two together.
    ASSERT_TRUE(Run([&] { return raid->extraLaps == 1 && !popup->shown; }, "the extra lap bought", 60));
    EXPECT_FALSE(raid->lapEnded);
    EXPECT_EQ(1u, Count("POST raid/extra-lap"));
    EXPECT_EQ(1, raid->extraLaps);
    EXPECT_LT(State().CurrencyState->HardCurrency, hc) << "paid in hard currency";
    EXPECT_EQ(static_cast<float>(points), gauge()->targetFillAmount);
    EXPECT_TRUE(gauge()->isVisible);
    EXPECT_EQ(0u, Count("POST raid/end-raid"));
    EXPECT_TRUE(State().InRaidMode) << "the raid goes on";
    // Taken before the second lap's moves are waited for, so that a higher count later proves that
    // the lap was really played.
    const size_t moves = Count("GET raid/next-move");
    const DiceUIRaid* dice = DiceControllerRaid::Instance()->diceUI.Get();
    ASSERT_TRUE(dice && dice->Shown());
    // The automatic player may roll before the test sees the button enabled. A new move request
    // therefore counts as proof too that the dice were given back.
    ASSERT_TRUE(Run([&] { return dice->btnDiceRoll->IsInteractable() || Count("GET raid/next-move") > moves; }, "the dice given back", 10));

    // The second lap is played by the automatic player and ended through the pop-up.
    ASSERT_TRUE(Run([] { return OnOwnBoard(); }, "back on the own board", 900));
    EXPECT_GT(Count("GET raid/next-move"), moves) << "a second lap was played";
    // Still one: the second lap's pop-up was left by ending the raid, not by buying another lap.
    EXPECT_EQ(1u, Count("POST raid/extra-lap"));
    EXPECT_EQ(1u, Count("POST raid/end-raid"));
    EXPECT_EQ(1, returns) << "the main board is loaded once";
}

TEST_F(RaidLobbyPaths, ATargetWithoutGateGuardiansIsWonAtOnceWithOneCapoAndTheRaidGoesOnWithItsDice) {
    ASSERT_NO_FATAL_FAILURE(StartOneMoveFromTheRaidTile());
    // The lobby's tip is tapped away by the automatic player first.
    ASSERT_TRUE(Run([] { return Lobby() && Lobby()->shown && Lobby()->EntriesFilled() && !SpeechBoxTaps::AnyShown(); }, "the filled lobby", 120));
    const auto& targets = DevServer::RaidTargets();
    ASSERT_GE(targets.size(), 2u);
    ASSERT_TRUE(targets[1].gateDefense.empty()) << "the second target leaves its gate unguarded";
    const auto entries = Lobby()->Entries();
    ASSERT_EQ(targets.size(), entries.size());
    EXPECT_EQ(0, entries[1]->GuardianIconsShown());
    // The test presses the second entry itself, because the automatic player would pick the first
    // one, whose gate is guarded.
    entries[1]->btnTarget->onClick.Invoke();

    bool formation = false;
    ASSERT_TRUE(Run([&formation] {
        const auto* shown = Engine::Object::FindObjectOfType<BattleFormation>(true);
        // Looks on each poll and keeps the answer once it is true, so a formation screen that
        // opens and closes again before the gate is won is still noticed.
        formation = formation || (shown && shown->isOpen);
        const DV::Model::RaidState* raid = DV::ServerMediation::RaidMediationService::IsAlive()
                                               ? DV::ServerMediation::RaidMediationService::Instance()->RaidState()
                                               : nullptr;
        return raid && raid->gateDefeated && BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active();
    }, "the gate won", 240));
    EXPECT_FALSE(formation) << "no battle screens for an unguarded gate";
    const auto start = LastBody("raid/start-raid");
    ASSERT_TRUE(start);
    boost::json::value body;
    ASSERT_TRUE(Engine::Json::ParseText(*start, body)) << *start;
    EXPECT_EQ(targets[1].userId, body.at("targetId").as_string());
    EXPECT_EQ(1u, Count("POST raid/combat/gate"));
    const auto gate = LastBody("raid/combat/gate");
    ASSERT_TRUE(gate);
    // Parses into the same value as the start-raid body, so everything needed from that one has to
    // be read before this line.
    ASSERT_TRUE(Engine::Json::ParseText(*gate, body)) << *gate;
    ASSERT_TRUE(body.is_array());
    EXPECT_EQ(1u, body.as_array().size()) << "one capo is sent";
    // The raided board waits no more: its dice are offered.
    EXPECT_FALSE(BoardControllerRaid::Instance()->Busy());
    const DiceUIRaid* dice = DiceControllerRaid::Instance()->diceUI.Get();
    ASSERT_TRUE(dice);
    EXPECT_TRUE(dice->Shown());
    // The raid goes on from there: the automatic player rolls the raid dice.
    ASSERT_TRUE(Run([this] { return Count("GET raid/next-move") >= 1; }, "a raid move", 120));
}

}  // namespace
