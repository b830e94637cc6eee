// The whole protocol stack headless against the stand-in server: the core API, the facade, the error
// service, the real command layer and real HTTPS on loopback, on the manual clock. The server's
// answers are scripted per test; the fake neighbours stand in for the dialogs, texts, sign-in and reset.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"

using namespace DV::ServerCom;
using namespace FacadeTest;
using DevServer::Reply;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

namespace {

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";

std::string Path(const std::string& endpoint) { return kBase + endpoint; }

// The request as "METHOD path?query" after the game base.
std::string Line(const DevServer::RecordedRequest& request) {
    std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
    return request.method + " " + path + (request.query.empty() ? "" : "?" + request.query);
}

class FacadeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CoreTestSupport::StartLoopback(server, token, curl));
        Engine::Net::SetCurrentTransport(curl.get());

        ServerComConstants::DeclareSettings();
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), "prod");
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_GameServicesHost), server.HostSetting());
        Engine::Application::ResetState();
        Engine::Application::SetVersion("1.2.3");
        Engine::Application::SetIdentifier("com.tolmarine.dunvarro");
        SetTokenIDSource([this] { return token; });
        DebugSwitches() = {};

        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());

        facade = ServerComService::Instance();
        ServerComErrorService& errors = facade->ErrorService();
        errors.SetDialogs(&dialogs);
        errors.SetLocalisation(&texts);
        errors.SetTokenRenewal(&renewal);
        errors.SetGameReset(&reset);
        facade->SetTutorialAnswers(&tutorial);
        GameStateService::Instance()->InitializeService(nullptr);
        api = ClientAPIService::Instance();  // links the facade to the core services
        ClientAPIService::SetAnalytics(&analytics);
        configs = ConfigMediationService::Instance();
        configs->InitializeService(nullptr);
        configs->SetConfigLoader(facade);
    }
    void TearDown() override {
        DV::Utils::HttpClient::OverrideRequestTimeout(std::nullopt);
        ClientAPIService::SetAnalytics(nullptr);
        if (player) player->RemoveExternalWork(curl.get());
        player.reset();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();  // connections close before the server stops
        SetTokenIDSource({});
        Engine::Settings::ClearOverride(ServerComConstants::SETTING_Environment);
        Engine::Settings::ClearOverride(ServerComConstants::SETTING_GameServicesHost);
        Engine::Application::ResetState();
    }

    bool Run(const std::function<bool()>& condition, const char* what = "condition") {
        return player->RunUntil(condition, 10.0, what, kFrame);
    }
    void Settle(int frames = 4) { player->StepFrames(frames, kFrame); }
    void Silence(double seconds) { player->Step(seconds); }

    // The start-up pair: the configuration package (the server's fixture), then the scripted player state.
    void StartUp(const std::string& state = Fixture("gamestate.json")) {
        bool ready = false;
        configs->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        facade->InitializeService(nullptr);
        ready = false;
        server.ScriptReply("GET", Path("player/game-state"), Reply::Json(200, state));
        api->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "not found"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));
        GameStateService::Instance()->DisposeRaidResults();
        journal.Attach(*GameStateService::Instance()->Container());
        server.ClearRequests();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server.Requests()) lines.push_back(Line(request));
        return lines;
    }
    DV::Model::GameState& State() { return *GameStateService::Instance()->GameState(); }

    DevServer::Server server{{.contentRoot = DV_SOURCE_DIR}};
    std::string token;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    FakeDialogs dialogs;
    FakeLocalisation texts;
    FakeRenewal renewal;
    FakeReset reset;
    FakeTutorial tutorial;
    Journal journal;
    FakeAnalytics analytics{journal};
    std::unique_ptr<Engine::Player> player;
    ServerComService* facade = nullptr;
    ClientAPIService* api = nullptr;
    ConfigMediationService* configs = nullptr;
};

constexpr const char* kMove = R"({"turn":1288,"diceAmount":22,"rolls":[3,4],"playerAtTile":24,"currencies":{"sc":184590,"hc":312},)"
                              R"("bank":{"level":3,"filledSegments":3,"brokenSegments":1,"status":0}})";

