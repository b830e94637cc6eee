// The whole client in-process: the client's set-up and its session, headless on the manual clock,
// against the stand-in server in play mode over real HTTPS on loopback. The server's own rules answer;
// a test injects a fault only where it needs one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/BuildInfo.h"
#include "app/ClientSession.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/audio/AudioMixer.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/net/CurlTransport.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/server/ServerComSeams.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/core/rules/Formulas.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "tools/devserver/Server.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

using DevServer::Reply;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";
constexpr uint64_t kDiceSeed = 7;

// The request as "METHOD path?query" after the game base.
std::string Line(const DevServer::RecordedRequest& request) {
    std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
    return request.method + " " + path + (request.query.empty() ? "" : "?" + request.query);
}

int64_t Int(const boost::json::object& object, const char* key) { return object.at(key).to_number<int64_t>(); }

// The error service's message dialog as the tests see it: every opening is kept; the test presses.
class RecordingDialogs : public DV::ServerCom::IErrorDialogs {
public:
    void ShowError(const DV::ServerCom::ErrorDialogContent& data, std::function<void()> btnCallback) override {
        shown.push_back(data);
        button = std::move(btnCallback);
        open = true;
    }
    void CloseError() override { open = false; }
    bool IsErrorOpen() const override { return open; }
    void Press() {
        ASSERT_TRUE(open && button) << "no dialog is open";
        auto action = button;
        action();
    }

    std::vector<DV::ServerCom::ErrorDialogContent> shown;
    std::function<void()> button;
    bool open = false;
};

// What the client and the server held after one applied move.
struct MoveSnapshot {
    int32_t clientTurn, clientTile, clientSc, clientHc, clientDice;
    int64_t serverTurn, serverTile, serverSc, serverHc, serverDice;
};

class ClientEndToEnd : public ::testing::Test {
protected:
    void StartServer(bool newPlayer = false) {
        server = std::make_unique<DevServer::Server>(
            DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR, .newPlayer = newPlayer, .diceSeed = kDiceSeed});
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        token = server->MintToken();

        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());

        // The client's own set-up, as the program does it from its command line.
        Engine::Application::ResetState();
        Engine::Application::SetVersion(BuildInfo::Version);
        Engine::Application::SetIdentifier(BuildInfo::Identifier);
        Engine::Application::SetHeadless(true);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        ClientOptions options;
        options.serverHost = server->HostSetting();
        options.environment = "prod";
        ClientSetup::ApplyServerSettings(options);
        ClientSetup::InstallTokenSource(token);
        ClientSetup::InstallDisplayFormatters();
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        ASSERT_TRUE(ClientSetup::LoadRootCatalogue(&error)) << error;

        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
    }

    void TearDown() override {
        // The catalogue's templates (the audio rig) go while the world that holds them still exists.
        ClientSetup::Clear();
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();  // connections close before the server stops
        server.reset();
        Engine::Application::ResetState();
    }

    ClientSession* StartSession(ClientSession::Options options) {
        Engine::GameObject* object = Engine::GameObject::Create("ClientSession", nullptr, false);
        session = object->AddComponent<ClientSession>();
        session->Configure(options);
        object->SetActive(true);
        return session;
    }

    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }

    // Once the session plays: every store event in order, and a snapshot of both sides after each move.
    void Observe() {
        auto& store = *GameStateService::Instance()->Container();
        auto add = [this](Engine::Event<>& event, const char* name) { event.Add([this, name] { events.push_back(name); }); };
        add(store.OnGameStateLoaded, "OnGameStateLoaded");
        add(store.OnCurrenciesChanged, "OnCurrenciesChanged");
        add(store.OnBankStateChanged, "OnBankStateChanged");
        add(store.OnBusinessStateChanged, "OnBusinessStateChanged");
        add(store.OnHousingStateChanged, "OnHousingStateChanged");
        store.OnGameStateChanged.Add([this] {
            events.push_back("OnGameStateChanged");
            const DV::Model::GameState& state = *GameStateService::Instance()->GameState();
            const boost::json::object serverState = *server->Player().Get().gameState;
            const auto& wallet = serverState.at("currencies").as_object();
            snapshots.push_back({state.CurrentTurn, state.PlayerAtTile, state.CurrencyState->SoftCurrency,
                                 state.CurrencyState->HardCurrency, state.DiceAmount, Int(serverState, "turn"),
                                 Int(serverState, "playerAtTile"), Int(wallet, "sc"), Int(wallet, "hc"),
                                 Int(serverState, "diceAmount")});
        });
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) lines.push_back(Line(request));
        return lines;
    }
    const DV::Model::GameState& State() const { return *GameStateService::Instance()->GameState(); }

    Engine::ScopedLogCapture logs;
    std::unique_ptr<DevServer::Server> server;
    std::string token;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    ClientSession* session = nullptr;
    std::vector<std::string> events;
    std::vector<MoveSnapshot> snapshots;
};

