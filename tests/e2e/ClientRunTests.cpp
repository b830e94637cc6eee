// The whole client in-process, headless on the manual clock, against the stand-in server in play mode
// over real HTTPS on loopback: the client's set-up, the start-up chain from the intro scene (the
// automatic player's guest choice and terms consent pressed on the authored screens, the identity
// stand-in's tokens signed with the key shared with the server) to the gameplay scene, and the
// automatic player's moves. The server's own rules answer; a test injects a fault only where it needs one.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/BuildInfo.h"
#include "app/ClientSetup.h"
#include "app/CommandLine.h"
#include "platform/audio/AudioMixer.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/identity/IdentityStandIn.h"
#include "platform/ui/UITest.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/board/boss/BossFightUIController.h"
#include "src/board/boss/BossSeams.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/dice/Dice.h"
#include "src/board/gestures/Gestures.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/tiles/TileController.h"
#include "src/board/token/TokenController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/core/server/ServerComSeams.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/avatars/AvatarPickers.h"
#include "src/startup/profile/PopUpProfile.h"
#include "src/startup/profile/ProfileUI.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/settings/PopUpSettings.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/startup/wiring/ClientServices.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/queue/ContextQueueService.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

using DevServer::Reply;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;

constexpr double kFrame = 1.0 / 64.0;
constexpr const char* kBase = "/dunvarro/v1/";
constexpr uint64_t kDiceSeed = 7;
constexpr const char* kTokenHeader = "x-tolmarine-game-user-id-token";
constexpr const char* kUsersId = "GET /tq-auth/v1/users/id";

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
    void StartServer(bool newPlayer = false, std::string gameStateFile = {}) {
        char pattern[] = "/tmp/dv-client-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                             .newPlayer = newPlayer,
                                                                             .diceSeed = kDiceSeed,
                                                                             .identityKeyFile = dir + "/identity.key"});
        if (!gameStateFile.empty()) {
            DevServer::ServerOptions options{.contentRoot = DV_SOURCE_DIR, .newPlayer = newPlayer, .diceSeed = kDiceSeed,
                                             .identityKeyFile = dir + "/identity.key"};
            options.gameStateFile = std::string(DV_SOURCE_DIR) + "/tests/fixtures/" + gameStateFile;
            server = std::make_unique<DevServer::Server>(options);
        }
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;

        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        ASSERT_EQ("", curl->ConfigurationError());
        Engine::Net::SetCurrentTransport(curl.get());

        // The client's own set-up, as the program does it from its command line, on a fresh device.
        ClientBoot::FreshDevice(true);
        ASSERT_TRUE(ClientBoot::InstallClient(server->HostSetting(), dir + "/identity.key", &error)) << error;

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
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }

    AutomaticPlayer* StartGame(AutomaticPlayer::Options options) {
        automatic = ClientSetup::StartGame(options);
        return automatic;
    }

    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }
    bool Playing() const { return automatic->GameplayStarts() > 0; }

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

    // Every identity token the server saw.
    std::vector<std::string> Tokens() const {
        std::vector<std::string> tokens;
        for (const auto& request : server->Requests())
            if (auto token = request.Header(kTokenHeader)) tokens.push_back(*token);
        return tokens;
    }
    void ExpectNoTokenInTheLog() {
        for (const std::string& token : Tokens())
            for (const auto& entry : logs.Sink().Entries())
                EXPECT_EQ(std::string::npos, entry.message.find(token)) << "an identity token reached the log: " << entry.message;
    }

    Engine::ScopedLogCapture logs;
    std::string dir;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    AutomaticPlayer* automatic = nullptr;
    std::vector<std::string> events;
    std::vector<MoveSnapshot> snapshots;
};

