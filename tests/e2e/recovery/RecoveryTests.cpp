// The recovery table: the whole client in-process, headless on the manual clock, against the stand-in
// server in play mode with one planned fault, route by route (task claim, next board, repair of all,
// boss fight, housing upgrade, profile) and fault by fault (500 before applying, the connection dropped,
// the answer later than the client waits, the answer cut off, an empty success after applying, 500
// after applying). The automatic player plays on through
// the dialogs; after each row the board still plays (the moves after the fault are made through the
// dice button), no action was sent again after its answer was lost, and the client's state is the
// server's.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/json/JsonText.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/dicepanel/DiceUI.h"
#include "src/board/dicepanel/TurnLoopDriver.h"
#include "src/board/turn/BoardController.h"
#include "src/core/server/HttpClient.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/profile/ProfileController.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"
#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";
constexpr uint64_t kDiceSeed = 7;

int64_t Int(const boost::json::object& object, const char* key) { return object.at(key).to_number<int64_t>(); }

std::string Line(const DevServer::RecordedRequest& request) {
    std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
    return request.method + " " + path;
}

enum class Start { MidBoard, BossReady, BossReadyBroken, OnAHousing };

struct Route {
    const char* name;
    const char* request;  // "METHOD path" after the game base
    Start start;
    int moves;
};

struct Fault {
    const char* name;
    const char* rule;  // the fault's command-line form after '='
    bool answerLost;   // the client's Retry must not send it again
};

// The whole client against the stand-in server, on a fresh device.
class StandInClient : public ::testing::Test {
protected:
    void TearDown() override {
        ClientSetup::Clear();
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        DV::Utils::HttpClient::OverrideRequestTimeout(std::nullopt);
        Engine::Application::ResetState();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    // The fixture player for `start`; BossReadyBroken has its first housing broken by the boss, so the
    // boss panel asks for the repair of all before the fight; OnAHousing stands where the first roll of the fixed dice lands on
    // a housing that can be upgraded.
    std::string StartState(Start start) {
        const bool bossReady = start == Start::BossReady || start == Start::BossReadyBroken;
        const char* fixture = bossReady ? "gamestate_boss_ready.json" : "gamestate.json";
        boost::json::value state;
        EXPECT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture(fixture), state));
        if (start == Start::MidBoard) {
            // The first task of layer 0 done: its claim is the automatic player's after the first move.
            boost::json::object& layer = state.as_object()["boardTasks"].as_object()["taskLayersProgression"].as_array()[0].as_object();
            layer["taskIndex"] = 0;
            layer["goal"] = 4;
            layer["progress"] = 4;
        }
        if (start == Start::BossReadyBroken)
            state.as_object()["housing"].as_array()[0].as_object()["status"] = static_cast<int>(DevServer::BuildingStatus::Broken);
        if (start == Start::OnAHousing) {
            std::string error;
            const auto config = DevServer::PlayConfig::Parse(CoreTestSupport::ReadFixture("configs.json"), &error);
            EXPECT_TRUE(config) << error;
            if (!config) return {};
            boost::json::object& player = state.as_object();
            const boost::json::object* board = config->Board(player.at("boardId").as_string());
            EXPECT_TRUE(board);
            if (!board) return {};
            const auto kinds = config->TileKinds(*board);
            const auto rolls = DevServer::RollDice(kDiceSeed, Int(player, "turn"));
            const int64_t count = static_cast<int64_t>(kinds.size());
            for (int64_t tile = 0; tile < count; ++tile) {
                const int slot = DevServer::HousingSlotAt(player, *config, *board, tile);
                if (slot < 0) continue;
                boost::json::object& housing = player.at("housing").as_array()[static_cast<size_t>(slot)].as_object();
                housing["status"] = 0;
                housing["level"] = 1;
                player["playerAtTile"] = ((tile - rolls[0] - rolls[1]) % count + count) % count;
                break;
            }
        }
        return boost::json::serialize(state);
    }

    void StartServer(const Route& route, const Fault& fault) {
        char pattern[] = "/tmp/dv-recovery-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        std::ofstream(dir + "/state.json") << StartState(route.start);
        ASSERT_NO_FATAL_FAILURE(StartServer(false, std::string(route.request) + "#1=" + fault.rule));
    }

    // `fault`: one planned fault in its command-line form.
    void StartServer(bool newPlayer, const std::string& fault) {
        if (dir.empty()) {
            char pattern[] = "/tmp/dv-recovery-XXXXXX";
            ASSERT_NE(nullptr, mkdtemp(pattern));
            dir = pattern;
        }
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                             .gameStateFile = newPlayer ? std::string() : dir + "/state.json",
                                                                             .newPlayer = newPlayer,
                                                                             .diceSeed = kDiceSeed,
                                                                             .identityKeyFile = dir + "/identity.key"});
        std::string error;
        const auto rule = DevServer::FaultRule::Parse(fault, &error);
        ASSERT_TRUE(rule) << error;
        server->Faults().Add(*rule);
        ASSERT_TRUE(server->Start(&error)) << error;

        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());
        // The late answer comes after the client stopped waiting (3 s against 2 s).
        DV::Utils::HttpClient::OverrideRequestTimeout(std::chrono::milliseconds(2000));

        ClientBoot::FreshDevice(true);
        ASSERT_TRUE(ClientBoot::InstallClient(server->HostSetting(), dir + "/identity.key", &error)) << error;
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
    }

    bool Run(const std::function<bool()>& condition, const char* what, double limit) {
        return player->RunUntil(condition, limit, what, kFrame);
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) lines.push_back(Line(request));
        return lines;
    }

    Engine::ScopedLogCapture logs;
    std::string dir;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
};

