// The developer widgets and sign-in tools through the client's own set-up, headless, against the
// stand-in server on loopback: the fixed-user sign-in (development only), the state wipe and the
// log-out, the statistics panel, the time-scale buttons across a board reload, and the automatic
// clicker playing the real gameplay scene for thousands of frames.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/Time.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/board/reset/BoardReset.h"
#include "src/debug/cheats/DeveloperCommands.h"
#include "src/debug/admin/ServiceKeyContainer.h"
#include "src/debug/previews/BoardVisuals_Camera.h"
#include "src/debug/signin/ResetTools.h"
#include "src/debug/previews/PreviewTools.h"
#include "src/debug/stats/RenderStats.h"
#include "src/debug/widgets/TestClicker.h"
#include "src/debug/wiring/DebugWiring.h"
#include "src/startup/coordinators/IntroCoodinator.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/dialogs/ErrorPopup.h"
#include "platform/sdk/identity/IdentityAuth.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using ClientSetupTesting::kFrame;
using DV::DevDebug::DeveloperCommands;
using DV::DevDebug::TestClicker;
using DV::ServerMediation::GameStateService;
using DV::Startup::IntroCoodinator;

// Made up for these tests.
constexpr const char* kKey = "Ht4nW8qZc2Lx6Vb1Rm9Kp3Sd7Fg5Ja";
constexpr const char* kApiKey = "fixed-user-api-key-of-the-test";
constexpr const char* kProject = "fixed-user-project-of-the-test";
constexpr const char* kFixedUser = "dev-fixed-user-42";
constexpr const char* kTokenPath = "/auth-client/v1/users/actions/get-id-tokens";

class DevToolsPaths : public ClientSetupTest {
protected:
    // `fixedUser`: the settings name the fixed user (with `apiKey`).
    void Start(const char* env, bool fixedUser, const char* apiKey = kApiKey, bool waitForBoard = true) {
        char pattern[] = "/tmp/dv-devtools-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        keyDir = pattern;
        adminKeyFile = keyDir + "/admin.key";
        std::ofstream(adminKeyFile) << "serviceKey=" << kKey << "\napiKey=" << kApiKey << "\nprojectId=" << kProject << "\n";
        ::chmod(adminKeyFile.c_str(), 0600);
        environment = env;
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
        if (fixedUser && std::string_view(env) == "dev") {
            // The server knows the fixed user's account: the start-up goes on with its state.
            std::string why;
            ASSERT_TRUE(server->Player().Transact(
                [](DevServer::PlayState& kept) {
                    kept.userId = kFixedUser;
                    if (kept.gameState) (*kept.gameState)["id"] = kFixedUser;
                    return true;
                },
                &why))
                << why;
        }
        ClientOptions options;
        options.adminKeyFile = adminKeyFile;
        std::string error;
        ASSERT_TRUE(ClientSetup::InstallDeveloperKeys(options, &error)) << error;
        if (fixedUser) {
            IntroCoodinator::DeclareSettings();
            Engine::Settings::Override(std::string(IntroCoodinator::SETTING_FixedUserId), kFixedUser);
            Engine::Settings::Override(std::string(IntroCoodinator::SETTING_FixedUserApiKey), apiKey);
            Engine::Settings::Override(std::string(IntroCoodinator::SETTING_FixedUserProjectId), kProject);
        }
        StartGame({.moves = 1, .movePause = 1e6});
        if (waitForBoard) {
            ASSERT_NO_FATAL_FAILURE(WaitForBoard());
        }
    }
    void WaitForBoard() {
        ASSERT_TRUE(Run([] { return DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading &&
                                    GameStateService::Instance()->IsReady() && Engine::EventSystem::current() != nullptr; },
                        "the board"));
        player->RunFor(0.5, kFrame);
    }
    void TearDown() override {
        Engine::Time::SetTimeScale(1.0f);
        ClientSetupTest::TearDown();
        std::error_code ignored;
        if (!keyDir.empty()) std::filesystem::remove_all(keyDir, ignored);
    }
    size_t RequestsTo(std::string_view path) const {
        size_t n = 0;
        for (const auto& r : server->Requests()) n += r.path == path;
        return n;
    }
    static std::string SignedInUser() { return DV::Auth::AuthMediationService::Instance()->UserID(); }
    static ErrorPopup* Error() { return CustomMessageService::Instance()->m_ErrorPopup.Get(); }

    std::string keyDir;
};