// A first start through the whole chain: the intro scene shows the authored sign-in screen, the
// automatic player presses the guest button, the terms pop-up follows once the configuration is there
// and its continue is pressed; the signed-in guest claims the server's kept player, whose state is
// found, and the gameplay scene raises OnGameplayStart. Three dice moves follow, each on the server's
// dice, each applied from its answer and logged; the run ends with 0.
TEST_F(ClientEndToEnd, FirstStartThroughTheChainThenThreeDiceMoves) {
    StartServer();
    const boost::json::object initial = *server->Player().Get().gameState;
    const int64_t startTurn = Int(initial, "turn");
    const int64_t startTile = Int(initial, "playerAtTile");

    StartGame({.moves = 3, .movePause = 1.0});
    ASSERT_EQ(DV::Startup::IntroSceneName, Engine::SceneManager::GetActiveScene()->GetName());
    auto* screen = dynamic_cast<DV::Startup::FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
    ASSERT_TRUE(screen) << "the intro scene holds the authored sign-in screen";
    ASSERT_TRUE(Run([&] { return screen->m_ViewGo->ActiveInHierarchy(); }, "the sign-in screen"));
    EXPECT_TRUE(server->Requests().empty()) << "nothing is asked before a sign-in is chosen";
    auto* terms = dynamic_cast<DV::Startup::TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
    ASSERT_TRUE(terms) << "the intro scene holds the authored terms pop-up";
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveInHierarchy(); }, "the terms pop-up"));
    EXPECT_FALSE(screen->m_ViewGo->ActiveInHierarchy());
    EXPECT_TRUE(logs.Sink().Contains("Sign-in screen: the automatic player plays as a guest"));
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    EXPECT_FALSE(Engine::Prefs::HasKey("terms"));
    ASSERT_TRUE(Run([&] { return Playing(); }, "start-up"));
    EXPECT_TRUE(logs.Sink().Contains("Terms: the automatic player accepts them"));
    EXPECT_EQ(1, Engine::Prefs::GetInt("terms"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("did not reach the button")) << "pressed through the screen";
    EXPECT_EQ(DV::Startup::GameplaySceneName, Engine::SceneManager::GetActiveScene()->GetName());
    EXPECT_EQ((std::vector<std::string>{kUsersId, "GET configs", "GET player/game-state", "GET player/ad-control", "GET player/extra-feature", "GET player/events", "GET player/daily-offer"}), Lines());
    // The guest is the server's kept player now: the state it answered is the client's.
    const std::string userId = DV::Auth::AuthMediationService::Instance()->UserID();
    EXPECT_FALSE(userId.empty());
    EXPECT_EQ(userId, server->Player().Get().userId);
    EXPECT_EQ(userId, State().UserID.value_or(""));
    EXPECT_FALSE(State().InFTUE);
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
    EXPECT_EQ(7u, server->Requests().size());
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "three moves"));
    // The board lifted the start-up curtain: the touch blocker went too.
    ASSERT_TRUE(TransitionController::IsAlive());
    EXPECT_FALSE(TransitionController::Instance()->CurtainInProgress());
    // The built board presented the moves: the token hopped to the tile the server gave, and the scene's
    // two dice were thrown and have settled.
    using DV::Token::TokenController;
    ASSERT_TRUE(TokenController::IsAlive());
    EXPECT_TRUE(TokenController::animationDone);
    EXPECT_EQ(State().PlayerAtTile, TokenController::Instance()->tokenPlayerTileIndex);
    const Engine::Transform* tokenAt = TokenController::Instance()->GetTokenPosition();
    const Engine::Transform* landing = DV::ViewController::TileController::Instance()->GetTileTransform(State().PlayerAtTile);
    ASSERT_TRUE(tokenAt && landing);
    EXPECT_LT(glm::distance(glm::vec2(tokenAt->GetPosition().x, tokenAt->GetPosition().z), glm::vec2(landing->GetPosition().x, landing->GetPosition().z)), 1.0f)
        << "the token stands on the landing tile";
    auto* dice = Engine::Object::FindObjectOfType<DiceRoller::DieThrower>(true);
    ASSERT_TRUE(dice) << "the gameplay scene has its 3D dice";
    EXPECT_EQ(2, dice->AvailableDiceCount());
    EXPECT_TRUE(dice->canGetInput()) << "the last throw has settled";
    // The world pop-ups follow the taps on the board's tap boxes.
    using DV::ViewController::BoardPopUpsController;
    ASSERT_TRUE(BoardPopUpsController::IsAlive()) << "the gameplay start builds the world pop-ups";
    EXPECT_EQ(&DV::ViewController::TileInfoController::Instance()->OnColliderHit, BoardPopUpsController::Instance()->tapSource);
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(3, automatic->MovesApplied());
    EXPECT_TRUE(Engine::Application::QuitRequested());
    EXPECT_EQ(0, Engine::Application::ExitCode());

    // On the wire: one move per turn, each for the turn the previous answer gave, with the game headers.
    const auto seen = server->Requests();
    ASSERT_EQ(10u, seen.size());
    for (int i = 0; i < 3; ++i) {
        const auto& move = seen[7 + i];
        EXPECT_EQ("GET", move.method);
        EXPECT_EQ(std::string(kBase) + "player/next-move", move.path);
        EXPECT_EQ("currentTurn=" + std::to_string(startTurn + i), move.query);
        EXPECT_TRUE(move.body.empty());
    }
    const std::string token = seen.front().Header(kTokenHeader).value_or("");
    EXPECT_TRUE(token.starts_with("dvs.")) << "a token the identity stand-in signed";
    for (const auto& request : seen) {
        EXPECT_EQ(token, request.Header(kTokenHeader).value_or("")) << Line(request);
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
        landings += e.clip == "ui/audio/sfx/TOKEN_LANDING_REGULAR" || e.clip == "ui/audio/sfx/TOKEN_LANDING_SPECIAL";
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
    // Each paying move's landing sent its coins, or its diamonds, flying to the HUD.
    uint64_t flights = 0;
    int32_t sc = Int(initial.at("currencies").as_object(), "sc"), hc = Int(initial.at("currencies").as_object(), "hc");
    for (const MoveSnapshot& s : snapshots) {
        flights += s.clientHc > hc || s.clientSc > sc;
        sc = s.clientSc;
        hc = s.clientHc;
    }
    ASSERT_TRUE(MasterParticleAttractor::IsAlive());
    EXPECT_GT(flights, 0u);
    EXPECT_EQ(flights, MasterParticleAttractor::Instance()->m_Key);

    EXPECT_TRUE(logs.Sink().ContainsSubstring("Session finished: 3 of 3 moves applied"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    ExpectNoTokenInTheLog();

    // The set-up put the rules' countdown form and content in place.
    EXPECT_EQ("p 01:02:05", PromiseView::FormatTime(3725.0f, "p"));
    EXPECT_TRUE(Engine::Catalogue::HasData("rules/ResourceContainer"));
}

// A new player: the server holds no state (42251), so the tutorial's state is applied with the
// tutorial flag; its steps run after the curtain and offer the dice button, whose moves are answered
// from the steps' scripts without a request; after its last step the next-board request creates the
// player's state on the server; the next move goes to the server.
TEST_F(ClientEndToEnd, NewPlayerPlaysTheTutorialThenGetsAStateCreated) {
    StartServer(/*newPlayer=*/true);
    StartGame({.moves = 6, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return Playing(); }, "start-up"));
    EXPECT_TRUE(State().InFTUE);
    EXPECT_TRUE(DV::Tutorial::FTUEMediationService::Instance()->FTUEStartedJustNow());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Start-up: game state of the tutorial: board ftue_"));
    EXPECT_EQ(DV::Auth::AuthMediationService::Instance()->UserID(), State().UserID.value_or(""));
    DV::Steps::Steps_Interpreter* interpreter = DV::Tutorial::FTUEMediationService::Instance()->m_StepsInterpreter();
    ASSERT_TRUE(interpreter);
    ASSERT_TRUE(Run([&] { return interpreter->isRunning; }, "the tutorial's steps"));
    EXPECT_FALSE(DV::Gestures::Gestures::gesturesEnabled) << "no board gestures while the tutorial runs";
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the moves", 120.0));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(6, automatic->MovesApplied());
    // The ad placements and the extra features are loaded at the gameplay start, in the tutorial too.
    const std::vector<std::string> expected{kUsersId, "GET configs", "GET player/game-state", "GET player/ad-control", "GET player/extra-feature",
                                            "POST player/game-state", "GET player/next-move?currentTurn=0"};
    EXPECT_EQ(expected, Lines()) << "the tutorial's moves were answered without a request";
    EXPECT_FALSE(State().InFTUE);
    const boost::json::object serverState = *server->Player().Get().gameState;
    EXPECT_EQ(Int(serverState, "playerAtTile"), State().PlayerAtTile);
    EXPECT_EQ(Int(serverState, "turn"), State().CurrentTurn);
    EXPECT_EQ(serverState.at("id").as_string().c_str(), State().UserID.value_or(""));
    // The housing upgrade and the task claim were pressed where the pointer showed them.
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses Action, which the tutorial's pointer shows"));
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses ClaimButton, which the tutorial's pointer shows"));
    EXPECT_TRUE(logs.Sink().Contains("Automatic player: presses Collect, which the tutorial's pointer shows"));
    EXPECT_EQ(Int(serverState.at("currencies").as_object(), "sc"), State().CurrencyState->SoftCurrency);
    EXPECT_TRUE(logs.Sink().Contains("##### FTUE END."));
    EXPECT_FALSE(interpreter->isRunning);
    EXPECT_TRUE(DV::Gestures::Gestures::gesturesEnabled);
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    // The snapshot stays, at the step after the last checkpoint, with the state reached there.
    DV::Steps::MockData snapshot;
    ASSERT_TRUE(Engine::Json::Read(Engine::Prefs::GetString("ftue_v7"), snapshot));
    EXPECT_EQ("ftue_end", snapshot.stepID);
    ASSERT_TRUE(snapshot.gameState);
    // The tutorial's last scripted move.
    DV::Model::PlayerNextMoveResponse lastMove;
    const DV::Steps::FTUE_StepContainer& chain = DV::Tutorial::FTUEMediationService::Instance()->StepContainer();
    for (const DV::Steps::FTUE_Step* step = chain.GetStep(DV::Tutorial::FTUEMediationService::Instance()->InitialStepID()); step;
         step = step->nextStepId.empty() ? nullptr : chain.GetStep(step->nextStepId))
        if (step->responseType == "PlayerNextMoveResponse") {
            ASSERT_TRUE(Engine::Json::Read(step->strResponse, lastMove)) << step->stepId;
        }
    EXPECT_EQ(lastMove.turn, snapshot.gameState->turn);
    // With the scripted upgrade and claim applied: the fifth housing at level 2, the first task claimed.
    const boost::json::object saved = boost::json::parse(Engine::Prefs::GetString("ftue_v7")).as_object().at("gameState").as_object();
    EXPECT_EQ(2, Int(saved.at("housing").as_array().at(4).as_object(), "level"));
    EXPECT_EQ(1, Int(saved.at("boardTasks").at("taskLayersProgression").as_array().at(0).as_object(), "taskIndex"));
    ASSERT_TRUE(lastMove.currencies);
    EXPECT_EQ(lastMove.currencies->SoftCurrency, Int(saved.at("currencies").as_object(), "sc"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// The server drops the connection of a move after it went out: the communication dialog opens, nothing
// is applied; its Retry does not send the move again (the server may have played it) but reloads the
// state; the automatic player makes the move again and exactly one move is applied, on both sides.
TEST_F(ClientEndToEnd, DroppedMoveRetriedThroughTheDialog) {
    StartServer();
    const int64_t startTurn = Int(*server->Player().Get().gameState, "turn");
    server->ScriptReply("GET", std::string(kBase) + "player/next-move", Reply::Drop());
    RecordingDialogs dialogs;
    StartGame({.moves = 1, .movePause = 0.5, .dialogs = &dialogs});

    ASSERT_TRUE(Run([&] { return dialogs.open; }, "the dialog"));
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ("Connection problem", dialogs.shown[0].header) << "localised texts, never the keys";
    EXPECT_EQ("Retry", dialogs.shown[0].buttonLabel);
    EXPECT_EQ(0, automatic->MovesApplied());
    EXPECT_EQ(AutomaticPlayer::Phase::Playing, automatic->CurrentPhase());
    EXPECT_EQ(startTurn, State().CurrentTurn);
    EXPECT_EQ(startTurn, Int(*server->Player().Get().gameState, "turn")) << "the dropped move was never played";

    // Nothing happens while the dialog waits for its press.
    player->RunFor(5.0, kFrame);
    EXPECT_EQ(8u, server->Requests().size());
    EXPECT_FALSE(automatic->IsFinished());

    dialogs.Press();
    EXPECT_FALSE(dialogs.open) << "Retry closes the dialog";
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the retried move"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(1, automatic->MovesApplied());
    EXPECT_EQ(1u, dialogs.shown.size());
    const std::string move = "GET player/next-move?currentTurn=" + std::to_string(startTurn);
    EXPECT_EQ((std::vector<std::string>{kUsersId, "GET configs", "GET player/game-state", "GET player/ad-control", "GET player/extra-feature", "GET player/events", "GET player/daily-offer", move, "GET player/game-state", move}),
              Lines());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("no move came back (made obsolete, or its answer was lost); nothing moved; it is made again"));
    EXPECT_EQ(startTurn + 1, State().CurrentTurn);
    EXPECT_EQ(startTurn + 1, Int(*server->Player().Get().gameState, "turn"));
    EXPECT_EQ(Int(*server->Player().Get().gameState, "playerAtTile"), State().PlayerAtTile);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Move 1/1: dice "));
}

// Without a dialog given, the automatic player answers it: the dialog is logged and its button pressed
// after the pause; a fatal outcome's button resets the game in the gameplay scene (the dialog closes,
// the reset chain signs in again by the stored mode and reloads configuration and state), gameplay
// starts again and the automatic player goes on with the moves left, the one cut short first.
TEST_F(ClientEndToEnd, AutomaticPlayerAnswersTheDialogs) {
    StartServer();
    const int64_t startTurn = Int(*server->Player().Get().gameState, "turn");
    const std::string path = std::string(kBase) + "player/next-move";
    server->ScriptReply("GET", path, Reply::Drop());  // move 1; Retry reloads, the move is made again
    int cleans = 0;
    const Engine::EventToken cleansToken = DV::Startup::OnExecuteCleans().Add([&] { ++cleans; });
    StartGame({.moves = 2, .movePause = 0.5, .dialogPause = 2.0});

    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("Message dialog: Connection problem | "); }, "the dialog"));
    // The game's own error dialog is on screen, with the localised texts.
    ASSERT_TRUE(CustomMessageService::IsErrorOpen());
    ErrorPopup* popup = CustomMessageService::Instance()->m_ErrorPopup.Get();
    EXPECT_EQ("Connection problem", popup->textHeader->GetText());
    EXPECT_EQ("Retry", popup->textButtonLabel->GetText());
    const size_t before = server->Requests().size();
    player->RunFor(1.9, kFrame);
    EXPECT_EQ(before, server->Requests().size()) << "pressed only after the pause";
    ASSERT_TRUE(Run([&] { return automatic->MovesApplied() == 1; }, "the retried move"));
    EXPECT_TRUE(logs.Sink().Contains("Message dialog: the automatic player presses its button (1 of 5)"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("the press did not reach the button")) << "pressed through the screen";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    ASSERT_TRUE(Run([&] { return !CustomMessageService::IsErrorOpen(); }, "the dialog closing"));

    // The second move meets an internal error: the fatal dialog, pressed, resets the session.
    server->ScriptReply("GET", path, Reply::Problem(422, 42299, "t", "d"));
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the reset and the last move"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(2, automatic->GameplayStarts()) << "gameplay started again after the reset";
    EXPECT_EQ(1, DV::Startup::ResetManager::Instance()->Started());
    EXPECT_EQ(2, automatic->MovesApplied()) << "the refused move was never applied; it is made again after the reset";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Session finished: 2 of 2 moves applied"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Message dialog: Unexpected error | Something went wrong (error 42299, status 422)"));
    EXPECT_TRUE(logs.Sink().Contains("ResetGame: soft reset 1"));
    EXPECT_EQ(1, cleans) << "the gameplay scene's clean hooks ran once";
    DV::Startup::OnExecuteCleans().Remove(cleansToken);
    EXPECT_FALSE(CustomMessageService::IsErrorOpen());
    EXPECT_EQ(DV::Startup::GameplaySceneName, Engine::SceneManager::GetActiveScene()->GetName());
    const std::string first = "GET player/next-move?currentTurn=" + std::to_string(startTurn);
    const std::string second = "GET player/next-move?currentTurn=" + std::to_string(startTurn + 1);
    EXPECT_EQ((std::vector<std::string>{kUsersId, "GET configs", "GET player/game-state", "GET player/ad-control", "GET player/extra-feature", "GET player/events", "GET player/daily-offer", first, "GET player/game-state", first,
                                        second, kUsersId, "GET configs", "GET player/game-state", second}),
              Lines())
        << "after the reset the sign-in and both loads again, then the refused move once more";
    EXPECT_EQ(startTurn + 2, State().CurrentTurn);
    EXPECT_EQ(startTurn + 2, Int(*server->Player().Get().gameState, "turn"));
}

