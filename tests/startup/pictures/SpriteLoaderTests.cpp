// Social pictures against the stand-in server's picture host: a Facebook picture is downloaded once
// with the token and then served from the cache, a guest gets the not-loaded picture at once, and a
// failed download logs its error (never the token) and calls back with the not-loaded picture.

#include <gtest/gtest.h>

#include "platform/sdk/social/SocialStandIn.h"
#include "src/startup/pictures/CapoIcons.h"
#include "src/startup/pictures/SpriteLoader.h"
#include "src/startup/signin/AuthMediationService.h"
#include "tests/startup/signin/SignInLoopback.h"

using DV::Auth::AuthMediationService;
using DV::Startup::CapoIconProvider;
using DV::Startup::SpriteLoader;

namespace {

// Fixture that connects the sign-in service to a scripted social log-in and to the loopback
// server, which also serves the pictures. The tests read absolute counts from the loader, such as
// one cached picture or no download, so they rely on it being empty when a test starts.
class SocialPictures : public SignInTest::Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        if (HasFatalFailure()) return;
        Engine::Social::SetDefaultInstance(&social);
        Engine::Settings::Override("auth.socialPictureHost", "localhost");
        Engine::Settings::Override("auth.providerPictureHosts", "pictures.example.test");
        auth = AuthMediationService::Instance();
        auth->SetDialogs(&dialogs);
        auth->SetLocalisation(&texts);
        // Nothing here waits for the service to report ready, so no callback is passed.
        auth->InitializeService(nullptr);
        loader = SpriteLoader::Instance();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, and an early return there
        // leaves auth null.
        if (auth) {
            auth->SetDialogs(nullptr);
            auth->SetLocalisation(nullptr);
        }
        Engine::Social::SetDefaultInstance(nullptr);
        Loopback::TearDown();
    }
    // Signs in with a fixed token, which the tests then look for in the picture request and in the
    // logs. A failed ASSERT leaves only this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void SignInWithFacebook() {
        social.SetAnswer(Engine::Social::SocialStandIn::Answer::Accept, "fbtok-secret");
        // Empty means no answer yet, which keeps a sign-in that is still running apart from one
        // that was refused.
        std::optional<bool> done;
        auth->AuthWithFacebook([&](bool ok) { done = ok; });
        ASSERT_TRUE(Run([&] { return done.has_value(); }, "facebook sign-in"));
        ASSERT_TRUE(*done);
    }
    std::string PictureUri(const std::string& id) const { return server.Url("prod", "/pictures/" + id); }
    void ExpectNoTokenInLogs() {
        for (const auto& entry : logs.Sink().Entries())
            EXPECT_EQ(std::string::npos, entry.message.find("fbtok-secret")) << entry.message;
    }

    Engine::Social::SocialStandIn social;
    AuthMediationService* auth = nullptr;
    SpriteLoader* loader = nullptr;
};

TEST_F(SocialPictures, FacebookPictureIsDownloadedOnceWithTheTokenThenCached) {
    ASSERT_NO_FATAL_FAILURE(SignInWithFacebook());
    std::shared_ptr<Engine::Sprite> first;
    loader->LoadSpriteFromUri(PictureUri("123"), [&](auto sprite) { first = sprite; });
    EXPECT_FALSE(first) << "a download answers later, not inside the call";
    // Runs frames until the callback has delivered a sprite; the download needs them to make
    // progress.
    ASSERT_TRUE(Run([&] { return first != nullptr; }, "picture"));

    ASSERT_TRUE(first->texture);
    EXPECT_EQ(2, first->texture->width);
    EXPECT_EQ(2, first->texture->height);
    EXPECT_EQ(Engine::Rect(0, 0, 2, 2).size(), first->rect.size());
    EXPECT_EQ(glm::vec2(0.0f, 0.0f), first->pivot);
    EXPECT_EQ(Engine::Color(1, 0, 0, 1), first->texture->GetPixel(0, 0));

    const auto sent = RequestsTo("/pictures/123");
    ASSERT_EQ(1u, sent.size());
    // Compares the whole query, so the order of the parameters matters as well as their values.
    EXPECT_EQ("type=large&width=800&height=800&access_token=fbtok-secret", sent[0].query);
    EXPECT_FALSE(sent[0].Header("x-tolmarine-game-user-id-token")) << "identity headers stay with the game server";

    std::shared_ptr<Engine::Sprite> second;
    loader->LoadSpriteFromUri(PictureUri("123"), [&](auto sprite) { second = sprite; });
    // Comparing shared pointers compares addresses, so this asks for the same sprite object and
    // not just an equal picture. No frame runs between the request and the check.
    EXPECT_EQ(first, second) << "the cached sprite answers at once";
    // Gives a second download, if one had been started, time to reach the server before the
    // requests are counted.
    player->StepFrames(3, SignInTest::kFrame);
    EXPECT_EQ(1u, RequestsTo("/pictures/123").size());
    EXPECT_EQ(1u, loader->CachedCount());
    // The cache is asked with the address that GetSocialPictureUrl returns, not with the bare one
    // given to LoadSpriteFromUri.
    EXPECT_TRUE(loader->IsCached(auth->GetSocialPictureUrl(PictureUri("123"))));
    ExpectNoTokenInLogs();
}