// Path 12: the guest choice goes token call → identity → platform user id, and the start-up goes on
// with that player; nothing is logged of the key or the token.
TEST_F(DevToolsPaths, TheGuestChoiceSignsInAsTheFixedUserInDevelopment) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", true));
    EXPECT_EQ(kFixedUser, SignedInUser());
    EXPECT_EQ(kFixedUser, server->Player().Get().userId);
    // The player's own state, not the tutorial's.
    EXPECT_FALSE(State().InFTUE);
    EXPECT_FALSE(logs.Sink().ContainsSubstring("##### STEP: ftue_start"));
    const auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(kTokenPath, requests.front().path);  // before any game request
    EXPECT_EQ(1u, RequestsTo(kTokenPath));
    for (const auto& entry : logs.Sink().Entries()) {
        EXPECT_EQ(std::string::npos, entry.message.find(kApiKey)) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find(kKey)) << entry.message;
    }
}

TEST_F(DevToolsPaths, InProductionTheSameSettingsGiveAnOrdinaryGuest) {
    ASSERT_NO_FATAL_FAILURE(Start("prod", true));
    EXPECT_EQ(0u, RequestsTo(kTokenPath));
    EXPECT_NE(kFixedUser, SignedInUser());
    EXPECT_FALSE(SignedInUser().empty());
    EXPECT_EQ(SignedInUser(), server->Player().Get().userId);
}

// A refused token call hands back an empty token: the sign-in screen shows again (the automatic player
// then chooses again), never a curtain that stays.
TEST_F(DevToolsPaths, AFailedTokenCallBringsTheSignInScreenBack) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", true, "a-wrong-api-key", false));
    ASSERT_TRUE(Run([this] { return RequestsTo(kTokenPath) >= 2; }, "a second sign-in choice"));
    EXPECT_TRUE(logs.Sink().Contains("SetFixedCredentials: no game user token for the fixed user"));
    EXPECT_TRUE(SignedInUser().empty());
    EXPECT_FALSE(GameStateService::Instance()->IsReady());
}

// "Wipe GameState" → its dialog → "Close" quits; the server holds no state for the player any more, so
// the next start begins the tutorial.
TEST_F(DevToolsPaths, WipeGameStateAsksForARestartAndDeletesTheState) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", false));
    const std::string user = SignedInUser();
    ASSERT_TRUE(server->Player().Get().gameState.has_value());
    ASSERT_TRUE(DeveloperCommands::Run("Wipe GameState"));
    ASSERT_TRUE(Run([] { return CustomMessageService::IsErrorOpen(); }, "the wipe's dialog"));
    EXPECT_FALSE(server->Player().Get().gameState.has_value());
    EXPECT_EQ("Game State Deleted", Error()->textHeader->GetText());
    EXPECT_EQ(user + " \n Please restart the app!.", Error()->textDetails->GetText());
    EXPECT_EQ("Close", Error()->textButtonLabel->GetText());
    EXPECT_FALSE(Engine::Application::QuitRequested());
    player->RunFor(1.0, kFrame);
    EXPECT_TRUE(Engine::UITest::Click(Error()->button.Get()).ReachedTarget());
    player->RunFor(0.2, kFrame);
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

TEST_F(DevToolsPaths, LogOutSignsOutAndAsksForARestart) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", false));
    ASSERT_TRUE(DeveloperCommands::Run("Log Out"));
    ASSERT_TRUE(Run([] { return CustomMessageService::IsErrorOpen(); }, "the log-out dialog"));
    EXPECT_EQ("Auth Logged out", Error()->textHeader->GetText());
    EXPECT_EQ("\n Please restart the app!.", Error()->textDetails->GetText());
    EXPECT_EQ(nullptr, Engine::Identity::DefaultInstance().CurrentUser());
    player->RunFor(1.0, kFrame);
    EXPECT_TRUE(Engine::UITest::Click(Error()->button.Get()).ReachedTarget());
    player->RunFor(0.2, kFrame);
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

// The panel where content places it: "X" shows the figures, rebuilt every 20th frame.
TEST_F(DevToolsPaths, TheStatisticsPanelShowsOnTheOverlay) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", false));
    auto* gui = DV::DebugWiring::HeadlessGui();
    ASSERT_NE(nullptr, gui);
    const auto* x = gui->Find("X");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ((DV::DevDebug::GuiRect{10, 400, 40, 40}), x->rect);
    gui->Press("X");
    player->RunFor(0.5, kFrame);
    const DV::DevDebug::RecordingDebugGui::Element* text = nullptr;
    for (const auto& e : gui->Drawn())
        if (e.kind == DV::DevDebug::RecordingDebugGui::Kind::TextArea && !e.text.empty()) text = &e;
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(0u, text->text.find("-------- Rendering ------\nSet Passes: "));
    EXPECT_NE(std::string::npos, text->text.find("\nGC Memory: "));
    EXPECT_NE(std::string::npos, text->text.find("\nFPS: 64\n"));
}