// The server refuses the sign-in's token and the renewed one too: the renewal's own user-id request
// does not wait behind the renewal, the start-up shows the communication dialog over the curtain, and
// its Retry signs in; the game goes on. Refused at every try, the automatic player presses Retry its
// bounded number of times and the run ends with 3.
TEST_F(ClientEndToEnd, RenewedTokenRefusedTooShowsTheDialogThenRetries) {
    StartServer();
    const std::string usersId = "/tq-auth/v1/users/id";
    for (int i = 0; i < 2; ++i)
        server->ScriptReply("GET", usersId, Reply::Problem(403, 40303, "Forbidden", "the identity token has expired"));
    RecordingDialogs dialogs;
    StartGame({.moves = 1, .movePause = 0.0, .dialogs = &dialogs});
    ASSERT_TRUE(Run([&] { return dialogs.open; }, "the dialog"));
    ASSERT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ("Connection problem", dialogs.shown[0].header);
    EXPECT_EQ(AutomaticPlayer::Phase::SigningIn, automatic->CurrentPhase());
    EXPECT_TRUE(TransitionController::Instance()->CurtainInProgress()) << "over the start-up's curtain";
    EXPECT_EQ((std::vector<std::string>{kUsersId, kUsersId}), Lines()) << "the sign-in's request and the renewal's";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("the server refused the renewed identity token too"));
    player->RunFor(5.0, kFrame);
    EXPECT_EQ(2u, server->Requests().size()) << "nothing more until Retry";

    dialogs.Press();
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the run"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(1, automatic->MovesApplied());
    EXPECT_EQ(1u, dialogs.shown.size());
    EXPECT_EQ((std::vector<std::string>{kUsersId, kUsersId, kUsersId, "GET configs", "GET player/game-state", "GET player/ad-control", "GET player/extra-feature", "GET player/events", "GET player/daily-offer",
                                        "GET player/next-move?currentTurn=" + std::to_string(State().CurrentTurn - 1)}),
              Lines());
    EXPECT_FALSE(DV::Auth::AuthMediationService::Instance()->TVUserId().empty()) << "signed in with the platform id";
    ExpectNoTokenInTheLog();
}

