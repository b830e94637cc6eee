// Dice rolls over the whole client stack (core API, facade, real HTTPS on loopback) against the
// stand-in server's play mode, on the manual clock, pressed through the authored dice panel with the
// real input blocker: a roll with every stage in order and the wallet refreshed after it, a pub landing
// with its reward pack, the free-dice countdown and refill, a failed move retried from its dialog while
// input stays blocked. The token, cameras, labels and dice roller are recording stand-ins.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <boost/json/serialize.hpp>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/dicepanel/TurnLoopDriver.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/bankpopup/BankPopupContent.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "platform/core/Time.h"
#include "src/board/popups/PopupsContent.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/tapinfo/WorldPopUpTileInfo.h"
#include "src/board/turn/ScreensForTurn.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/ui/blocker/BlockerContent.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"
#include "tests/board/turn/TurnFixture.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/board/support/BoardLoopback.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"
#include "tools/devserver/play/PlayRules.h"

using namespace DV::ServerCom;
using namespace DV::ViewController;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

namespace {

// A power of two, so summing these frame steps on the manual clock gathers no rounding error. 64
// frames make exactly one second.
constexpr double kStep = 1.0 / 64.0;
// Lines() cuts this prefix from the recorded paths, while ScriptReply needs it in front, since it
// is given the full path.
constexpr const char* kBase = "/dunvarro/v1/";
constexpr int kTurn = 1287;  // the fixture's turn

// The real blocker, wallet and sounds; the reward pop-up and the new-capo check are recorded.
class RecordingScreens : public ScreensForTurn {
public:
    explicit RecordingScreens(TurnFakes::Journal& j) : journal(j) {}
    TurnFakes::Journal& journal;
    // Empty until a pub reward opens, so a test can wait on it as the sign that the pop-up is up.
    // Calling it stands for the player closing the pop-up.
    std::function<void()> pubClosed;
    std::string pubPack;
    size_t pubRewards = 0;
    // Records first and then calls the real implementation, so a test can check the order in the
    // journal and also ask Blocked() whether input is really held.
    void Protect() override {
        journal.Add("protect");
        ScreensForTurn::Protect();
    }
    void Unprotect() override {
        journal.Add("unprotect");
        ScreensForTurn::Unprotect();
    }
    void SetMenuInteraction(bool allow) override { journal.Add(fmt::format("menu {}", allow)); }
    // Keeps the callback instead of calling it. The move therefore stays unfinished until the test
    // itself calls pubClosed, which gives it time to look at the panel in between.
    void OpenPubReward(const std::string& pack, std::vector<DV::Model::RewardData> rewards, std::function<void()> closed) override {
        journal.Add("pub reward " + pack);
        pubPack = pack;
        pubRewards = rewards.size();
        pubClosed = std::move(closed);
    }
    void RestoreLayerMasks() override { journal.Add("restore layers"); }
    void CheckForNewCapos() override { journal.Add("new capos?"); }
    // Fixed answers: the check finds nothing and is done at once. The journal still shows when it
    // was asked for.
    bool NewCapoFound() const override { return false; }
    bool NewCapoDone() const override { return true; }
    void RefreshCurrencies() override {
        journal.Add("refresh currencies");
        ScreensForTurn::RefreshCurrencies();
    }
    void PlaySfx(QRV::Audio::P_SfxID sound) override { journal.Add(fmt::format("sfx {}", QRV::Audio::SfxName(sound))); }
    void PlayFlight(int kind, glm::vec3) override { journal.Add(kind == 0 ? "flight coins" : "flight diamonds"); }
};

// The recording token, which also tells its landings as the token controller does when a landing hop ends.
struct LandingToken : TurnFakes::Token, ITokenLandings {
    explicit LandingToken(TurnFakes::Journal& j) : TurnFakes::Token(j) {}
    Engine::Event<> landed;
    // Takes the landing flag of the latest hop, so a hop that merely passes a tile leaves it
    // false. It is true from the start of a landing hop until the first poll that finds the hop
    // finished.
    bool landingPending = false;
    void MovePlayerToken(int tile, bool landing, bool firstHop) override {
        TurnFakes::Token::MovePlayerToken(tile, landing, firstHop);
        landingPending = landing;
    }
    // This is a poll that may be repeated after the hop is over, so the event is tied to
    // landingPending and goes out once per landing.
    bool AnimationDone() const override {
        const bool done = TurnFakes::Token::AnimationDone();
        if (done && landingPending) {
            // The query is const but has to change the flag and raise the event. The fixture's
            // token is not a const object, so the cast is valid. The flag is cleared before the
            // event is raised, so a listener that polls AnimationDone() again does not raise it a
            // second time.
            auto* self = const_cast<LandingToken*>(this);
            self->landingPending = false;
            self->landed.Invoke();  // the landing listeners run before the hop reports done
        }
        return done;
    }
    Engine::Event<>& OnLand() override { return landed; }
    int TokenPlayerTileIndex() const override { return at; }
};

// A test calls Start() first, which connects the client to the server, loads configs and game
// state, and brings up the board and the dice panel. It then presses with PressRoll(), advances
// frames with Run() until a condition holds, and checks the server's requests through Lines() and
// the recorded presentation through the journal.
class TurnEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    // The server's player stands on `playerAtTile`.
    void Start(int playerAtTile, bool withBoard = false) {
        // The helpers called below use fatal assertions, and such an assertion leaves just the
        // function it stands in. ASSERT_NO_FATAL_FAILURE around them, and around Start() in the
        // tests, is what stops the caller too.
        DevServer::ServerOptions options = PlayerAt("turn_e2e", playerAtTile);
        // The server's time stands at the fixture's, so its player keeps a free-dice timer (300 s to go).
        const auto fixtureNow = DevServer::ParseDate("2024-05-14T09:37:31.512Z");
        ASSERT_TRUE(fixtureNow);
        // The parsed date is copied into the closure because fixtureNow ends with Start().
        // serverSeconds is read anew at each call, so a test can move the server's time while the
        // server is running.
        options.clock = [at = *fixtureNow, this] { return at + std::chrono::seconds(serverSeconds.load()); };
        ASSERT_NO_FATAL_FAILURE(Connect(options));
        auto* facade = ServerComService::Instance();
        auto* configs = ConfigMediationService::Instance();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();

        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        std::string error;
        RegisterDicePanelContent();
        RegisterBlockerComponents();
        for (const char* catalogue : {"ui/dicepanel/catalogue.json", "ui/blocker/catalogue.json"}) {
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
        }
        bool ready = false;
        // Loading is asynchronous, so frames are run until the callback sets the flag. The configs
        // are complete before the game state is asked for.
        configs->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        facade->InitializeService(nullptr);
        // The flag is reused. Left true from the configs, it would let the wait for the game state
        // pass at once.
        ready = false;
        // The failure callback reports its own message and leaves the flag false, so the wait
        // below then fails as well and ends Start().
        ClientAPIService::Instance()->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "no game state"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));

        if (withBoard) {
            ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(*player));
            RegisterBankPopupContent();
            for (const char* catalogue : {"engine/catalogue.json", "ui/worldpopups/catalogue.json"}) {
                ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
            }
            ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/worldpopups/WorldPopUps", &error))) << error;
            popups = BoardPopUpsController::Instance();
            popups->SetTokenLandings(&tokenMoves);
            // The controller is given the address of the tap event, so a test can invoke
            // OnColliderHit itself and reach the pop-ups without a real tap on the board.
            popups->tapSource = &TileInfoController::Instance()->OnColliderHit;
            popups->CustomStart();
        }
        board = BoardController::Instance();
        // The recording token, camera, effects and raid are in place before BoardInitSetup(), so
        // the board is set up with them from the start.
        board->SetNeighbours({&tokenMoves, &camera, &effects, &raid, nullptr});
        board->BoardInitSetup();
        dice = TurnLoopDriver::BringUp(&screens);  // as the client does
        ASSERT_TRUE(dice);
        dice->diceWorld->SetThrower(&thrower);
        // A press while the panel's show clip plays requests nothing, so a test that pressed too
        // early would wait for a move that never comes.
        ASSERT_TRUE(Run([&] { return !dice->IsBusyOpeningOrClosing() && !dice->diceUI->animationComp->isPlaying(); }, "the panel"));
        // Drops the requests made while loading, so Lines() starts with what the test itself
        // causes.
        server->ClearRequests();
    }
    // Has to work after a Start() that stopped half-way, and a second time after a test has called
    // it by hand, hence the IsAlive() checks before each Instance(). The request timeout is a
    // static override, so it is cleared here lest a shortened one reach the next test.
    void TearDown() override {
        DV::Utils::HttpClient::OverrideRequestTimeout(std::nullopt);
        if (DiceController::IsAlive()) DiceController::Instance()->Clean();
        if (BoardPopUpsController::IsAlive()) BoardPopUpsController::Instance()->Clean();
        Disconnect();
    }

    // The limit counts seconds of the manual clock, not real ones: a wait for a countdown of about
    // 300 s needs a limit above that, and the default of 20 would end it early.
    bool Run(const std::function<bool()>& condition, const char* what, double limit = 20.0) {
        return player->RunUntil(condition, limit, what, kStep);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) {
            // rfind with position 0 is a starts-with test, so a path outside the base is kept
            // whole. The query is cut as well: "/dunvarro/v1/player/next-move?a=1" with GET
            // becomes "GET player/next-move". Without a '?', find gives npos and substr keeps the
            // full path.
            std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
            lines.push_back(request.method + " " + path.substr(0, path.find('?')));
        }
        return lines;
    }
    // Looks the state up at each call and returns a reference to it, not a snapshot. A test that
    // compares before and after must copy the numbers before it presses.
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    // The tile the play-mode dice of the fixture's turn take the token to from `from`.
    static int Landing(int from) {
        const auto rolls = DevServer::RollDice(1, kTurn);
        // The board is a ring of 40 tiles. With dice adding up to 7, a start on 38 gives 45 and so
        // tile 5. Landing(0) is simply the sum of the dice.
        return (from + rolls[0] + rolls[1]) % 40;
    }
    // A start tile from which the fixture's turn lands on `tile`.
    static int From(int tile) {
        const auto rolls = DevServer::RollDice(1, kTurn);
        // The remainder of a negative number is negative in C++, so 40 is added and the remainder
        // taken again. For tile 5 and a sum of 7, -2 becomes 38; for tile 10, 3 becomes 43 and
        // then 3 again.
        return ((tile - rolls[0] - rolls[1]) % 40 + 40) % 40;
    }
    Engine::UITest::ClickResult PressRoll() { return Engine::UITest::Click(dice->diceUI->btnDiceRoll.Get()); }
    // Asks IsAlive() first, so a blocker that does not exist counts as not blocking.
    bool Blocked() const { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); }

    std::atomic<int64_t> serverSeconds{0};  // the server's clock past the fixture's time
    // Must stay above the recorders below: members are built in the order of their declaration,
    // and those take a reference to the journal.
    TurnFakes::Journal journal;
    LandingToken tokenMoves{journal};
    // Stays null unless Start() is called with withBoard set.
    BoardPopUpsController* popups = nullptr;
    TurnFakes::Camera camera{journal};
    TurnFakes::Effects effects{journal};
    TurnFakes::Raid raid{journal};
    TurnFakes::Thrower thrower{journal};
    RecordingScreens screens{journal};
    BoardController* board = nullptr;
    DiceController* dice = nullptr;
};