// The dice move from the core API to the callback: the request the server saw, the state after and the
// order of the report, the store's events and the callback.
TEST_F(FacadeEndToEnd, DiceMoveFromTheCoreAPIToTheCallback) {
    StartUp();
    server.ScriptReply("GET", Path("player/next-move"), Reply::Json(200, kMove));
    DV::Model::Ref<DV::Model::BoardMoveInfo> move;
    api->NextMove(State().CurrentTurn, [&](DV::Model::Ref<DV::Model::BoardMoveInfo> info) {
        journal.Add("callback");
        move = info;
    });
    ASSERT_TRUE(Run([&] { return move != nullptr; }, "move"));

    const auto seen = server.Requests();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("GET", seen[0].method);
    EXPECT_EQ(Path("player/next-move"), seen[0].path);
    EXPECT_EQ("currentTurn=1287", seen[0].query);
    EXPECT_EQ(token, seen[0].Header("x-tolmarine-game-user-id-token").value_or(""));
    EXPECT_EQ("no_segment", seen[0].Header("x-tolmarine-ab-segment").value_or(""));
    EXPECT_EQ("1.2.3", seen[0].Header("x-tolmarine-game-version").value_or(""));
    EXPECT_TRUE(seen[0].body.empty());

    EXPECT_EQ((std::vector<std::string>{"Event_PlayerMove tile 24", "OnBankStateChanged", "OnCurrenciesChanged", "OnGameStateChanged",
                                        "callback"}),
              journal.lines);
    EXPECT_EQ(24, State().PlayerAtTile);
    EXPECT_EQ(1288, State().CurrentTurn);
    EXPECT_EQ(184590, State().CurrencyState->SoftCurrency);
    EXPECT_EQ(6 * 40, move->OnPassScEarnings);
}

// 599.9 s of silence: the move goes out at once. 600 s: the whole state is reloaded first, then the move.
TEST_F(FacadeEndToEnd, ResynchronisationAtTheToleranceOnly) {
    StartUp();
    server.ScriptReply("GET", Path("player/next-move"), Reply::Json(200, kMove));
    Silence(599.9);
    int moves = 0;
    api->NextMove(1287, [&](auto) { ++moves; });
    ASSERT_TRUE(Run([&] { return moves == 1; }));
    EXPECT_EQ((std::vector<std::string>{"GET player/next-move?currentTurn=1287"}), Lines());

    server.ClearRequests();
    Silence(600.0);
    server.ScriptReply("GET", Path("player/game-state"), Reply::Json(200, Fixture("gamestate.json")));
    server.ScriptReply("GET", Path("player/next-move"), Reply::Json(200, kMove));
    api->NextMove(1287, [&](auto) { ++moves; });
    ASSERT_TRUE(Run([&] { return moves == 2; }));
    EXPECT_EQ((std::vector<std::string>{"GET player/game-state", "GET player/next-move?currentTurn=1287"}), Lines());
    EXPECT_EQ(24, State().PlayerAtTile) << "the move was applied after the reloaded state";
}

// A business upgrade after ten minutes of silence: the state is reloaded, the caller hears null and the
// upgrade is never sent.
TEST_F(FacadeEndToEnd, ActionMadeObsoleteByTheResynchronisation) {
    StartUp();
    Silence(600.0);
    server.ScriptReply("GET", Path("player/game-state"), Reply::Json(200, Fixture("gamestate.json")));
    int calls = 0;
    DV::Model::Ref<DV::Model::UpgradeBusinessResponse> answer = std::make_shared<DV::Model::UpgradeBusinessResponse>();
    api->UpgradeBusiness(*State().BusinessesState->at(0), [&](auto got) {
        ++calls;
        answer = got;
    });
    ASSERT_TRUE(Run([&] { return calls > 0; }));
    Settle();
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(answer);
    EXPECT_EQ((std::vector<std::string>{"GET player/game-state"}), Lines());
}

// The server refuses an expired token: the token is renewed and the move sent again with the new one, no
// dialog; when the renewal fails, the communication dialog's Retry sends it again.
TEST_F(FacadeEndToEnd, ExpiredTokenRenewalAndResend) {
    StartUp();
    const std::string first = token;
    renewal.onRenew = [&] { token = server.MintToken(); };
    server.ExpireToken(first);
    server.ScriptReply("GET", Path("player/next-move"), Reply::Json(200, kMove));
    int moves = 0;
    api->NextMove(1287, [&](auto info) { moves += info ? 1 : 100; });
    ASSERT_TRUE(Run([&] { return moves > 0; }));
    Settle();
    auto seen = server.Requests();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(first, seen[0].Header("x-tolmarine-game-user-id-token").value_or(""));
    EXPECT_EQ(token, seen[1].Header("x-tolmarine-game-user-id-token").value_or(""));
    EXPECT_NE(first, token);
    EXPECT_EQ(1, moves);
    EXPECT_TRUE(dialogs.shown.empty());

    // The renewal fails: the retry dialog; the token gets fixed meanwhile and Retry sends the move again.
    server.ClearRequests();
    renewal.onRenew = nullptr;
    renewal.outcome = false;
    server.ExpireToken(token);
    api->NextMove(1288, [&](auto info) { moves += info ? 1 : 100; });
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ("<ERR_Comm_Header>", dialogs.Last().header);
    token = server.MintToken();
    server.ScriptReply("GET", Path("player/next-move"), Reply::Json(200, kMove));
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return moves > 1; }));
    Settle();
    EXPECT_EQ(2, moves);
    EXPECT_EQ(2u, server.Requests().size());
}