TEST_F(ClientEndToEnd, TokensRefusedAtEveryTryEndTheRunWithThree) {
    StartServer();
    for (int i = 0; i < 12; ++i)
        server->ScriptReply("GET", "/tq-auth/v1/users/id", Reply::Problem(403, 40302, "Forbidden", "not issued here"));
    StartGame({.moves = 1, .movePause = 0.0, .dialogPause = 0.5, .retryLimit = 2});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the run"));
    EXPECT_EQ(3, automatic->ExitCode());
    EXPECT_EQ(0, automatic->GameplayStarts());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Session stopped (exit code 3): gave up after 2 retries while signing in: "));
    // Each try: the request, the renewal's request; three tries, two of them from Retry.
    EXPECT_EQ(std::vector<std::string>(6, kUsersId), Lines());
}

// The repair-all purchase is reported with the price paid, not the one the status refresh after it
// wrote (0 once everything is repaired): the automatic player presses the boss panel's button through
// the screen, and the report's cost is what left the wallet.
TEST_F(ClientEndToEnd, RepairAllIsReportedWithThePricePaid) {
    StartServer();
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& player) {
        boost::json::object& state = *player.gameState;
        state["boardTasks"] = boost::json::object{{"overallProgression", 100.0}, {"taskLayersProgression", boost::json::array()}};
        state["bossStatus"] = "ready";
        for (auto& housing : state["housing"].as_array()) housing.as_object()["status"] = 0;
        for (auto& business : state["businesses"].as_array()) business.as_object()["status"] = 0;
        for (size_t i : {0u, 1u}) state["housing"].as_array()[i].as_object()["status"] = 1;  // broken
    }));
    struct Report : DV::ViewController::IVirtualPurchaseReport {
        void CreateAndSend_VPGameCurrency(const DV::ViewController::VirtualPurchase& purchase) override {
            purchases.push_back(purchase);
            walletThen = GameStateService::Instance()->GameState()->CurrencyState->SoftCurrency;
        }
        std::vector<DV::ViewController::VirtualPurchase> purchases;
        int32_t walletThen = 0;
    } report;
    DV::ViewController::SetVirtualPurchaseReport(&report);
    StartGame({.moves = 1, .movePause = 1000.0, .choicePause = 2.0});
    ASSERT_TRUE(Run([&] { return Playing(); }, "start-up"));
    const int32_t wallet = State().CurrencyState->SoftCurrency;
    const int32_t price = DV::ServerMediation::FormulaService::GetRepairAllCost();
    ASSERT_GT(price, 0);
    ASSERT_LE(price, wallet);
    ASSERT_TRUE(Run([&] { return !report.purchases.empty(); }, "the repair of all"));
    DV::ViewController::SetVirtualPurchaseReport(nullptr);
    EXPECT_TRUE(logs.Sink().Contains("Boss panel: the automatic player repairs every building"));
    EXPECT_EQ("POST player/repair-all", Lines().back());
    ASSERT_EQ(1u, report.purchases.size());
    const auto& purchase = report.purchases[0];
    EXPECT_EQ("VPURCHASE_ACTION_ID_REPAIR_ALL", purchase.action);
    EXPECT_EQ("sc", purchase.costCurrency);
    EXPECT_EQ(price, purchase.cost);
    EXPECT_EQ(wallet - price, report.walletThen) << "the price reported is the price paid";
    EXPECT_EQ("VPURCHASE_OTHERS_ALLBUILDINGS", purchase.credit);
    EXPECT_EQ(2, purchase.creditAmount);
    auto* panel = DV::ViewController::BoardCompletedController::Instance()->m_BossFightUI.Get();
    ASSERT_TRUE(panel);
    EXPECT_EQ(0, panel->totalCost) << "the refresh after the repair found nothing left to repair";
}

