// The intro chain from the first frame to the gameplay scene, and the gameplay coordinator's ordered
// service start-up, against the stand-in game server.

#include <gtest/gtest.h>

#include "src/startup/wiring/StartupWiring.h"
#include "src/ui/contexts/TransitionController.h"
#include "tests/startup/coordinators/StartupFixture.h"

using namespace StartupTest;
using DevServer::Reply;

namespace {

constexpr const char* kState = "/dunvarro/v1/player/game-state";
constexpr const char* kRaidState = "/dunvarro/v1/raid/raid-state";

// First start: the screen, a guest, the music, the configuration, the terms written once, a new
// player's tutorial state, no raid request, the tutorial step -1, the board context, the scene load
// and the gameplay scene's services.
TEST_F(Chain, FirstStartAsGuestToTheGameplayScene) {
    server.ScriptReply("GET", kState, Reply::Problem(422, 42251, "Not found", "no state"));
    StartIntro();
    ASSERT_TRUE(Run([&] { return screen->m_ViewGo->ActiveSelf(); }, "sign-in screen"));
    EXPECT_TRUE(screen->m_BtnGuest->GetInteractable());
    screen->m_BtnGuest->Press();
    EXPECT_FALSE(screen->m_BtnGoogle->GetInteractable());  // every button waits for the result
    screen->m_BtnGuest->Press();                            // switched off: no second sign-in
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveSelf(); }, "terms pop-up"));
    EXPECT_FALSE(screen->m_ViewGo->ActiveSelf());
    EXPECT_FALSE(Engine::Prefs::HasKey("terms"));
    terms->m_BtnContinue->Press();
    terms->m_BtnContinue->Press();
    EXPECT_EQ(1, Engine::Prefs::GetInt("terms"));
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));

    const Journal expected = {
        "activities cleared",
        "activity Anonymous Auth 1", "activity GET Configs 1", "activity GET Game State 2", "activity GET Raid State 2",
        "activity Load Addressables 8", "activity Create Board 1",
        "curtain intro",
        "music Loop_Loading", "done Anonymous Auth",
        "done GET Configs", "language",
        "tutorial init", "tutorial state", "done GET Game State",
        "raid init", "done GET Raid State",
        "analytics init", "tutorial step -1", "context board", "notifications init", "remote config no_segment",
        "load gameplay",
        "init A", "init B", "init C", "OnGameplayStart",
    };
    EXPECT_EQ(expected, journal);
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    EXPECT_TRUE(DV::ServerMediation::GameStateService::Instance()->GameState()->InFTUE);
    EXPECT_TRUE(RequestsTo(kRaidState).empty());
    EXPECT_EQ(1u, RequestsTo(kState).size());
    EXPECT_EQ(1u, RequestsTo("/tq-auth/v1/users/id").size());
    EXPECT_EQ(2, audio.clicks);  // one guest press, one continue
    EXPECT_EQ(GameplaySceneName, Engine::SceneManager::GetActiveScene()->GetName());
    EXPECT_TRUE(dialogs.shown.empty());
}

// A returning guest who accepted the terms: no screen, no pop-up, the state found, board context.
TEST_F(Chain, ReturningGuestGoesStraightThrough) {
    Engine::Prefs::SetString("authMode", "authAnon");
    Engine::Prefs::SetInt("terms", 1);
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    StartIntro();
    ASSERT_TRUE(Run([&] { return Has("tutorial init"); }, "past the terms step"));
    EXPECT_FALSE(screen->m_ViewGo->ActiveSelf());
    EXPECT_FALSE(terms->m_Popup->ActiveSelf());
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    // The activities finish in the order they were registered.
    Journal done;
    for (const auto& line : journal)
        if (line.rfind("done ", 0) == 0) done.push_back(line);
    EXPECT_EQ((Journal{"done Anonymous Auth", "done GET Configs", "done GET Game State", "done GET Raid State"}), done);
    EXPECT_FALSE(Has("tutorial state"));
    EXPECT_FALSE(Has("tutorial step -1"));
    EXPECT_TRUE(Has("context board"));
    EXPECT_FALSE(DV::ServerMediation::GameStateService::Instance()->GameState()->InFTUE);
}

// Mid-raid: the raid state is loaded before analytics and the context is the raid's; a raid the
// server no longer runs is ended and the context is the board's.
TEST_F(Chain, ReturningPlayerMidRaid) {
    Engine::Prefs::SetString("authMode", "authAnon");
    Engine::Prefs::SetInt("terms", 1);
    std::string state = CoreTestSupport::ReadFixture("gamestate.json");
    const size_t at = state.find("\"inRaid\": false");
    ASSERT_NE(std::string::npos, at) << "the fixture names inRaid";
    state.replace(at, 15, "\"inRaid\": true");
    server.ScriptReply("GET", kState, Reply::Json(200, state));
    server.ScriptReply("GET", kRaidState, Reply::Problem(422, 42261, "No raid", "none running"));
    server.ScriptReply("POST", "/dunvarro/v1/raid/end-raid", Reply::Json(200, "{}"));
    StartIntro();
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    EXPECT_LT(IndexOf("raid state"), IndexOf("analytics init"));
    EXPECT_TRUE(Has("context board"));
    EXPECT_EQ(1u, RequestsTo("/dunvarro/v1/raid/end-raid").size());
}