class Recovery : public StandInClient, public ::testing::WithParamInterface<std::tuple<Route, Fault>> {};

TEST_P(Recovery, TheBoardPlaysOnAndBothSidesAgree) {
    const auto& [route, fault] = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartServer(route, fault));
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = route.moves,
                                                         .movePause = 0.5,
                                                         .dialogPause = 0.5,
                                                         .choicePause = 0.3,
                                                         .upgradeBuildings = route.start == Start::OnAHousing});
    if (std::string(route.name) == "profile") {
        // The title picker's change, once the board plays.
        ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "gameplay", 120.0));
        DV::Startup::ProfileController::Instance()->ChangeTitle("title_queen", "title_of", "title_docks");
    }
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the moves", 900.0));

    const std::vector<std::string> lines = Lines();
    const auto faulted = std::find(lines.begin(), lines.end(), route.request);
    ASSERT_NE(lines.end(), faulted) << "the route was never requested";
    if (fault.answerLost) {
        ASSERT_NE(lines.end(), faulted + 1);
        EXPECT_EQ("GET player/game-state", *(faulted + 1)) << "Retry reloads the state; the action is not sent again";
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Message dialog: Connection problem"));
    } else {
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Message dialog: Unexpected error"));
        EXPECT_TRUE(logs.Sink().ContainsSubstring("ResetGame: soft reset 1"));
    }

    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(route.moves, automatic->MovesApplied()) << "every move after the fault went through the dice button";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("did not reach the button"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));

    const DV::Model::GameState& client = *DV::ServerMediation::GameStateService::Instance()->GameState();
    const boost::json::object server_ = *server->Player().Get().gameState;
    const auto& wallet = server_.at("currencies").as_object();
    EXPECT_EQ(Int(server_, "turn"), client.CurrentTurn);
    EXPECT_EQ(Int(server_, "playerAtTile"), client.PlayerAtTile);
    EXPECT_EQ(Int(server_, "diceAmount"), client.DiceAmount);
    EXPECT_EQ(Int(wallet, "sc"), client.CurrencyState->SoftCurrency);
    EXPECT_EQ(Int(wallet, "hc"), client.CurrencyState->HardCurrency);
    EXPECT_EQ(server_.at("boardId").as_string().c_str(), client.CurrentBoardID.value_or(""));
    EXPECT_EQ(server_.at("bossStatus").as_string().c_str(), client.BossStatus.value_or(""));
}