// The title picker of the running client marks the focused keyword of every column, also when the
// saved title is the column's first keyword or not in the column at all (the column does not move).
TEST_F(ClientEndToEnd, TitlePickerMarksTheSavedKeywordOfEveryColumn) {
    StartServer();
    ASSERT_TRUE(server->Player().Modify([](DevServer::PlayState& player) {
        boost::json::object& profile = (*player.gameState)["profile"].as_object();
        profile["title1"] = "Title1_01";    // the first of its column
        profile["title2"] = "Title2_05";    // further down
        profile["title3"] = "title_docks";  // not in its column
    }));
    StartGame({.moves = 1, .movePause = 1000.0});
    ASSERT_TRUE(Run([&] { return Playing() && !TransitionController::Instance()->CurtainInProgress(); }, "start-up"));
    auto* profile = Engine::Object::FindObjectOfType<DV::Startup::ProfileUI>(true);
    ASSERT_TRUE(profile && profile->btnPlayerProfile);
    ASSERT_TRUE(Engine::UITest::Click(profile->btnPlayerProfile.Get()).ReachedTarget());
    DV::Startup::PopUpProfile* popUp = profile->popUpProfile.Get();
    ASSERT_TRUE(Run([&] { return popUp->CanBeClosed(); }, "the profile pop-up"));
    ASSERT_TRUE(Engine::UITest::Click(popUp->btnEditUsername.Get()).ReachedTarget());
    auto* titles = dynamic_cast<DV::Startup::PopUpUsernameSelect*>(profile->popUpUsernameSelect.Get());
    ASSERT_TRUE(titles);
    ASSERT_TRUE(Run([&] { return titles->CanBeClosed(); }, "the title picker"));
    player->RunFor(2.0, kFrame);  // centred on the saved titles and snapped

    struct Column {
        const char* name;
        const std::vector<Engine::Ref<DV::Startup::TitleSelectable>>& items;
        size_t marked;
        std::string key;
    } columns[] = {{"first keyword", titles->comps_A, 0, "Title1_01"},
                   {"fifth keyword", titles->comps_B, 4, "Title2_05"},
                   {"not in the column", titles->comps_C, 0, "title_docks"}};
    for (const Column& column : columns) {
        SCOPED_TRACE(column.name);
        ASSERT_GT(column.items.size(), column.marked);
        std::vector<size_t> focused;
        for (size_t i = 0; i < column.items.size(); ++i)
            if (column.items[i] && column.items[i]->IsFocused()) focused.push_back(i);
        EXPECT_EQ(std::vector<size_t>{column.marked}, focused);
        EXPECT_TRUE(column.items[column.marked]->imgFocused->ActiveSelf());
        EXPECT_FALSE(column.items[column.marked]->imgUnfocused->ActiveSelf());
    }
    EXPECT_EQ(columns[0].key, titles->keyT1);
    EXPECT_EQ(columns[1].key, titles->keyT2);
    EXPECT_EQ(columns[2].key, titles->keyT3) << "the saved title stands until the column moves";
}

