// The identity adapter against the identity SDK's stand-in and the stand-in game server on loopback:
// guest and credential sign-in, the platform user id, and an expired token renewed mid-game.

#include <gtest/gtest.h>

#include "src/startup/signin/IdentityAuthController.h"
#include "tests/startup/signin/SignInLoopback.h"

using DV::Auth::IdentityAuthController;
using Engine::Identity::IdentityStandIn;
using Engine::Identity::SdkError;

namespace {

constexpr const char* kUsersId = "/tq-auth/v1/users/id";

class IdentityEndToEnd : public SignInTest::Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        if (HasFatalFailure()) return;
        controller = std::make_unique<IdentityAuthController>([this] { ++userIdChanges; });
        // The commands send the adapter's current token.
        DV::ServerCom::SetTokenIDSource([this] { return controller ? controller->TokenID() : std::string(); });
    }
    void TearDown() override {
        DV::ServerCom::SetTokenIDSource({});
        controller.reset();
        Loopback::TearDown();
    }
    std::optional<bool> Guest() {
        std::optional<bool> result;
        controller->AnonymousLogin([&](bool ok) { result = ok; });
        EXPECT_TRUE(Run([&] { return result.has_value(); }, "guest sign-in"));
        return result;
    }

    std::unique_ptr<IdentityAuthController> controller;
    int userIdChanges = 0;
};

// First start: a new anonymous user, a fresh token the server accepts, the platform id for it.
TEST_F(IdentityEndToEnd, GuestFirstStart) {
    EXPECT_EQ(true, Guest());
    ASSERT_TRUE(sdk.CurrentUser());
    EXPECT_EQ(sdk.CurrentUser()->UserId, controller->UserID());
    EXPECT_EQ((std::vector<std::string>{"SignInAnonymously", "GetIdToken"}), sdk.Calls());
    const auto lookups = RequestsTo(kUsersId);
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ(controller->TokenID(), lookups[0].Header("x-tolmarine-game-user-id-token"));
    EXPECT_EQ("prod", lookups[0].Header("x-tolmarine-env"));
    EXPECT_EQ(controller->UserID(), controller->TVUserId());  // the stand-in server names the platform user so
    ASSERT_TRUE(controller->TVSegments());
    EXPECT_TRUE(controller->TVSegments()->empty());
    EXPECT_EQ(1, userIdChanges);
    EXPECT_FALSE(controller->GetSocialProfile());
}

// A returning guest keeps its identity: no new account, a fresh token and the platform id again.
TEST_F(IdentityEndToEnd, ReturningGuestMakesNoNewAccount) {
    ASSERT_EQ(true, Guest());
    const std::string firstUser = controller->UserID(), firstToken = controller->TokenID();
    IdentityStandIn nextRun{device};
    nextRun.SetTokenIssuer([this](const std::string& uid) { return server.MintToken(uid); });
    Engine::Identity::SetDefaultInstance(&nextRun);
    controller = std::make_unique<IdentityAuthController>([this] { ++userIdChanges; });
    EXPECT_EQ(true, Guest());
    EXPECT_EQ((std::vector<std::string>{"GetIdToken"}), nextRun.Calls());
    EXPECT_EQ(firstUser, controller->UserID());
    EXPECT_NE(firstToken, controller->TokenID());
    EXPECT_EQ(2u, RequestsTo(kUsersId).size());
    EXPECT_EQ(1u, nextRun.AccountCount());
    Engine::Identity::SetDefaultInstance(&sdk);
}