// The buttons where content places them; a board reload keeps the chosen scale.
TEST_F(DevToolsPaths, TheTimeScaleButtonsSurviveABoardReload) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", false));
    ASSERT_TRUE(Engine::UITest::Click("Button Fast").ReachedTarget());
    EXPECT_FLOAT_EQ(4.0f, Engine::Time::TimeScale());
    DV::Pipeline::BoardReset::Instance()->LoadBoard(false);
    ASSERT_TRUE(Run([] { return DV::Pipeline::BoardReset::Instance()->busyLoading; }, "the reload's start"));
    ASSERT_NO_FATAL_FAILURE(WaitForBoard());
    EXPECT_FLOAT_EQ(4.0f, Engine::Time::TimeScale());
    ASSERT_TRUE(Engine::UITest::Click("Button Slow").ReachedTarget());
    EXPECT_FLOAT_EQ(0.025f, Engine::Time::TimeScale());
    ASSERT_TRUE(Engine::UITest::Click("Button Norm").ReachedTarget());
    EXPECT_FLOAT_EQ(1.0f, Engine::Time::TimeScale());
}

// Path 13: the clicker plays the real gameplay scene, switched on from its toggle, for some thousands
// of frames.
TEST_F(DevToolsPaths, TheClickerPlaysTheGameplayScene) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", false));
    ASSERT_NE(nullptr, TestClicker::Instance());
    TestClicker* clicker = TestClicker::Instance();
    // Authored entries too: the store's and the settings' openers would keep a window over the dice panel.
    for (const char* name : {"AddSc", "AddHc", "Store", "Button"}) clicker->whiteList.emplace_back(name);
    ASSERT_TRUE(DeveloperCommands::Run("FetchButtons"));
    EXPECT_GT(clicker->buttons.size(), 10u);
    ASSERT_TRUE(Engine::UITest::Click("Clicker").ReachedTarget());
    ASSERT_TRUE(clicker->run);
    using DV::ViewController::ButtonProtectorController;
    auto blocked = [] { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); };
    int blockedFrames = 0;
    server->ClearRequests();
    for (int frame = 0; frame < 4000; ++frame) {
        TestClicker* live = TestClicker::Instance();
        const bool before = blocked();
        const int presses = live ? live->Presses() : 0;
        player->StepFrames(1, kFrame);
        if (before && blocked() && live == TestClicker::Instance() && live) {
            ++blockedFrames;
            EXPECT_EQ(presses, live->Presses()) << "a press while the blocker was up, frame " << frame;
        }
        if (Engine::Application::QuitRequested()) break;
    }
    EXPECT_FALSE(Engine::Application::QuitRequested());
    ASSERT_NE(nullptr, TestClicker::Instance());
    EXPECT_GT(TestClicker::Instance()->Presses(), 40);
    TestClicker::Instance()->Run(false);
    EXPECT_TRUE(Run([&] { return !blocked(); }, "the input free again", 30));
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Two consecutive protections"));
    for (const char* name : {"Button Slow", "Button Norm", "Button Fast", "Btn_GoToNextBoardUI"})
        EXPECT_FALSE(logs.Sink().Contains(std::string("[TestClicker] pressed ") + name)) << name;
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[TestClicker] pressed "));
    // It played: moves and other game calls went to the server, each behind the blocker.
    std::map<std::string, int> pressed;
    for (const auto& entry : logs.Sink().Entries())
        if (entry.message.starts_with("[TestClicker] pressed ")) ++pressed[entry.message.substr(22)];
    EXPECT_GT(pressed["Roll"], 5);  // the dice panel's button: moves went to the server
    EXPECT_GT(server->RequestCount(), 0u);
    EXPECT_GT(blockedFrames, 0);
}