// In the running client, pop-up turns end and superseded curtains lift: the settings pop-up, opened
// through the board's queue and opened again with skip-queue while open, ends its turn when closed, so
// the next one shows; a held loading curtain superseded by a battle-style transition lifts, and no
// curtain is left over the board.
TEST_F(ClientEndToEnd, PopUpTurnsEndAndSupersededCurtainsLiftInTheRunningClient) {
    StartServer();
    StartGame({.moves = 1, .movePause = 1000.0});
    auto* transitions = TransitionController::Instance();
    ASSERT_TRUE(Run([&] { return Playing() && !transitions->CurtainInProgress(); }, "start-up"));
    auto* queue = ContextQueueService::Instance();
    auto* settings = Engine::Object::FindObjectOfType<DV::Startup::SettingsUI>(true);
    ASSERT_TRUE(settings && settings->popUpSettings);
    DV::Startup::PopUpSettings* popUp = settings->popUpSettings.Get();

    settings->OpenSettings();
    ASSERT_TRUE(Run([&] { return popUp->CanBeClosed(); }, "the settings pop-up"));
    EXPECT_TRUE(queue->IsBusy(GameContext::board)) << "its turn of the board's queue";
    popUp->SkipQueueInNextOpen();
    settings->OpenSettings();
    player->RunFor(0.5, kFrame);
    EXPECT_TRUE(popUp->CanBeClosed()) << "stays open as it was";
    ASSERT_TRUE(Engine::UITest::Click(popUp->btnClose.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return popUp->IsClosed() && !queue->IsBusy(GameContext::board); }, "the turn's end", 5.0));
    settings->OpenSettings();
    ASSERT_TRUE(Run([&] { return popUp->CanBeClosed(); }, "the settings pop-up again"));
    ASSERT_TRUE(Engine::UITest::Click(popUp->btnClose.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return popUp->IsClosed() && !queue->IsBusy(GameContext::board); }, "the second turn's end", 5.0));

    transitions->GameContextTransition(GameContext::board, TransitionStyle::Loading, {}, [] { return false; });
    ASSERT_TRUE(Run([&] { return transitions->CurtainFull(); }, "the loading curtain"));
    TransitionCurtain* loading = transitions->CurrentTransition();
    transitions->GameContextTransition(GameContext::board, TransitionStyle::Battle);
    ASSERT_NE(loading, transitions->CurrentTransition()) << "the battle style has its own curtain";
    ASSERT_TRUE(Run([&] { return !transitions->CurtainInProgress() && loading->CompletelyGone(); }, "both curtains lifting"));
    for (const auto& curtain : transitions->m_Transitions) {
        if (!curtain) continue;
        EXPECT_TRUE(curtain->CompletelyGone()) << TransitionStyleName(curtain->Style());
    }
    EXPECT_EQ(GameContext::board, transitions->CurrentGameContext());
}

}  // namespace

namespace {

// Start-up that cannot go on ends the run with 1 and says why: here the player's state names a board
// the configuration package does not hold. Gameplay never starts and nothing is played. (An unreadable
// package never reaches the chain: the facade settles it as an internal error, whose dialog resets.)
TEST_F(ClientEndToEnd, BoardMissingFromThePackageEndsWithStartUpFailure) {
    StartServer();
    std::string state = CoreTestSupport::ReadFixture("gamestate.json");
    const size_t board = state.find("\"boardId\": \"board_04\"");
    ASSERT_NE(std::string::npos, board);
    state.replace(board, 21, "\"boardId\": \"board_99\"");
    server->ScriptReply("GET", std::string(kBase) + "player/game-state", Reply::Json(200, state));
    StartGame({.moves = 1, .movePause = 0.0});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the start-up failure"));
    EXPECT_EQ(1, automatic->ExitCode());
    EXPECT_EQ(1, Engine::Application::ExitCode());
    EXPECT_TRUE(logs.Sink().Contains(
        "Session stopped (exit code 1): the player's board \"board_99\" is not in the configuration package"));
    EXPECT_EQ(0, automatic->GameplayStarts());
    EXPECT_EQ((std::vector<std::string>{kUsersId, "GET configs", "GET player/game-state"}), Lines());
}

}  // namespace

namespace {

// A guest sign-in that fails shows the sign-in error dialog; the automatic player closes it, the
// sign-in screen comes back with its buttons live, the guest is chosen again and the game goes on.
TEST_F(ClientEndToEnd, FailedGuestSignInIsChosenAgainFromTheScreen) {
    StartServer();
    auto* identity = dynamic_cast<Engine::Identity::IdentityStandIn*>(&Engine::Identity::DefaultInstance());
    ASSERT_TRUE(identity);
    identity->FailNext(Engine::Identity::IdentityStandIn::Operation::SignInAnonymously,
                       {Engine::Identity::SdkError::Other("the identity service is away")});
    StartGame({.moves = 1, .movePause = 0.0, .dialogPause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the run"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(1, automatic->MovesApplied());
    size_t guestPresses = 0;
    for (const auto& entry : logs.Sink().Entries())
        guestPresses += entry.message == "Sign-in screen: the automatic player plays as a guest";
    EXPECT_EQ(2u, guestPresses);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Message dialog: Sign-in failed | "));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Message dialog: the automatic player presses its button (1 of 5)"));
    EXPECT_EQ((std::vector<std::string>{kUsersId, "GET configs", "GET player/game-state", "GET player/ad-control", "GET player/extra-feature", "GET player/events", "GET player/daily-offer",
                                        "GET player/next-move?currentTurn=" + std::to_string(State().CurrentTurn - 1)}),
              Lines())
        << "the failed sign-in asked the server nothing";
}

}  // namespace