// A sign-in that fails at the SDK or at the token: no platform request; the user id is reported
// when only the token failed.
TEST_F(IdentityEndToEnd, CredentialSignInFailures) {
    const auto credential = IdentityAuthController::GetFacebookCredentialWithToken("fb-access-1");
    struct Case { IdentityStandIn::Operation op; bool cancel; bool ok; bool userIdAsText; const char* text; };
    const Case cases[] = {
        {IdentityStandIn::Operation::SignInWithCredential, true, false, false, "cancel"},
        {IdentityStandIn::Operation::SignInWithCredential, false, false, false, "unknown"},
        {IdentityStandIn::Operation::GetIdToken, false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        if (c.cancel) sdk.CancelNext(c.op);
        else sdk.FailNext(c.op, {SdkError::Other("network")});
        std::optional<std::pair<bool, std::string>> result;
        controller->LogInWithCredential(credential, [&](bool ok, std::string text) { result.emplace(ok, text); });
        ASSERT_TRUE(Run([&] { return result.has_value(); }));
        EXPECT_EQ(c.ok, result->first);
        if (c.userIdAsText) EXPECT_EQ(sdk.CurrentUser()->UserId, result->second);
        else EXPECT_EQ(c.text, result->second);
    }
    EXPECT_TRUE(RequestsTo(kUsersId).empty());
    EXPECT_EQ(0, userIdChanges);

    std::optional<std::pair<bool, std::string>> result;
    controller->LogInWithCredential(credential, [&](bool ok, std::string text) { result.emplace(ok, text); });
    ASSERT_TRUE(Run([&] { return result.has_value(); }));
    EXPECT_EQ(std::make_pair(true, sdk.CurrentUser()->UserId), *result);
    EXPECT_EQ(1u, RequestsTo(kUsersId).size());
    EXPECT_EQ(1, userIdChanges);
}

TEST_F(IdentityEndToEnd, RenewalWithNobodySignedInIsFalseAtOnce) {
    std::optional<bool> result;
    controller->RenovateToken([&](bool ok) { result = ok; });
    EXPECT_EQ(false, result);
    player->StepFrames(4, SignInTest::kFrame);
    EXPECT_EQ(0u, server.RequestCount());
}

// The error service's renewal, filled by the adapter.
class AdapterRenewal : public DV::ServerCom::ITokenRenewal {
public:
    explicit AdapterRenewal(IdentityAuthController& controller) : m_Controller(controller) {}
    void RenovateToken(std::function<void(bool)> completion) override { m_Controller.RenovateToken(std::move(completion)); }

private:
    IdentityAuthController& m_Controller;
};

// The token expires mid-game: the server refuses the action with 403, the token is renewed, the
// platform id asked again with it, and the kept action sent again with the new token.
TEST_F(IdentityEndToEnd, ExpiredTokenMidGameIsRenewedAndTheActionRetried) {
    ASSERT_EQ(true, Guest());
    AdapterRenewal renewal(*controller);
    facade->ErrorService().SetTokenRenewal(&renewal);
    const std::string oldToken = controller->TokenID();
    server.ExpireToken(oldToken);
    server.ClearRequests();

    DV::Model::Ref<DV::Model::ConfigsResponse> configs;
    facade->LoadConfigs([&](DV::Model::Ref<DV::Model::ConfigsResponse> answer) { configs = answer; });
    ASSERT_TRUE(Run([&] { return configs != nullptr; }, "configs after renewal"));

    const auto requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("/dunvarro/v1/configs", requests[0].path);
    EXPECT_EQ(oldToken, requests[0].Header("x-tolmarine-game-user-id-token"));
    EXPECT_EQ(kUsersId, requests[1].path);
    EXPECT_EQ("/dunvarro/v1/configs", requests[2].path);
    const std::string newToken = controller->TokenID();
    EXPECT_NE(oldToken, newToken);
    EXPECT_EQ(newToken, requests[1].Header("x-tolmarine-game-user-id-token"));
    EXPECT_EQ(newToken, requests[2].Header("x-tolmarine-game-user-id-token"));
    EXPECT_EQ(2, userIdChanges);
    EXPECT_TRUE(dialogs.shown.empty());
    // No identity token reaches the log.
    for (const auto& entry : logs.Sink().Entries()) {
        EXPECT_EQ(std::string::npos, entry.message.find(oldToken)) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find(newToken)) << entry.message;
    }
}

}  // namespace