// Start-up loads the configuration and the kept player's state; three dice moves follow, each on the
// server's dice, each applied from its answer and logged; the session ends with 0.
TEST_F(ClientEndToEnd, StartUpThenThreeDiceMoves) {
    StartServer();
    const boost::json::object initial = *server->Player().Get().gameState;
    const int64_t startTurn = Int(initial, "turn");
    const int64_t startTile = Int(initial, "playerAtTile");

    StartSession({.moves = 3, .movePause = 1.0});
    ASSERT_TRUE(Run([&] { return session->CurrentPhase() == ClientSession::Phase::Playing; }, "start-up"));
    EXPECT_EQ((std::vector<std::string>{"GET configs", "GET player/game-state"}), Lines());
    ASSERT_TRUE(ConfigMediationService::Instance()->HasPackage());
    const auto board = ConfigMediationService::Instance()->GetBoardConfig(State().CurrentBoardID);
    ASSERT_TRUE(board);
    const int32_t tiles = board->TileCount();
    ASSERT_GT(tiles, 0);
    EXPECT_EQ(startTile, State().PlayerAtTile);
    EXPECT_EQ(startTurn, State().CurrentTurn);
    const int32_t startDice = State().DiceAmount;
    EXPECT_TRUE(logs.Sink().Contains("Start-up: configuration loaded (" +
                                     std::to_string(ConfigMediationService::Instance()->BoardConfig()->size()) + " boards)"));
    Observe();

    // The moves come at the pace asked for: none before the first pause is over.
    player->RunFor(0.9, kFrame);
    EXPECT_EQ(2u, server->Requests().size());
    ASSERT_TRUE(Run([&] { return session->IsFinished(); }, "three moves"));
    EXPECT_EQ(0, session->ExitCode());
    EXPECT_EQ(3, session->MovesApplied());
    EXPECT_TRUE(Engine::Application::QuitRequested());
    EXPECT_EQ(0, Engine::Application::ExitCode());

    // On the wire: one move per turn, each for the turn the previous answer gave, with the game headers.
    const auto seen = server->Requests();
    ASSERT_EQ(5u, seen.size());
    for (int i = 0; i < 3; ++i) {
        const auto& move = seen[2 + i];
        EXPECT_EQ("GET", move.method);
        EXPECT_EQ(std::string(kBase) + "player/next-move", move.path);
        EXPECT_EQ("currentTurn=" + std::to_string(startTurn + i), move.query);
        EXPECT_TRUE(move.body.empty());
    }
    for (const auto& request : seen) {
        EXPECT_EQ(token, request.Header("x-tolmarine-game-user-id-token").value_or("")) << Line(request);
        EXPECT_EQ("prod." + server->HostSetting(), request.Header("Host").value_or("")) << Line(request);
        EXPECT_EQ(BuildInfo::Version, request.Header("x-tolmarine-game-version").value_or("")) << Line(request);
        EXPECT_EQ(BuildInfo::Identifier, request.Header("x-tolmarine-bundle-id").value_or("")) << Line(request);
    }

    // After each move: the tile is the start plus the server's dice, around the board; the client holds
    // what the server answered (turn, tile, wallet, dice), and the log says so.
    ASSERT_EQ(3u, snapshots.size());
    int64_t tile = startTile;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1));
        const auto dice = DevServer::RollDice(kDiceSeed, startTurn + i);
        const int64_t from = tile;
        tile = (tile + dice[0] + dice[1]) % tiles;
        const MoveSnapshot& s = snapshots[i];
        EXPECT_EQ(tile, s.clientTile);
        EXPECT_EQ(s.serverTile, s.clientTile);
        EXPECT_EQ(startTurn + i + 1, s.clientTurn);
        EXPECT_EQ(s.serverTurn, s.clientTurn);
        EXPECT_EQ(s.serverSc, s.clientSc);
        EXPECT_EQ(s.serverHc, s.clientHc);
        EXPECT_EQ(s.serverDice, s.clientDice);
        const std::string prefix = "Move " + std::to_string(i + 1) + "/3: dice " + std::to_string(dice[0]) + "+" +
                                   std::to_string(dice[1]) + ", tile " + std::to_string(from) + " -> " + std::to_string(tile) + " (";
        const std::string suffix = "), wallet " + std::to_string(s.clientSc) + " sc, " + std::to_string(s.clientHc) + " hc, " +
                                   std::to_string(s.clientDice) + " dice left";
        bool logged = false;
        for (const auto& entry : logs.Sink().Entries()) {
            logged |= entry.message.rfind(prefix, 0) == 0 && entry.message.ends_with(suffix);
        }
        EXPECT_TRUE(logged) << prefix << "..." << suffix;
    }
    EXPECT_GT(snapshots[2].clientSc, Int(initial.at("currencies").as_object(), "sc")) << "every move pays";
    EXPECT_EQ(startDice - 3, snapshots[2].clientDice);

    // The store told about each move once, wallet before completion, and never reloaded the state.
    int changed = 0, wallet = 0, loaded = 0;
    for (const auto& event : events) {
        changed += event == "OnGameStateChanged";
        wallet += event == "OnCurrenciesChanged";
        loaded += event == "OnGameStateLoaded";
    }
    EXPECT_EQ(3, changed);
    EXPECT_EQ(3, wallet);
    EXPECT_EQ(0, loaded);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("OnGameStateChanged", events.back());

    // The authored audio rig came up: the board music plays, and each move threw the dice and landed.
    ASSERT_TRUE(QRV::Audio::AudioManager::IsAlive());
    EXPECT_EQ(QRV::Audio::MusicID::Loop_Board_Gameplay, QRV::Audio::AudioManager::Instance()->GetCurrentMusicID());
    int throws = 0, landings = 0;
    for (const auto& e : Engine::AudioMixer::Get().events()) {
        if (e.kind != Engine::AudioEventKind::Play) continue;
        throws += e.clip == "ui/audio/sfx/DICE_THROW";
        landings += e.clip == "ui/audio/sfx/TOKEN_LANDING_REGULAR";
    }
    EXPECT_EQ(3, throws);
    EXPECT_EQ(3, landings);

    // The currency HUD came up with the state and followed every move: it shows the final wallet and dice.
    ASSERT_TRUE(DV::ViewController::CurrencyController::IsAlive());
    player->RunFor(1.5, kFrame);  // the last count ends
    const auto* hud = DV::ViewController::CurrencyController::Instance()->currencyUI.Get();
    ASSERT_TRUE(hud);
    ASSERT_TRUE(hud->pregressSc);
    EXPECT_EQ(DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(snapshots[2].clientSc)),
              hud->pregressSc->txt_progressValue->GetText());
    EXPECT_EQ(static_cast<float>(snapshots[2].clientSc), hud->pregressSc->progress());
    EXPECT_EQ(std::max<float>(board->MaxSC, snapshots[2].clientSc), hud->pregressSc->total());
    EXPECT_EQ(snapshots[2].clientHc, hud->hc);
    EXPECT_EQ(std::to_string(snapshots[2].clientDice), hud->textDice->GetText());
    EXPECT_EQ(board->MaxSC, DV::ViewController::CurrencyController::Instance()->maxScValue);
    // Each paying move sent its coins (and diamonds) flying to the HUD, one flight after another.
    uint64_t flights = 0;
    int32_t sc = Int(initial.at("currencies").as_object(), "sc"), hc = Int(initial.at("currencies").as_object(), "hc");
    for (const MoveSnapshot& s : snapshots) {
        flights += (s.clientSc > sc) + (s.clientHc > hc);
        sc = s.clientSc;
        hc = s.clientHc;
    }
    ASSERT_TRUE(MasterParticleAttractor::IsAlive());
    EXPECT_GT(flights, 0u);
    EXPECT_EQ(flights, MasterParticleAttractor::Instance()->m_Key);

    EXPECT_TRUE(logs.Sink().ContainsSubstring("Session finished: 3 of 3 moves applied"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    for (const auto& entry : logs.Sink().Entries())
        EXPECT_EQ(std::string::npos, entry.message.find(token)) << "the identity token reached the log: " << entry.message;

    // The set-up put the rules' countdown form and content in place.
    EXPECT_EQ("p 01:02:05", PromiseView::FormatTime(3725.0f, "p"));
    EXPECT_TRUE(Engine::Catalogue::HasData("rules/ResourceContainer"));
}

// A player the server holds no state for: the load is answered "not found" (42251), the state is
// created through the facade, and the moves go on from the new state.
TEST_F(ClientEndToEnd, NewPlayerGetsAStateCreated) {
    StartServer(/*newPlayer=*/true);
    StartSession({.moves = 1, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return session->IsFinished(); }, "session"));
    EXPECT_EQ(0, session->ExitCode());
    EXPECT_EQ(1, session->MovesApplied());
    EXPECT_EQ((std::vector<std::string>{"GET configs", "GET player/game-state", "POST player/game-state",
                                        "GET player/next-move?currentTurn=0"}),
              Lines());
    const boost::json::object serverState = *server->Player().Get().gameState;
    EXPECT_EQ(Int(serverState, "playerAtTile"), State().PlayerAtTile);
    EXPECT_EQ(Int(serverState, "turn"), State().CurrentTurn);
    EXPECT_EQ(serverState.at("id").as_string().c_str(), State().UserID.value_or(""));
    EXPECT_TRUE(logs.Sink().Contains("Start-up: the server holds no game state for this player; creating it"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Start-up: game state created: board "));
}

// The server drops the connection of a move: the communication dialog opens, nothing is applied; its
// Retry sends the move again and exactly one move is applied, on the server and on the client.
TEST_F(ClientEndToEnd, DroppedMoveRetriedThroughTheDialog) {
    StartServer();
    const int64_t startTurn = Int(*server->Player().Get().gameState, "turn");
    server->ScriptReply("GET", std::string(kBase) + "player/next-move", Reply::Drop());
    RecordingDialogs dialogs;
    StartSession({.moves = 1, .movePause = 0.5, .dialogs = &dialogs});

    ASSERT_TRUE(Run([&] { return dialogs.open; }, "the dialog"));
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ("Connection problem", dialogs.shown[0].header) << "localised texts, never the keys";
    EXPECT_EQ("Retry", dialogs.shown[0].buttonLabel);
    EXPECT_EQ(0, session->MovesApplied());
    EXPECT_EQ(ClientSession::Phase::Playing, session->CurrentPhase());
    EXPECT_EQ(startTurn, State().CurrentTurn);
    EXPECT_EQ(startTurn, Int(*server->Player().Get().gameState, "turn")) << "the dropped move was never played";

    // Nothing happens while the dialog waits for its press.
    player->RunFor(5.0, kFrame);
    EXPECT_EQ(3u, server->Requests().size());
    EXPECT_FALSE(session->IsFinished());

    dialogs.Press();
    EXPECT_FALSE(dialogs.open) << "Retry closes the dialog";
    ASSERT_TRUE(Run([&] { return session->IsFinished(); }, "the retried move"));
    EXPECT_EQ(0, session->ExitCode());
    EXPECT_EQ(1, session->MovesApplied());
    EXPECT_EQ(1u, dialogs.shown.size());
    const std::string move = "GET player/next-move?currentTurn=" + std::to_string(startTurn);
    EXPECT_EQ((std::vector<std::string>{"GET configs", "GET player/game-state", move, move}), Lines());
    EXPECT_EQ(startTurn + 1, State().CurrentTurn);
    EXPECT_EQ(startTurn + 1, Int(*server->Player().Get().gameState, "turn"));
    EXPECT_EQ(Int(*server->Player().Get().gameState, "playerAtTile"), State().PlayerAtTile);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Move 1/1: dice "));
}

// Without a dialog given, the automatic player answers it: the dialog is logged and its button pressed
// after the pause; a fatal outcome's button resets the game, and the session starts again from its
// services and goes on with the moves left.
TEST_F(ClientEndToEnd, AutomaticPlayerAnswersTheDialogs) {
    StartServer();
    const int64_t startTurn = Int(*server->Player().Get().gameState, "turn");
    const std::string path = std::string(kBase) + "player/next-move";
    server->ScriptReply("GET", path, Reply::Drop());  // move 1; its retry is played
    StartSession({.moves = 2, .movePause = 0.5, .dialogPause = 2.0});

    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("Message dialog: Connection problem | "); }, "the dialog"));
    // The game's own error dialog is on screen, with the localised texts.
    ASSERT_TRUE(CustomMessageService::IsErrorOpen());
    ErrorPopup* popup = CustomMessageService::Instance()->m_ErrorPopup.Get();
    EXPECT_EQ("Connection problem", popup->textHeader->GetText());
    EXPECT_EQ("Retry", popup->textButtonLabel->GetText());
    const size_t before = server->Requests().size();
    player->RunFor(1.9, kFrame);
    EXPECT_EQ(before, server->Requests().size()) << "pressed only after the pause";
    ASSERT_TRUE(Run([&] { return session->MovesApplied() == 1; }, "the retried move"));
    EXPECT_TRUE(logs.Sink().Contains("Message dialog: the automatic player presses its button (1 of 5)"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("the press did not reach the button")) << "pressed through the screen";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    ASSERT_TRUE(Run([&] { return !CustomMessageService::IsErrorOpen(); }, "the dialog closing"));

    // The second move meets an internal error: the fatal dialog, pressed, resets the session.
    server->ScriptReply("GET", path, Reply::Problem(422, 42299, "t", "d"));
    ASSERT_TRUE(Run([&] { return session->IsFinished(); }, "the reset and the last move"));
    EXPECT_EQ(0, session->ExitCode());
    EXPECT_EQ(1, session->Resets());
    EXPECT_EQ(1, session->MovesApplied()) << "the refused move was made but never applied";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Session finished: 1 of 2 moves applied"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Message dialog: Unexpected error | Something went wrong (error 42299, status 422)"));
    EXPECT_TRUE(logs.Sink().Contains("Soft reset 1: the session starts again from its services"));
    const std::string first = "GET player/next-move?currentTurn=" + std::to_string(startTurn);
    const std::string second = "GET player/next-move?currentTurn=" + std::to_string(startTurn + 1);
    EXPECT_EQ((std::vector<std::string>{"GET configs", "GET player/game-state", first, first, second, "GET configs",
                                        "GET player/game-state"}),
              Lines())
        << "after the reset both loads again; the two moves were used up";
    EXPECT_EQ(startTurn + 1, State().CurrentTurn) << "the reloaded state";
}

}  // namespace
