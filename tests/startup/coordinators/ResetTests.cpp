// The soft reset in both scenes: from the fatal dialog, the re-sign-in with its retry dialog, the
// reloads and OnGameplayStart again; coalesced and honoured repeats.

#include <gtest/gtest.h>

#include "tests/startup/coordinators/StartupFixture.h"

using namespace StartupTest;
using DevServer::Reply;
using Engine::Identity::IdentityStandIn;
using Engine::Identity::SdkError;

namespace {

constexpr const char* kState = "/dunvarro/v1/player/game-state";

class Reset : public Chain {
protected:
    // A returning guest in the gameplay scene, past its first OnGameplayStart.
    void ToGameplay() {
        Engine::Prefs::SetString("authMode", "authAnon");
        Engine::Prefs::SetInt("terms", 1);
        server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
        StartIntro();
        ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
        journal.clear();
        server.ClearRequests();
    }
};

// The fatal dialog's button resets: the failed action's caller has been released with null, the dialog
// closes, the cleans run and input is released, the stored mode signs in again, configuration and state
// are reloaded and gameplay starts again.
TEST_F(Reset, SoftResetInTheGameplaySceneFromTheFatalDialog) {
    ASSERT_NO_FATAL_FAILURE(ToGameplay());
    server.ScriptReply("GET", "/dunvarro/v1/player/next-move", Reply::Problem(422, 42200, "Broken", "server fault"));
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    int released = 0;
    DV::ServerMediation::ClientAPIService::Instance()->NextMove(1, [&](auto answer) {
        EXPECT_FALSE(answer) << "a failed move is never answered";
        ++released;
    });
    ASSERT_TRUE(Run([&] { return dialogs.open; }, "fatal dialog"));
    EXPECT_EQ("<ERR_Fatal_Header>", dialogs.Last().header);
    EXPECT_EQ(1, released) << "its caller is released with null: whatever it blocked is given back";
    dialogs.Press();  // the fatal dialog's button resets the game
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start again"));
    EXPECT_FALSE(dialogs.open);
    const Journal expected = {"curtain undefined", "cleans", "input released", "done Anonymous Auth", "done GET Configs",
                              "done GET Game State", "raid init", "done GET Raid State", "analytics init", "context board",
                              "notifications init", "OnGameplayStart"};
    EXPECT_EQ(expected, journal);
    EXPECT_EQ(1u, RequestsTo("/tq-auth/v1/users/id").size());
    EXPECT_EQ(1u, RequestsTo("/dunvarro/v1/configs").size());
    EXPECT_EQ(1u, RequestsTo(kState).size());
    EXPECT_EQ(1, ResetManager::Instance()->Started());
    EXPECT_EQ(1, released) << "once";
}

// The re-sign-in fails: the communication dialog retries it, as often as it takes.
TEST_F(Reset, FailedReSignInOffersARetry) {
    ASSERT_NO_FATAL_FAILURE(ToGameplay());
    sdk.FailNext(IdentityStandIn::Operation::GetIdToken, {SdkError::Other("offline")});
    ResetManager::Instance()->ResetGame();
    // The guest sign-in's own dialog first, then the reset chain's retry.
    ASSERT_TRUE(Run([&] { return dialogs.open; }));
    EXPECT_EQ("<ERR_UnkAuth_Header>", dialogs.Last().header);
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return dialogs.open; }));
    EXPECT_EQ("<ERR_Comm_Header>", dialogs.Last().header);
    EXPECT_EQ("<Btn_Retry>", dialogs.Last().buttonLabel);
    EXPECT_FALSE(Has("OnGameplayStart"));
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    dialogs.Press();
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay after retry"));
    EXPECT_FALSE(dialogs.open);
}

// In the intro scene the chain starts over: activities registered again and the curtain raised again.
TEST_F(Reset, SoftResetInTheIntroSceneStartsTheChainOver) {
    server.ScriptReply("GET", kState, Reply::Problem(422, 42251, "Not found", "no state"));
    StartIntro();
    ASSERT_TRUE(Run([&] { return screen->m_ViewGo->ActiveSelf(); }));
    journal.clear();
    ResetManager::Instance()->ResetGame();
    player->StepFrames(2, SignInTest::kFrame);
    EXPECT_EQ(2u, intro->Generation());
    EXPECT_EQ("curtain undefined", journal.at(0));
    EXPECT_EQ("activities cleared", journal.at(1));
    EXPECT_TRUE(Has("curtain intro"));
    EXPECT_TRUE(screen->m_ViewGo->ActiveSelf());
    screen->m_BtnGuest->Press();
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveSelf(); }));
}

// A reset asked for while one waits for a dialog is folded into it; one asked for once the chain runs
// is honoured, and the older chain goes no further.
TEST_F(Reset, RepeatedResetsAreCoalescedOrHonoured) {
    ASSERT_NO_FATAL_FAILURE(ToGameplay());
    struct OpenDialog : IDialogState {
        bool IsAnyOpen() const override { return open; }
        bool open = true;
    } dialogState;
    StartupNeighbours().dialogState = &dialogState;
    auto* reset = ResetManager::Instance();
    reset->ResetGame();
    reset->ResetGame();
    player->StepFrames(3, SignInTest::kFrame);
    EXPECT_EQ(1, reset->Started());
    EXPECT_EQ(1, reset->Coalesced());
    EXPECT_FALSE(Has("cleans"));  // still waiting for the dialog
    dialogState.open = false;
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    server.ScriptReply("GET", kState, Reply::Json(200, CoreTestSupport::ReadFixture("gamestate.json")));
    player->StepFrames(1, SignInTest::kFrame);
    reset->ResetGame();  // the first chain runs now: honoured
    ASSERT_TRUE(Run([&] { return Has("OnGameplayStart"); }, "gameplay start"));
    player->StepFrames(30, SignInTest::kFrame);
    EXPECT_EQ(2, reset->Started());
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), "OnGameplayStart"));
    EXPECT_EQ(2, std::count(journal.begin(), journal.end(), "cleans"));
    StartupNeighbours().dialogState = nullptr;
}

}  // namespace

namespace {

// The hard logout signs out first and only then ends the application.
TEST_F(Reset, HardLogoutSignsOutThenQuits) {
    ASSERT_NO_FATAL_FAILURE(ToGameplay());
    ASSERT_TRUE(sdk.CurrentUser());
    auto* logout = Engine::GameObject::Create("Logout")->AddComponent<HardLogout>();
    logout->Logout();
    EXPECT_FALSE(sdk.CurrentUser());
    player->StepFrames(2, SignInTest::kFrame);
    EXPECT_TRUE(Engine::Application::QuitRequested());
    EXPECT_EQ(0, Engine::Application::ExitCode());
}

}  // namespace