// The reward reveal and the new-capo window in the whole client: a new player's game builds both;
// a gacha pack of the server's configuration is revealed and reclaimed through the screen, and one
// of the capos the server gave the player is presented on both pages with the menu locked; neither
// sends a request.
TEST_F(ClientEndToEnd, ServerPackRevealedAndAnOwnedCapoPresented) {
    using DV::ViewController::CapoUnlockController;
    using DV::ViewController::MenuController;
    using DV::ViewController::ObtainRewardsController;
    StartServer(/*newPlayer=*/true);
    StartGame({.moves = 6, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the tutorial and the moves", 120.0));
    ASSERT_TRUE(ObtainRewardsController::IsAlive()) << "the gameplay start builds the reveal";
    ASSERT_TRUE(CapoUnlockController::IsAlive()) << "and the new-capo window";
    ObtainRewardsController* reveal = ObtainRewardsController::Instance();
    CapoUnlockController* capos = CapoUnlockController::Instance();
    auto* popup = reveal->obtainRewardsUI->rewardsPubGacha.Get();
    const size_t requests = server->Requests().size();

    // The server's second gacha pack: a capo's shards, coins and diamonds.
    const auto& packs = ConfigMediationService::Instance()->GachaPackConfig();
    ASSERT_TRUE(packs && packs->size() > 1);
    const auto& pack = *(*packs)[1];
    reveal->debug_GachaIDX = 1;
    reveal->DEBUG_SHOWGACHAPACK();
    ASSERT_TRUE(Run([&] { return popup->btnReclaim->GetGameObject()->ActiveInHierarchy(); }, "the cells"));
    size_t shown = 0;
    for (Engine::Transform* cell : popup->rewardsContainer->Children()) shown += cell->GetGameObject()->ActiveSelf();
    EXPECT_EQ(pack.Rewards->size(), shown);
    EXPECT_EQ("ui/rewards/goldClosed", popup->briefCaseIconClosed->GetSprite()->name) << pack.ID.value_or("");
    EXPECT_TRUE(Engine::UITest::Click(popup->btnReclaim.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return !reveal->DisplayingRewardShard(); }, "the reveal closes"));

    // One of the player's capos, presented again.
    ASSERT_TRUE(State().CapoStates && State().CapoStates->size() >= 2);
    const DV::Model::CapoState owned = *(*State().CapoStates)[1];
    capos->ShowSpecificCapoUnlock(owned.CapoID.value_or(""));
    ASSERT_TRUE(capos->newCapo);
    auto* window = capos->capoUnlockUI.Get();
    ASSERT_TRUE(Run([&] { return window->CanBeClosed() && !window->IsClosed(); }, "the capo window"));
    const auto config = ConfigMediationService::Instance()->GetCapoConfig(owned.CapoID);
    ASSERT_TRUE(config);
    EXPECT_EQ("CAPO FIGHTER 02", window->txtCapoName->GetText()) << *config->CapoName;
    EXPECT_EQ("Rare", window->txtRarity->GetText());
    Engine::Button* firstMenuButton = MenuController::Instance()->menuButtonLinks[0].menuButton->button.Get();
    EXPECT_FALSE(firstMenuButton->GetInteractable());
    auto* phrase = window->capoUnlockUI_CapoPhrase.Get();
    auto* stats = window->capoUnlockUI_CapoStats.Get();
    // The capos' fetcher of the set-up delivered the owned capo's picture, fetched at the board load.
    EXPECT_EQ("capos/" + owned.CapoID.value_or("") + "/fullbody", phrase->capoKeyshot->GetSprite()->name);
    ASSERT_TRUE(DV::Capos::CapoFetchController::IsAlive());
    EXPECT_TRUE(DV::Capos::CapoFetchController::Instance()->GetFetchedCapoPrefab(owned.CapoID.value_or("")));
    EXPECT_TRUE(Engine::UITest::Click(phrase->btnPassToCapoStats.Get()).ReachedTarget());
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxAttack(config.get(), owned.Level)),
              stats->txtCapoDamage->GetText());
    EXPECT_TRUE(Engine::UITest::Click(stats->btnContinue.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return capos->done && window->IsClosed(); }, "the presentation ends"));
    EXPECT_TRUE(firstMenuButton->GetInteractable());
    EXPECT_EQ(requests, server->Requests().size()) << "neither the reveal nor the presentation talks to the server";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("ButtonProtectorController: ")) << "no double protection on the way";
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// The capos through the client's own set-up: after its move the automatic player opens the
// collection from the menu's capos button (owned portraits, then the locked ones), opens the
// affordable capo_01 from its portrait, upgrades it with the upgrade button (one PUT, the server's
// shards and wallet taken, the weapon skill unlocking at level 3 shows its information, closed with
// its button), closes the pop-up and goes back to the board; no button stays locked.
TEST_F(ClientEndToEnd, TheAutomaticPlayerUpgradesAnAffordableCapoThroughTheCollection) {
    using DV::Capos::CapoCollectionController;
    using DV::Capos::CapoManagementController;
    StartServer(false, "gamestate_capos.json");
    StartGame({.moves = 1, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the move and the capos"));
    EXPECT_EQ(0, automatic->ExitCode());
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "PUT player/upgrade-capo")) << "one upgrade request";
    const auto capo = State().GetCapoState("capo_01");
    ASSERT_TRUE(capo);
    EXPECT_EQ(3, capo->Level);
    EXPECT_EQ(30, capo->Shards) << "40 less the 10 shards of level 3";
    const boost::json::object serverState = *server->Player().Get().gameState;
    for (const auto& entry : serverState.at("capos").as_array()) {
        if (entry.as_object().at("id").as_string() == "capo_01") {
            EXPECT_EQ(3, Int(entry.as_object(), "level"));
        }
    }
    EXPECT_EQ(Int(serverState.at("currencies").as_object(), "sc"), State().CurrencyState->SoftCurrency);
    ASSERT_TRUE(CapoCollectionController::IsAlive());
    auto* window = CapoCollectionController::Instance()->capoCollectionUI.Get();
    EXPECT_EQ(30u, window->capoIcons.size());
    EXPECT_TRUE(window->IsClosed()) << "back on the board";
    EXPECT_TRUE(CapoManagementController::Instance()->capoManagementUI->IsClosed());
    EXPECT_TRUE(CapoManagementController::Instance()->capoManagementUI->popUpSkillInfo->IsClosed());
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: capo capo_01 upgraded to level 3"));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("ButtonProtectorController: ")) << "no double protection on the way";
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}