TEST_F(TurnEndToEnd, ADiceRollPlaysEveryStageAndRefreshesTheWallet) {
    const int from = 12;
    ASSERT_NO_FATAL_FAILURE(Start(from));
    const auto rolls = DevServer::RollDice(1, kTurn);
    const int landing = Landing(from);
    int refreshes = 0;
    CurrencyController::Instance()->OnRefreshDone.Add([&] { ++refreshes; });  // the task HUD rebuilds on it
    // Copied before the press, because the move's answer changes the same state object.
    const int dicesBefore = State().DiceAmount;
    const int softBefore = State().CurrencyState->SoftCurrency;

    ASSERT_TRUE(PressRoll().ReachedTarget());
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(dice->diceUI->btnDiceRoll->GetInteractable());
    ASSERT_TRUE(Run([&] { return board->MovementDone; }, "the move"));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move"}), Lines());
    EXPECT_EQ(landing, State().PlayerAtTile);
    EXPECT_EQ(dicesBefore - 1, State().DiceAmount);
    EXPECT_GT(State().CurrencyState->SoftCurrency, softBefore);

    // every stage, in order
    std::vector<std::string> order = {"protect", fmt::format("throw {},{}", rolls[0], rolls[1]), "zoom in"};
    // The last step is left out, since the token lands there and the journal has "land" for it.
    // From 12 with a sum of 7 the lines are "hop 13 first", "hop 14" and so on to "hop 18".
    for (int step = 1; step < rolls[0] + rolls[1]; ++step) order.push_back(fmt::format("hop {}{}", (from + step) % 40, step == 1 ? " first" : ""));
    for (const char* line : {"land", "unprotect", "label", "flight coins", "refresh currencies", "new capos?", "zoom out"}) order.push_back(line);
    // Index of the last line matched. The next search begins just after it, so the expected lines
    // must come in this order while other lines may stand between them.
    int at = -1;
    for (const auto& expected : order) {
        int found = -1;
        for (size_t i = static_cast<size_t>(at + 1); i < journal.lines.size(); ++i) {
            // Compares the beginning only, as a journal line may carry details after the expected
            // text.
            if (journal.lines[i].rfind(expected, 0) == 0) {
                found = static_cast<int>(i);
                break;
            }
        }
        EXPECT_GT(found, at) << expected << " out of order";
        // After a miss the position stays where it was, so one absent stage is reported by itself
        // and the later ones are still checked.
        if (found > at) at = found;
    }
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(1, refreshes);
    EXPECT_TRUE(dice->diceUI->btnDiceRoll->GetInteractable());
    EXPECT_EQ(std::to_string(dicesBefore - 1) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    // and the next press, the automatic player's, makes the next move
    server->ClearRequests();
    EXPECT_FALSE(TurnLoopDriver::MoveUnderWay());
    ASSERT_TRUE(TurnLoopDriver::PressDiceButton());
    EXPECT_TRUE(TurnLoopDriver::MoveUnderWay());
    // MovementDone was already true at the end of the first move, so the turn is checked too. Two
    // moves bring it to kTurn + 2.
    ASSERT_TRUE(Run([&] { return State().CurrentTurn == kTurn + 2 && board->MovementDone; }, "the second move"));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move"}), Lines());
}

TEST_F(TurnEndToEnd, APubLandingShowsOneDieLessUntilItsRewardPackCloses) {
    ASSERT_NO_FATAL_FAILURE(Start(From(5)));  // tile 5 is the pub
    const int dicesBefore = State().DiceAmount;
    ASSERT_TRUE(PressRoll().ReachedTarget());
    ASSERT_TRUE(Run([&] { return static_cast<bool>(screens.pubClosed); }, "the pub's reward pop-up"));
    EXPECT_FALSE(screens.pubPack.empty());
    EXPECT_GT(screens.pubRewards, 0u);
    EXPECT_TRUE(journal.Has("hide OverUI"));
    EXPECT_TRUE(journal.Has("menu false"));
    // The state already holds the pack's dice, but the label must not give the reward away: it
    // shows the count before the press less the die just spent.
    EXPECT_EQ(std::to_string(dicesBefore - 1) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    EXPECT_FALSE(dice->diceUI->btnDiceRoll->GetInteractable());
    // Twenty frames, about 0.3 s, give a move that does not wait the chance to finish and fail the
    // next check.
    player->StepFrames(20, kStep);
    EXPECT_FALSE(board->MovementDone);  // the move waits for the pop-up
    const int dicesNow = State().DiceAmount;  // the pack's dice included
    screens.pubClosed();
    // No frame is run between the close and this check, so the label has to be updated within the
    // callback itself.
    EXPECT_EQ(std::to_string(dicesNow) + " /", dice->diceUI->textCurrentAmountInfo->GetText());
    ASSERT_TRUE(Run([&] { return board->MovementDone; }, "the end of the move"));
    // After a pub the order differs from an ordinary roll: there the wallet is refreshed before
    // the check for new capos, here after it, and the menu is given back last.
    EXPECT_LT(journal.Index("new capos?"), journal.Index("refresh currencies"));
    EXPECT_LT(journal.Index("refresh currencies"), journal.Index("menu true"));
    EXPECT_TRUE(journal.Has("restore layers"));
    EXPECT_TRUE(dice->diceUI->btnDiceRoll->GetInteractable());
}

// A move whose request never reached the server is sent again by the dialog's Retry and presented.
// A move whose answer was lost after it went out is not sent again (the server may have played it):
// Retry reloads the state, nothing is presented, and the dice button is given back for the next press.
TEST_F(TurnEndToEnd, AFailedMoveIsRetriedFromItsDialogAndPresentsOnlyOnSuccess) {
    ASSERT_NO_FATAL_FAILURE(Start(12));
    // The dropped reply shows itself to the client as a request without an answer, so a short
    // timeout keeps the wait for the dialog brief. TearDown() clears it.
    DV::Utils::HttpClient::OverrideRequestTimeout(std::chrono::milliseconds(300));
    server->ScriptReply("GET", std::string(kBase) + "player/next-move", DevServer::Reply::Drop());
    int begins = 0;
    board->OnMoveBegin.Add([&] { ++begins; });
    ASSERT_TRUE(PressRoll().ReachedTarget());
    ASSERT_TRUE(Run([&] { return dialogs.open; }, "the error dialog"));
    player->StepFrames(30, kStep);
    EXPECT_EQ(0, begins);  // no presentation on failure
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(PressRoll().ReachedTarget());  // the blocker takes the press
    EXPECT_EQ(kTurn, State().CurrentTurn);
    dialogs.Press();  // Retry: the state is reloaded instead
    // The blocker is released once the reload is through, which makes its release the sign to wait
    // for.
    ASSERT_TRUE(Run([&] { return !Blocked(); }, "the reload"));
    player->StepFrames(10, kStep);
    EXPECT_EQ(0, begins);
    // The second request is for the state, not the move: Retry did not send next-move again.
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move", "GET player/game-state"}), Lines());
    EXPECT_EQ(kTurn, State().CurrentTurn) << "the server's turn: the dropped move was never played";
    // Fatal, because the rest of the test depends on the next press getting through.
    ASSERT_TRUE(dice->diceUI->btnDiceRoll->GetInteractable());

    // The next press plays the move.
    ASSERT_TRUE(PressRoll().ReachedTarget());
    // The count of begun moves ties the wait to this press, so MovementDone alone cannot satisfy
    // it.
    ASSERT_TRUE(Run([&] { return board->MovementDone && begins == 1; }, "the next move"));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move", "GET player/game-state", "GET player/next-move"}), Lines());
    EXPECT_EQ(kTurn + 1, State().CurrentTurn);
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(dice->diceUI->btnDiceRoll->GetInteractable());
}

// A move the server refuses by its rules (422 with a code): the fatal dialog names the code and the
// status, nothing is presented and input stays blocked; its button hands over to the game reset, and
// the refused move is not sent again.
TEST_F(TurnEndToEnd, AMoveRefusedWithACodeShowsTheFatalDialogAndPresentsNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(12));
    // The text has both placeholders, so the dialog's context shows which value goes where: {0}
    // takes the code 42299 and {1} the HTTP status 422.
    texts.table = {{std::string(DV::Utils::ClientConstants::ERR_CONTENT_FATAL), "error {0}, status {1}"}};
    server->ScriptReply("GET", std::string(kBase) + "player/next-move", DevServer::Reply::Problem(422, 42299, "refused", "not now"));
    int begins = 0;
    board->OnMoveBegin.Add([&] { ++begins; });
    ASSERT_TRUE(PressRoll().ReachedTarget());
    ASSERT_TRUE(Run([&] { return dialogs.open; }, "the error dialog"));
    EXPECT_EQ("error 42299, status 422", dialogs.Last().context);
    player->StepFrames(30, kStep);
    EXPECT_EQ(0, begins);  // no presentation on failure
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(PressRoll().ReachedTarget());  // the blocker takes the press
    EXPECT_EQ(kTurn, State().CurrentTurn);
    // The reset must wait for the dialog's button; the refusal alone does not start it.
    EXPECT_EQ(0, reset.resets);
    dialogs.Press();
    EXPECT_EQ(1, reset.resets);
    // Sixty frames, nearly a second, leave room for a second request or a late presentation to
    // show up before the checks.
    player->StepFrames(60, kStep);
    EXPECT_EQ(0, begins);
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move"}), Lines());
}

TEST_F(TurnEndToEnd, TheFreeDiceCountdownRefillsLocallyAndFollowsTheNextAnswer) {
    ASSERT_NO_FATAL_FAILURE(Start(12));
    const int dicesBefore = State().DiceAmount;
    ASSERT_TRUE(dice->diceUI->groupTimeElements->ActiveSelf());
    // What is left by the local countdown, which has been running since the panel came up. The
    // wait below is measured from it, with 5 s to spare.
    const double left = dice->timeoutNextDice;
    ASSERT_GT(left, 0.0);
    ASSERT_TRUE(Run([&] { return State().DiceAmount > dicesBefore; }, "the free dice", left + 5.0));
    EXPECT_EQ(dicesBefore + ConfigMediationService::Instance()->GameConfig()->FreeDicesOverTime, State().DiceAmount);
    EXPECT_TRUE(Lines().empty());  // added locally
    player->Step(kStep);
    // The countdown has restarted from 1800 s. One frame later 1799.98 s are left, and the text
    // drops the fraction.
    EXPECT_EQ("29:59", dice->diceUI->textTime->GetText());
    // A move answer with the same server time keeps the local countdown...
    ASSERT_TRUE(PressRoll().ReachedTarget());
    ASSERT_TRUE(Run([&] { return board->MovementDone; }, "the move"));
    EXPECT_NEAR(300.0, State().TimeToNextDiceInSec, 0.01);
    // The server's clock has not moved, so its answer says 300 s once more. A restart from that
    // would leave less than 300, while the local countdown has lost just the seconds of one move
    // from its 1800.
    EXPECT_GT(dice->timeoutNextDice, 1700.0);
    // ...and one with a new time restarts it from the server's seconds.
    serverSeconds = 60;
    ASSERT_TRUE(PressRoll().ReachedTarget());
    ASSERT_TRUE(Run([&] { return State().CurrentTurn == kTurn + 2 && board->MovementDone; }, "the second move"));
    EXPECT_NEAR(240.0, State().TimeToNextDiceInSec, 0.01);
    // 300 s less the 60 the server's clock was moved on. The countdown restarts when the answer
    // arrives and runs on during the presentation, hence the tolerance of 10 s.
    EXPECT_NEAR(240.0, dice->timeoutNextDice, 10.0);
    player->Step(kStep);
    // The presentation's length decides the seconds, so just the minutes are compared.
    EXPECT_EQ("03:", dice->diceUI->textTime->GetText().substr(0, 3));
}

TEST_F(TurnEndToEnd, TheBankIsToldOfALandingBeforeThePresentationAndNotOfACrossing) {
    struct Case { const char* name; int from; bool lands; };
    const int distance = Landing(0);
    // 41 is a full round plus one tile, so the crossing starts one tile further on than From(10)
    // and lands on 11. With a sum of 7 the landing starts on 3 and the crossing on 4.
    for (const Case c : {Case{"landing", From(10), true}, Case{"crossing", (10 - distance + 41) % 40, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Start(c.from));
        std::vector<std::string> order;
        board->OnLandAtBank.Add([&](const DV::Model::LandInfo& land, int onPass) {
            order.push_back(fmt::format("bank {} {} {}", land.m_TileIndex, land.m_SoftCurrency, onPass));
        });
        board->OnMoveBegin.Add([&] { order.push_back("begin"); });
        ASSERT_TRUE(PressRoll().ReachedTarget());
        ASSERT_TRUE(Run([&] { return board->MovementDone; }, "the move"));
        const auto& land = board->boardMove->LandEarnings;
        if (c.lands) {
            // The list is compared as a whole, so it proves three things: the bank is told once,
            // with the move's own amounts, and before OnMoveBegin.
            EXPECT_EQ((std::vector<std::string>{fmt::format("bank 10 {} {}", land.m_SoftCurrency, board->boardMove->OnPassScEarnings), "begin"}), order);
        } else {
            EXPECT_EQ(std::vector<std::string>{"begin"}, order);
            // The bank is the last tile before the landing here, so its hop is also the first one
            // when the dice add up to 2.
            EXPECT_TRUE(journal.Has("hop 10") || journal.Has("hop 10 first")) << fmt::format("{}", fmt::join(journal.lines, " | "));  // passes the bank
        }
        // Both cases run in one test, so the first must be taken down by hand before Start() runs
        // again. The journal belongs to the fixture and outlives this, so it is emptied
        // separately.
        TearDown();
        journal.lines.clear();
    }
}

TEST_F(TurnEndToEnd, TheLandingOpensTheTilesPopUpAndTapsTakeOver) {
    ASSERT_NO_FATAL_FAILURE(Start(From(0), true));  // lands on the HQ
    ASSERT_TRUE(PressRoll().ReachedTarget());
    // isOpened can be true while the show clip still plays, so both are checked before the
    // contents are read.
    ASSERT_TRUE(Run([&] { return board->MovementDone && popups->popUpTileInfo->isOpened && !popups->popUpTileInfo->IsPlayShow(); },
                    "the HQ's information"));
    auto* info = popups->popUpTileInfo->GetGameObject()->GetComponent<WorldPopUpTileInfo>();
    EXPECT_EQ(0, info->currentIdx);
    EXPECT_EQ(std::to_string(ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID)->HqHCOnLand),
              info->txtRewardAmount->GetText());
    // a tap on a business from here: its pop-up with the prices and a disabled action (not on its tile)
    int businessTile = -1;
    // There is no break, so the last match wins. If nothing matches, the index stays -1 and the
    // assertion after the loop stops the test before it is used as a tile.
    for (const auto& b : *State().BusinessesState) {
        if (b && b->OwnedStatus == DV::Model::OwnedStatus::Owned && b->OperationalStatus == DV::Model::OperationalStatus::Operational &&
            b->TileIndex < 28)
            businessTile = b->TileIndex;
    }
    ASSERT_GE(businessTile, 0);
    TileInfoController::Instance()->OnColliderHit.Invoke(BoardTestSupport::TapBoxOf(PresenterController::Instance()->GetTile(businessTile)));
    WorldPopUp* businessPopUp = popups->popUpBusiness.Get();
    // The tap has to do two things: open the business pop-up and close the one the landing opened.
    ASSERT_TRUE(Run([&] { return businessPopUp->isOpened && !businessPopUp->IsPlayShow() && !popups->popUpTileInfo->isOpened; }, "the business"));
    auto* business = businessPopUp->GetGameObject()->GetComponent<WorldPopupBusiness>();
    EXPECT_TRUE(business->upgradeModule->m_Root->ActiveSelf());
    EXPECT_FALSE(business->upgradeModule->actionButton->IsBntEnable());
    // a HUD button closes it
    Notifier hud;
    hud.Notify("MenuPressed");
    ASSERT_TRUE(Run([&] { return !businessPopUp->isOpened; }, "the close"));
    EXPECT_TRUE(Lines().size() == 1);  // the move only: pop-ups ask the server nothing
}

TEST_F(TurnEndToEnd, ALandingOnTheOwnedBankOpensItsPopUpWithThePayoutThatCountsDownAfterTheShow) {
    ASSERT_NO_FATAL_FAILURE(Start(From(10), true));
    auto* content = popups->popUpBank->GetGameObject()->GetComponent<WorldPopupBank>();
    ASSERT_TRUE(content);
    // The test connects the bank's event to the pop-up's content itself, and does so before the
    // press, because the event comes before the presentation begins.
    board->OnLandAtBank.Add([content](const DV::Model::LandInfo& land, int onPass) { content->HandleLandAtBank(land, onPass); });
    ASSERT_TRUE(PressRoll().ReachedTarget());
    WorldPopUp* frame = popups->popUpBank.Get();
    ASSERT_TRUE(Run([&] { return frame->isOpened; }, "the bank pop-up"));
    const auto& land = board->boardMove->LandEarnings;
    const int payout = land.m_SoftCurrency;
    ASSERT_GT(payout - board->boardMove->OnPassScEarnings, 0);
    // The cast gives null if another module is shown, so the assertion below also proves that the
    // bank counts as owned.
    auto* module = dynamic_cast<UIModule_BankOwned*>(content->ShownModule());
    ASSERT_TRUE(module);
    auto* view = module->segmentsViewController.Get();
    auto configs = ConfigMediationService::Instance();
    auto bankConfig = configs->GetBankConfig(*configs->GetBoardConfig(*State().CurrentBoardID)->BankConfigID);
    const auto& bank = *State().BankState;
    const int p = DV::ServerMediation::FormulaService::GetBankIncomeCap(&bank, bankConfig.get());
    auto abbr = [](int64_t v) { return DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(v)); };
    // While the pop-up is being shown it still has the amount from before the payout. With an
    // income cap of 500 and a payout of 100 it reads as 600 and later counts down to 500.
    EXPECT_EQ(abbr(p + payout), view->m_TxtCurrentCap->GetText());
    EXPECT_FLOAT_EQ(static_cast<float>(bank.SegmentsFull + 1), view->m_ProgressBarSegmentFill->progress()) << "one segment fuller";
    ASSERT_TRUE(Run([&] { return !frame->IsPlayShow(); }, "the show"));
    const double shownAt = Engine::Time::ScaledTime();
    ASSERT_TRUE(Run([&] { return !view->delayClaimSegment; }, "the payout"));
    // The delay runs from the end of the show, not from the opening. The tolerance of 0.05 s is
    // about three frames.
    EXPECT_NEAR(1.2, Engine::Time::ScaledTime() - shownAt, 0.05);
    EXPECT_FLOAT_EQ(static_cast<float>(bank.SegmentsFull), view->m_ProgressBarSegmentFill->progress());
    // The text alone could match while the counting routine is still running, so the wait also
    // asks for no routines left.
    ASSERT_TRUE(Run([&] { return view->m_TxtCurrentCap->GetText() == abbr(p) && view->RunningRoutines() == 0; }, "the count"));
    // The 1.2 s of delay plus at most 1.1 s for the count itself.
    EXPECT_LT(Engine::Time::ScaledTime() - shownAt, 1.2 + 1.1);
}

}  // namespace