TEST_F(Chain, ReturningPlayerInARunningRaid) {
    Engine::Prefs::SetString("authMode", "authAnon");
    Engine::Prefs::SetInt("terms", 1);
    std::string state = CoreTestSupport::ReadFixture("gamestate.json");
    const size_t at = state.find("\"inRaid\": false");
    ASSERT_NE(std::string::npos, at);
    state.replace(at, 15, "\"inRaid\": true");
    server.ScriptReply("GET", kState, Reply::Json(200, state));
    server.ScriptReply("GET", kRaidState, Reply::Json(200, "{}"));
    StartIntro();
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    EXPECT_LT(IndexOf("raid state"), IndexOf("analytics init"));
    EXPECT_TRUE(Has("context raid"));
    EXPECT_TRUE(RequestsTo("/dunvarro/v1/raid/end-raid").empty());
}

// The developer skip outside production with no state on the server: the state is created on the
// server and the game starts without the tutorial.
TEST_F(Chain, DeveloperSkipCreatesTheStateWithoutTheTutorial) {
    Engine::Settings::Override(std::string(DV::ServerCom::ServerComConstants::SETTING_Environment), "dev");
    facade->DEBUG_HARDSKIP_FTUE = true;
    Engine::Prefs::SetString("authMode", "authAnon");
    Engine::Prefs::SetInt("terms", 1);
    server.ScriptReply("GET", kState, Reply::Problem(422, 42251, "Not found", "no state"));
    server.ScriptReply("POST", kState, Reply::Json(201, CoreTestSupport::ReadFixture("gamestate.json")));
    StartIntro();
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    facade->DEBUG_HARDSKIP_FTUE = false;
    EXPECT_FALSE(Has("tutorial state"));
    EXPECT_FALSE(Has("tutorial step -1"));
    ASSERT_EQ(2u, RequestsTo(kState).size());  // one GET, then the POST that creates it
    bool posted = false;
    for (const auto& request : RequestsTo(kState)) posted |= request.method == "POST";
    EXPECT_TRUE(posted);
    EXPECT_FALSE(DV::ServerMediation::GameStateService::Instance()->GameState()->InFTUE);
    EXPECT_TRUE(Has("context board"));
}

// A failed sign-in shows the screen again; the Apple choice has no sign-in path and counts as failed.
TEST_F(Chain, FailedOrAppleSignInShowsTheScreenAgain) {
    server.ScriptReply("GET", kState, Reply::Problem(422, 42251, "Not found", "no state"));
    StartIntro();
    ASSERT_TRUE(Run([&] { return screen->m_ViewGo->ActiveSelf(); }));
    screen->m_BtnApple->Press();
    EXPECT_TRUE(screen->m_ViewGo->ActiveSelf());
    EXPECT_TRUE(screen->m_BtnGuest->GetInteractable());  // shown again, all buttons live

    social.SetAnswer(Engine::Social::SocialStandIn::Answer::Refuse);
    screen->m_BtnFacebook->Press();
    EXPECT_FALSE(screen->m_BtnGuest->GetInteractable());
    ASSERT_TRUE(Run([&] { return screen->m_BtnGuest->GetInteractable(); }, "screen again"));
    EXPECT_TRUE(dialogs.shown.empty());  // a refused social log-in gives no dialog
    EXPECT_FALSE(Has("music Loop_Loading"));

    screen->m_BtnGuest->Press();
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveSelf(); }));
    EXPECT_EQ(1u, RequestsTo("/tq-auth/v1/users/id").size());
}

// A scene without services under the coordinator starts gameplay at once; services start one after
// another, each after the previous one reported ready.
TEST_F(Chain, GameplayServicesStartInOrder) {
    Engine::SceneManager::RegisterBuilder(std::string(GameplaySceneName), [this](Engine::Scene&) {
        BuildGameplay();
        services[1]->hold = true;
    });
    Engine::SceneManager::LoadScene(GameplaySceneName);
    player->StepFrames(2, SignInTest::kFrame);
    EXPECT_EQ((Journal{"init A", "init B"}), journal);
    services[1]->Release();
    EXPECT_EQ((Journal{"init A", "init B", "init C", "OnGameplayStart"}), journal);

    journal.clear();
    Engine::SceneManager::RegisterBuilder(std::string(GameplaySceneName), [this](Engine::Scene&) {
        gameplay = Engine::GameObject::Create("Lonely")->AddComponent<GameplayCoodinator>();
        gameplay->OnGameplayStart.Add([this] { journal.push_back("OnGameplayStart"); });
    });
    Engine::SceneManager::LoadScene(GameplaySceneName);
    player->StepFrames(2, SignInTest::kFrame);
    EXPECT_EQ((Journal{"OnGameplayStart"}), journal);
}

// The chain on the screens' own services: the transition controller's activities and context, the
// audio manager and the localisation service.
TEST_F(Chain, RunsOnTheScreenServices) {
    PlugScreenServices();
    Engine::Prefs::SetString("authMode", "authAnon");
    Engine::Prefs::SetInt("terms", 1);
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    StartIntro();
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    EXPECT_EQ(GameContext::board, TransitionController::Instance()->CurrentGameContext());
    EXPECT_FALSE(Has("context board"));  // the recording stand-in is out of the loop
    UnplugScreenServices();
}

}  // namespace