// A production run places none of the widgets, draws nothing and signs in no fixed user; the commands
// send nothing.
TEST_F(DevToolsPaths, AProductionRunHasNoneOfTheTools) {
    ASSERT_NO_FATAL_FAILURE(Start("prod", true));
    EXPECT_EQ(nullptr, TestClicker::Instance());
    EXPECT_TRUE(Engine::Object::FindObjectsOfType<DV::DevDebug::RenderStats>(true).empty());
    EXPECT_TRUE(DV::DebugWiring::HeadlessGui()->Drawn().empty());
    server->ClearRequests();
    for (const char* command : {"Wipe GameState", "Log Out", "ResetGameee"}) DeveloperCommands::Run(command);
    player->RunFor(2.0, kFrame);
    EXPECT_EQ(0u, server->RequestCount());
    EXPECT_FALSE(CustomMessageService::IsErrorOpen());
    EXPECT_FALSE(SignedInUser().empty());
    EXPECT_TRUE(server->Player().Get().gameState.has_value());
}

}  // namespace

namespace {

// The preview scene from the commands panel of a development run: its free camera, light watcher and
// effects stepper work there; in production the command opens nothing.
TEST_F(DevToolsPaths, TheBoardPreviewsOpenFromTheCommands) {
    ASSERT_NO_FATAL_FAILURE(Start("dev", false));
    ASSERT_TRUE(DeveloperCommands::Run("Open board previews"));
    ASSERT_TRUE(Run([] { return Engine::Object::FindObjectOfType<DV::DevDebug::BoardVisuals_Camera>() != nullptr; }, "the previews"));
    player->RunFor(1.0, kFrame);
    auto* camera = Engine::Object::FindObjectOfType<DV::DevDebug::BoardVisuals_Camera>();
    EXPECT_FALSE(camera->firstExec);
    EXPECT_NE(nullptr, Engine::Object::FindObjectOfType<DV::DevDebug::BoardVisuals_DirLight>());
    auto* hidden = Engine::UITest::Find("Hidden");
    EXPECT_EQ(nullptr, hidden);  // DisableInBuild: found only among active objects, and it is not
    ASSERT_TRUE(DeveloperCommands::Run("StartPlay"));
    auto* vfx = Engine::Object::FindObjectOfType<DV::DevDebug::Tool_VFXTest>();
    ASSERT_NE(nullptr, vfx);
    EXPECT_TRUE(vfx->parents[0]->ActiveInHierarchy());
    EXPECT_FALSE(vfx->parents[1]->ActiveInHierarchy());
    ASSERT_TRUE(DeveloperCommands::Run("Next"));
    EXPECT_FALSE(vfx->parents[0]->ActiveInHierarchy());
    EXPECT_TRUE(vfx->parents[1]->ActiveInHierarchy());
    // A drag on the screen pans the free camera within its sphere.
    const glm::vec3 before = camera->container->GetPosition();
    Engine::UITest::Swipe(*player, {270, 600}, {100, 400}, 10, kFrame);
    player->RunFor(1.0, kFrame);
    const glm::vec3 after = camera->container->GetPosition();
    EXPECT_GT(glm::length(after - before), 0.1f);
    EXPECT_LE(glm::length(after), camera->settings.boundingRadius + 1e-3f);
}

TEST_F(DevToolsPaths, InProductionThePreviewsDoNotOpen) {
    ASSERT_NO_FATAL_FAILURE(Start("prod", false));
    ASSERT_TRUE(DeveloperCommands::Run("Open board previews"));
    player->RunFor(0.5, kFrame);
    EXPECT_EQ(nullptr, Engine::Object::FindObjectOfType<DV::DevDebug::BoardVisuals_Camera>());
}

}  // namespace

namespace {

// A scene with a data deleter deletes the development server's state of the signed-in player when it
// starts; in production, or without the key, it sends nothing.
TEST_F(DevToolsPaths, TheDataDeleterActsOnlyInDevelopmentWithAKey) {
    struct Case {
        const char* env;
        bool key;
        bool deletes;
    } cases[] = {{"dev", true, true}, {"dev", false, false}, {"prod", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + (c.key ? " with the key" : " without the key"));
        ASSERT_NO_FATAL_FAILURE(Start(c.env, false));
        if (!c.key) Engine::Settings::Override(std::string(DV::DevDebug::ServiceKeyContainer::SETTING_ServiceKeyDev), "");
        server->ClearRequests();
        auto* object = Engine::GameObject::Create("DataDeleter", nullptr, false);
        object->AddComponent<DV::DevDebug::DataDeleter>();
        object->SetActive(true);
        player->RunFor(2.0, kFrame);
        EXPECT_EQ(c.deletes, !server->Player().Get().gameState.has_value());
        size_t deletes = 0;
        for (const auto& r : server->Requests()) deletes += r.method == "DELETE";
        EXPECT_EQ(c.deletes ? 1u : 0u, deletes);
        TearDown();
        keyDir.clear();
        dir.clear();
    }
}

}  // namespace