// A dropped connection, and a server silent past the time-out, after the move went out: the
// communication dialog; Retry does not send the move again (the server may have played it) but reloads
// the state, and the caller hears null once.
TEST_F(FacadeEndToEnd, CommunicationFailureRetryOneCallback) {
    StartUp();
    DV::Utils::HttpClient::OverrideRequestTimeout(std::chrono::milliseconds(300));
    const std::pair<const char*, Reply> failures[] = {{"dropped", Reply::Drop()}, {"no answer", Reply::NoAnswer()}};
    int moves = 0, nulls = 0;
    const int32_t tile = State().PlayerAtTile;
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        server.ClearRequests();
        dialogs.shown.clear();
        const int before = moves;
        server.ScriptReply("GET", Path("player/next-move"), failure);
        api->NextMove(1287, [&](auto answer) {
            ++moves;
            if (!answer) ++nulls;
        });
        ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
        EXPECT_EQ("<ERR_Comm_Header>", dialogs.Last().header);
        EXPECT_EQ(before, moves);
        dialogs.Press();
        ASSERT_TRUE(Run([&] { return moves > before; }));
        Settle(16);
        EXPECT_EQ(before + 1, moves);
        EXPECT_EQ(moves, nulls);
        EXPECT_EQ(1u, dialogs.shown.size());
        EXPECT_EQ((std::vector<std::string>{"GET player/next-move?currentTurn=1287", "GET player/game-state"}), Lines());
    }
    EXPECT_EQ(tile, State().PlayerAtTile) << "the reloaded state: the server never played the move";
}

// An internal error on a board battle: the battle caller hears null first, then the fatal dialog with
// the code and status; its button resets the game.
TEST_F(FacadeEndToEnd, FatalOutcomeDuringABattle) {
    StartUp();
    texts.table = {{"ERR_Fatal_Details", "Error {0} / {1}"}};
    server.ScriptReply("POST", Path("player/combat"), Reply::Problem(422, 42299, "t", "d"));
    std::vector<std::string> order;
    api->Combat().StartLocalCombat(std::vector<DV::Model::Ref<DV::Model::CombatantData>>{}, {},
                                   [&](auto turn) { order.push_back(turn ? "turn" : (dialogs.open ? "null after dialog" : "null")); });
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"null"}), order);
    EXPECT_EQ("Error 42299 / 422", dialogs.Last().context);
    dialogs.Press();
    EXPECT_EQ(1, reset.resets);
    EXPECT_EQ((std::vector<std::string>{"POST player/combat"}), Lines());
}

// The start-up pair: configuration first, then the player state; a new player is answered "not found"
// (42251) and the clock is not restarted by it.
TEST_F(FacadeEndToEnd, StartUpPairWithTheNotFoundPath) {
    bool ready = false;
    configs->LoadConfigs([&] { ready = true; });
    ASSERT_TRUE(Run([&] { return ready; }, "configs"));
    EXPECT_TRUE(configs->HasPackage());
    ASSERT_TRUE(configs->GetBoardConfig("board_04"));
    facade->InitializeService(nullptr);
    Silence(2.0);
    const double clock = facade->ErrorService().InactivityStartingPoint();

    server.ScriptReply("GET", Path("player/game-state"), Reply::Problem(404, 42251, "Not Found", "no state"));
    int notFound = 0;
    api->LoadGameState([&] { ADD_FAILURE() << "loaded"; }, [&] { ++notFound; });
    ASSERT_TRUE(Run([&] { return notFound > 0; }));
    EXPECT_EQ(clock, facade->ErrorService().InactivityStartingPoint());
    EXPECT_TRUE(dialogs.shown.empty());

    server.ScriptReply("GET", Path("player/game-state"), Reply::Json(200, Fixture("gamestate.json")));
    bool loaded = false;
    api->LoadGameState([&] { loaded = true; }, [&] { ++notFound; });
    ASSERT_TRUE(Run([&] { return loaded; }));
    EXPECT_EQ((std::vector<std::string>{"GET configs", "GET player/game-state", "GET player/game-state"}), Lines());
    EXPECT_EQ("board_04", State().CurrentBoardID.value_or(""));
    EXPECT_EQ("skin_city_04", State().CurrentSkinID.value_or("")) << "the skin comes from the board";
    EXPECT_GT(facade->ErrorService().InactivityStartingPoint(), clock);
}