// A dropped upgrade: the communication dialog opens with input blocked, and level, shards and
// wallet stay as they were on both sides. The request was sent, so Retry does not send it again: it
// reloads the state (the server never applied it), the input is released and the run goes on to its end.
TEST_F(ClientEndToEnd, ADroppedUpgradeBlocksInputUntilItsRetryReloadsTheState) {
    StartServer(false, "gamestate_capos.json");
    server->ScriptReply("PUT", std::string(kBase) + "player/upgrade-capo", Reply::Drop());
    RecordingDialogs dialogs;
    StartGame({.moves = 1, .movePause = 0.5, .dialogs = &dialogs});
    ASSERT_TRUE(Run([&] { return dialogs.open; }, "the dialog"));
    const int64_t sc = State().CurrencyState->SoftCurrency;
    auto* blocker = DV::ViewController::ButtonProtectorController::Instance();
    EXPECT_TRUE(blocker->isProtecting()) << "input stays blocked while the upgrade is open";
    player->RunFor(3.0, kFrame);
    EXPECT_EQ(2, State().GetCapoState("capo_01")->Level);
    EXPECT_EQ(40, State().GetCapoState("capo_01")->Shards);
    EXPECT_EQ(sc, State().CurrencyState->SoftCurrency);
    const boost::json::object kept = *server->Player().Get().gameState;
    for (const auto& entry : kept.at("capos").as_array()) {
        if (entry.as_object().at("id").as_string() == "capo_01") {
            EXPECT_EQ(2, Int(entry.as_object(), "level")) << "the dropped upgrade never reached the rules";
        }
    }
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the reload and the end"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_EQ(2, State().GetCapoState("capo_01")->Level) << "the server's level";
    EXPECT_EQ(40, State().GetCapoState("capo_01")->Shards);
    EXPECT_FALSE(blocker->isProtecting());
    EXPECT_EQ(1u, dialogs.shown.size());
    const std::vector<std::string> lines = Lines();
    const auto upgrade = std::find(lines.begin(), lines.end(), "PUT player/upgrade-capo");
    ASSERT_NE(lines.end(), upgrade);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "PUT player/upgrade-capo")) << "not sent again";
    ASSERT_NE(lines.end(), upgrade + 1);
    EXPECT_EQ("GET player/game-state", *(upgrade + 1)) << "Retry reloads the state";
}

// The revive extra feature from the detail pop-up opened from a battle's arena: capo_02 has no
// energy, so the revive button shows; its press pays the feature (soft currency) and the server's
// energy fills the capo to its cap, with the input released.
TEST_F(ClientEndToEnd, AReviveFromTheDetailPopUpFillsTheCaposEnergy) {
    using DV::Capos::CapoManagementController;
    StartServer(false, "gamestate_capos.json");
    StartGame({.moves = 1, .movePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the move and the capos"));
    bool loaded = false;
    DV::ServerMediation::ExtraFeatureService::Instance()->LoadExtraFeatureList([&] { loaded = true; });
    ASSERT_TRUE(Run([&] { return loaded; }, "the extra features"));
    auto* detail = CapoManagementController::Instance();
    detail->InjectDataFromArena("capo_02", false);
    auto* popup = detail->capoManagementUI.Get();
    ASSERT_TRUE(Run([&] { return popup->CanBeClosed() && !popup->IsClosed(); }, "the pop-up"));
    auto* restore = popup->panelRestoreCapo->btnRestore.Get();
    ASSERT_TRUE(restore->GetGameObject()->ActiveInHierarchy()) << "no energy: the revive button";
    ASSERT_TRUE(restore->IsBntEnable());
    const int64_t sc = State().CurrencyState->SoftCurrency;
    EXPECT_TRUE(Engine::UITest::Click(restore->button.Get()).ReachedTarget());
    EXPECT_TRUE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    ASSERT_TRUE(Run([&] { return State().GetCapoState("capo_02")->Energy == 4; }, "the revive"));
    EXPECT_EQ(sc - 30, State().CurrencyState->SoftCurrency);
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "POST player/extra-feature/revive-capo"));
    EXPECT_EQ(4, popup->moduleEnergy->curEnergy) << "the energy panel follows";
    EXPECT_FALSE(restore->GetGameObject()->ActiveInHierarchy()) << "energy again: the button goes";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("ButtonProtectorController: ")) << "one protection per press";
}

// The gameplay scene at rest, the automatic player waiting for its move and the curtain gone: nothing
// on the board asks for the next frame, so the frame loop sleeps until the next timer or input.
TEST_F(ClientEndToEnd, TheGameplaySceneAtRestLetsTheFrameLoopSleep) {
    StartServer();
    StartGame({.moves = 1, .movePause = 600.0});
    ASSERT_TRUE(Run([&] { return Playing(); }, "start-up"));
    ASSERT_TRUE(Run([&] { return TransitionController::IsAlive() && !TransitionController::Instance()->CurtainInProgress(); },
                    "the start-up curtain lifted"));
    player->RunFor(5.0, kFrame);  // the dice panel's presentation and the board camera settle
    const std::optional<double> due = player->IdleTimeUntilDue();
    EXPECT_TRUE(!due || *due > 0.0) << "a component, routine or due source of the board asks for every frame";
    EXPECT_FALSE(automatic->IsFinished()) << "the move is still to come";
}