const Route kRoutes[] = {
    {"task_reward", "POST player/task-reward", Start::MidBoard, 2},
    {"next_board", "GET player/next-board", Start::BossReady, 4},
    {"repair_all", "POST player/repair-all", Start::BossReadyBroken, 4},
    {"boss_fight", "POST player/boss-fight", Start::BossReady, 4},
    {"upgrade", "PUT player/upgrade-house", Start::OnAHousing, 2},
    {"profile", "PUT player/profile", Start::MidBoard, 2},
};

const Fault kFaults[] = {
    {"status500", "status:500", false},
    {"dropped", "drop", true},
    {"late", "slow:3000", true},
    {"cut", "cut", true},
    {"emptyAfterApplying", "empty", false},
    {"status500AfterApplying", "status:500,applied", false},
};

INSTANTIATE_TEST_SUITE_P(RouteByFault, Recovery, ::testing::Combine(::testing::ValuesIn(kRoutes), ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<std::tuple<Route, Fault>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The tutorial's end hands over to the server, which creates the player's state (here late): until the
// created state is applied the dice button stays blocked and no move goes out with the tutorial's turn;
// the first server move carries the created state's turn.
TEST_F(StandInClient, TheDiceWaitForTheStateTheTutorialsEndCreates) {
    ASSERT_NO_FATAL_FAILURE(StartServer(true, "POST player/game-state#1=slow:1500"));
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 6, .movePause = 0.5, .dialogPause = 0.5, .choicePause = 0.3});
    auto* facade = DV::ServerCom::ServerComService::Instance();
    ASSERT_TRUE(Run([&] { return facade->TutorialHandOverUnderWay(); }, "the tutorial's end", 300.0));
    ASSERT_TRUE(Run([&] { return !DV::ViewController::BoardController::Instance()->IsPresenting() || !facade->TutorialHandOverUnderWay(); },
                    "the last tutorial move's presentation", 60.0));
    ASSERT_TRUE(facade->TutorialHandOverUnderWay()) << "the creation answers late";
    auto* dice = DV::ViewController::DiceController::Instance();
    EXPECT_FALSE(dice->diceUI->btnDiceRoll->GetInteractable()) << "blocked while the state is created";
    DV::ViewController::TurnLoopDriver::PressDiceButton();
    player->StepFrames(5, kFrame);
    for (const std::string& line : Lines()) EXPECT_EQ(std::string::npos, line.find("next-move")) << "a move with the tutorial's turn";

    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the moves", 300.0));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(6, automatic->MovesApplied()) << "the tutorial's five rolls and one on the server";
    const std::vector<std::string> lines = Lines();
    const auto created = std::find(lines.begin(), lines.end(), "POST player/game-state");
    ASSERT_NE(lines.end(), created);
    ASSERT_NE(lines.end(), created + 1);
    EXPECT_EQ("GET player/next-move", *(created + 1));
    const auto requests = server->Requests();
    const auto firstMove = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path.ends_with("next-move"); });
    ASSERT_NE(requests.end(), firstMove);
    EXPECT_EQ("currentTurn=0", firstMove->query) << "the created state's turn";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Unexpected error"));
    const DV::Model::GameState& client = *DV::ServerMediation::GameStateService::Instance()->GameState();
    const boost::json::object held = *server->Player().Get().gameState;
    EXPECT_EQ(Int(held, "turn"), client.CurrentTurn);
    EXPECT_EQ(Int(held, "playerAtTile"), client.PlayerAtTile);
}

}  // namespace