TEST_F(SocialPictures, GuestOrForeignAddressGetsTheNotLoadedPictureAtOnce) {
    std::optional<bool> done;
    auth->AuthAsGuest([&](bool ok) { done = ok; });
    ASSERT_TRUE(Run([&] { return done.has_value(); }, "guest sign-in"));
    // The third address has "localhost" only in its path, under another host, and the fourth has
    // it as part of the host name but uses plain http.
    const std::string uris[] = {PictureUri("123"), "", "https://evil.test/localhost/pictures/1",
                                "http://prod.localhost/pictures/1"};
    for (const std::string& uri : uris) {
        std::shared_ptr<Engine::Sprite> got;
        int calls = 0;
        loader->LoadSpriteFromUri(uri, [&](auto sprite) {
            got = sprite;
            ++calls;
        });
        // Checked straight after the call with no frame in between, so the callback must have run
        // inside it, and exactly once.
        EXPECT_EQ(1, calls) << uri;
        EXPECT_EQ(CapoIconProvider().fbImageNoLoaded(), got) << uri;
    }
    player->StepFrames(3, SignInTest::kFrame);
    // The server's list can't show a request sent to another host, so the loader's own counter is
    // needed to cover the foreign addresses.
    EXPECT_EQ(0, loader->DownloadsStarted());
    EXPECT_TRUE(RequestsTo("/pictures/123").empty());
}

// Failures: the error is logged without the address or the token, the not-loaded picture is called
// back, nothing is cached and a later request downloads again.
TEST_F(SocialPictures, FailedDownloadsLogTheErrorAndAreNotCached) {
    ASSERT_NO_FATAL_FAILURE(SignInWithFacebook());
    struct Case {
        const char* name;
        DevServer::Reply reply;
        const char* error;
    };
    // The replies cover an HTTP error, a successful answer whose body is no picture, a body of 3
    // MiB (3 * 1024 * 1024 = 3145728 bytes) and a dropped connection.
    const Case cases[] = {
        {"missing", DevServer::Reply::Json(404, "{}"), "HTTP 404"},
        {"not-an-image", DevServer::Reply::Json(200, "<html>surely a picture</html>"), ""},
        {"too-large", DevServer::Reply::Json(200, std::string(3u * 1024u * 1024u, 'x')), ""},
        {"dropped", DevServer::Reply::Drop(), ""},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("/pictures/") + c.name;
        // The second attempt repeats the first in full: had the failure been cached, no new
        // request would reach the server.
        for (int attempt = 0; attempt < 2; ++attempt) {
            server.ScriptReply("GET", path, c.reply);
            // Cleared for each attempt, so the error line must come from this download and not
            // from the one before.
            logs.Sink().Clear();
            std::shared_ptr<Engine::Sprite> got;
            loader->LoadSpriteFromUri(server.Url("prod", path), [&](auto sprite) { got = sprite; });
            ASSERT_TRUE(Run([&] { return got != nullptr; }, c.name));
            EXPECT_EQ(CapoIconProvider().fbImageNoLoaded(), got) << c.name;
            bool logged = false;
            for (const auto& entry : logs.Sink().Entries()) {
                // Searching backwards from position 0 can match only at the start, so this keeps
                // just the messages that begin with the prefix.
                if (entry.message.rfind("LoadSprite-> Error: ", 0) != 0) continue;
                logged = true;
                EXPECT_NE(std::string::npos, entry.message.find(c.error)) << entry.message;
                EXPECT_EQ(std::string::npos, entry.message.find(path)) << entry.message;
            }
            EXPECT_TRUE(logged) << c.name;
            ExpectNoTokenInLogs();
        }
        // Each case has its own path, so the count is two, one per attempt, whatever the other
        // cases sent.
        EXPECT_EQ(2u, RequestsTo(path).size()) << c.name << ": nothing cached, so the second request downloads";
    }
    EXPECT_EQ(0u, loader->CachedCount());
}

TEST(PictureErrors, RedactionHidesTheAddressAndTheToken) {
    const std::string url = "https://graph.social.test/1/picture?access_token=abc";
    // The token is part of the address, so replacing the address as a whole removes both.
    EXPECT_EQ("failed for (picture address)", DV::Startup::RedactPictureError("failed for " + url, url));
    // A token's value ends at the next ampersand, so "abc" is hidden while "y=1" stays readable.
    // The second token shows that the replacement doesn't stop after the first match.
    EXPECT_EQ("x access_token=(hidden)&y=1 access_token=(hidden)",
              DV::Startup::RedactPictureError("x access_token=abc&y=1 access_token=def", ""));
}

}  // namespace