// The tutorial: its eight scripted actions are answered with nothing sent; the next board at its end
// creates the state on the server, or loads it when it exists already.
TEST_F(FacadeEndToEnd, TutorialScriptThenStateCreation) {
    StartUp();
    State().InFTUE = true;
    // The script's battle has one turn; its capo upgrade names an owned capo.
    tutorial.combat->combatTurns = std::vector<DV::Model::Ref<DV::Model::CombatTurn>>{std::make_shared<DV::Model::CombatTurn>()};
    tutorial.combat->combatTurns->front()->Turn = 1;
    tutorial.upgradeCapo->CapoState = std::make_shared<DV::Model::CapoState>(*State().CapoStates->at(0));
    tutorial.upgradeCapo->CapoState->Level += 1;
    int answered = 0;
    auto count = [&](auto answer) { answered += answer ? 1 : 100; };
    api->NextMove(1, count);
    api->ClaimTaskReward(DV::Model::TaskLayerState{}, count);
    api->UpgradeCapo(*State().CapoStates->at(0), 8, count);
    api->UseCardFromDeck("card", count);
    api->Combat().StartLocalCombat({}, {}, count);
    api->Combat().StartBossCombat({}, {}, count);
    facade->PurchaseChest("chest", count);
    api->UpgradeHousing(*State().GetHousingState(0), count);
    EXPECT_EQ(8, answered) << "each at once, with the script's answer";
    EXPECT_EQ(8u, tutorial.served.size());
    EXPECT_EQ(State().CapoStates->at(0)->Level, tutorial.upgradeCapo->CapoState->Level) << "applied like a server answer";
    Settle();
    EXPECT_TRUE(server.Requests().empty());

    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "exists" : "created");
        server.ClearRequests();
        State().InFTUE = true;
        if (exists) {
            server.ScriptReply("POST", Path("player/game-state"), Reply::Problem(422, 42249, "t", "exists"));
            server.ScriptReply("GET", Path("player/game-state"), Reply::Json(200, R"({"id":"present","boardId":"board_04","level":0})"));
        } else {
            server.ScriptReply("POST", Path("player/game-state"), Reply::Json(201, R"({"id":"created","boardId":"board_04","level":0})"));
        }
        bool done = false;
        api->LoadNextBoard([&] { done = true; });
        EXPECT_FALSE(State().InFTUE);
        ASSERT_TRUE(Run([&] { return done; }));
        const auto seen = server.Requests();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ("{}", seen[0].body);
        const std::vector<std::string> expected =
            exists ? std::vector<std::string>{"POST player/game-state", "GET player/game-state"} : std::vector<std::string>{"POST player/game-state"};
        EXPECT_EQ(expected, Lines());
        EXPECT_EQ(exists ? "present" : "created", State().UserID.value_or(""));
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

// The outcomes an action expects: receipt already used, no raid running, bank already full: null to the
// caller, no dialog, and the clock restarted.
TEST_F(FacadeEndToEnd, SpecialOutcomes) {
    StartUp();
    struct Case {
        const char* name;
        const char* method;
        std::string path;
        int64_t code;
        std::function<void(std::function<void(bool)>)> act;
    };
    auto told = [](std::function<void(bool)> done) { return [done](auto answer) { done(answer != nullptr); }; };
    const std::vector<Case> cases = {
        {"receipt already used", "POST", Path("player/purchase-store-item"), 42282,
         [&](auto done) { facade->AcknowledgeIAP("google", "gems_1", "purchase-token", told(done)); }},
        {"no raid running", "GET", Path("raid/raid-state"), 42261, [&](auto done) { facade->LoadRaidState(told(done)); }},
        {"bank already full", "POST", Path("player/extra-feature/fill-bank-segment"), 42276,
         [&](auto done) { facade->Module_ExtraFeature().ExtraFeatureFillBankSegment("xf_fill", told(done)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Silence(30.0);
        const double before = facade->ErrorService().InactivityStartingPoint();
        server.ScriptReply(c.method, c.path, Reply::Problem(422, c.code, "t", "d"));
        int calls = 0;
        bool withAnswer = true;
        c.act([&](bool answer) {
            ++calls;
            withAnswer = answer;
        });
        ASSERT_TRUE(Run([&] { return calls > 0; }));
        EXPECT_EQ(1, calls);
        EXPECT_FALSE(withAnswer);
        EXPECT_GT(facade->ErrorService().InactivityStartingPoint(), before);
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

}  // namespace
