// The identity SDK's stand-in and the adapter's reading of its link failures.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Player.h"
#include "platform/sdk/identity/IdentityStandIn.h"
#include "src/startup/signin/IdentityAuthController.h"

using namespace Engine::Identity;
using DV::Auth::AuthErr;
using DV::Auth::IdentityAuthController;

namespace {

// A Google ID token as the provider writes it: the claims in the middle part.
std::string GoogleIdToken(const std::string& claimsJson) {
    // Alphabet of URL-safe base64: a six-bit value is the index of its character, with "-" at 62
    // and "_" at 63.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : claimsJson) {
        // Old bits are shifted out of the top of the unsigned buffer and masked off below, so it
        // needs no clearing. At most five bits wait when a byte arrives, so a pass holds 13 at
        // most. For the two bytes of {" the first six bits are 30, "e", the next six are 50, "y",
        // and four bits stay behind.
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) out += alphabet[(buffer >> (bits -= 6)) & 63];
    }
    // The two or four bits left over are filled up with zeros on the right, and no "=" padding is
    // added. The four bits 0010 left by {" would become 001000, which is 8, "I".
    if (bits > 0) out += alphabet[(buffer << (6 - bits)) & 63];
    // The last part is a plain word and not a computed signature, so the token suits only a reader
    // that takes the claims without checking it.
    return "eyJhbGciOiJub25lIn0." + out + ".sig";
}

// Gives each test its own player, store and SDK. Controllers built in a test are handed no SDK;
// they reach this one as the default instance.
class IdentityStandInTest : public ::testing::Test {
protected:
    void SetUp() override { SetDefaultInstance(&sdk); }
    // The default instance points at a member of the fixture, so it is withdrawn before the
    // fixture is destroyed.
    void TearDown() override { SetDefaultInstance(nullptr); }
    // Starts one SDK operation and steps the player until its continuation has run. The caller
    // names T, because it cannot be deduced from a lambda passed as a std::function.
    template <class T>
    TaskResult<T> Await(std::function<void(IdentityAuth::Continuation<T>)> start) {
        std::optional<TaskResult<T>> result;
        start([&](const TaskResult<T>& r) { result = r; });
        EXPECT_FALSE(result) << "continuations never run inside the call";
        // The continuation is delivered by the player's frames, so without this step no result
        // would arrive.
        player.StepFrames(2);
        EXPECT_TRUE(result);
        // A missing result has already failed the check above; the empty TaskResult only lets the
        // test run on without reading an empty optional.
        return result.value_or(TaskResult<T>{});
    }

    Engine::Player player{Engine::ClockMode::Manual};
    std::shared_ptr<Engine::MemoryStore> store = std::make_shared<Engine::MemoryStore>();
    // Members are built in the order of their declaration, so the store has to stand before the
    // SDK that is built from it.
    IdentityStandIn sdk{store};
};

// The current user and the accounts survive a restart of the SDK on the same device store.
TEST_F(IdentityStandInTest, CurrentUserPersistsAcrossRuns) {
    auto signedIn = Await<User>([&](auto done) { sdk.SignInAnonymously(done); });
    ASSERT_TRUE(signedIn.IsCompleted());
    IdentityStandIn nextRun{store};
    ASSERT_TRUE(nextRun.CurrentUser());
    EXPECT_EQ(signedIn.result->UserId, nextRun.CurrentUser()->UserId);
    EXPECT_TRUE(nextRun.CurrentUser()->IsAnonymous);
    nextRun.SignOut();
    IdentityStandIn afterSignOut{store};
    EXPECT_FALSE(afterSignOut.CurrentUser());
}

// Accounts that cannot be read are kept aside under their own key (never overwritten by the next
// save) and reported as the store's problem; a device file that could not be read is reported too.
TEST_F(IdentityStandInTest, UnreadableAccountsAreKeptAsideAndReported) {
    // This is valid JSON with a number where the accounts belong, so the reader has to refuse the
    // shape and not only broken syntax.
    store->SetString(IdentityStandIn::StoreKey, R"({"accounts": 7})");
    IdentityStandIn damaged{store};
    EXPECT_FALSE(damaged.CurrentUser());
    EXPECT_EQ(0u, damaged.AccountCount());
    EXPECT_NE(std::string::npos, damaged.StoreProblem().find("the accounts in memory are unreadable (")) << damaged.StoreProblem();
    EXPECT_EQ(R"({"accounts": 7})", store->GetString(std::string(IdentityStandIn::StoreKey) + ".unreadable"));
    damaged.SignOut();  // a save
    EXPECT_EQ(R"({"accounts": 7})", store->GetString(std::string(IdentityStandIn::StoreKey) + ".unreadable"));
    EXPECT_TRUE(IdentityStandIn{store}.StoreProblem().empty()) << "read whole the next time";

    // The process id in the name keeps test runs at the same time from sharing the file.
    const auto file = std::filesystem::temp_directory_path() / ("dv-identity-" + std::to_string(::getpid()) + ".json");
    // The JSON is cut off after the key "s". The temporary stream closes at the end of the
    // statement, so the text is on disk before the FileStore opens it.
    std::ofstream(file) << "{\"identity.standin.state\": {\"s\": ";
    IdentityStandIn fromFile{std::make_shared<Engine::FileStore>(file, true)};
    EXPECT_NE(std::string::npos, fromFile.StoreProblem().find(file.string() + " is unreadable (")) << fromFile.StoreProblem();
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
    // Removing a file that is already gone returns false and does not throw, so this works whether
    // the store moved the damaged file or copied it.
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + ".corrupt");
    EXPECT_TRUE(sdk.StoreProblem().empty());
}

TEST_F(IdentityStandInTest, TokensAreFreshOnForcedRefresh) {
    int minted = 0;
    // The number at the end of a token tells which call of the issuer made it, so a needless mint
    // shows in the later tokens.
    sdk.SetTokenIssuer([&](const std::string& uid) { return uid + "-t" + std::to_string(++minted); });
    auto user = Await<User>([&](auto done) { sdk.SignInAnonymously(done); }).result;
    const auto first = Await<std::string>([&](auto done) { sdk.GetIdToken(user->UserId, true, done); });
    const auto cached = Await<std::string>([&](auto done) { sdk.GetIdToken(user->UserId, false, done); });
    const auto second = Await<std::string>([&](auto done) { sdk.GetIdToken(user->UserId, true, done); });
    // The three requests have to mint twice. Had the unforced one minted too, it would have
    // returned "-t2" and the last request "-t3".
    EXPECT_EQ(user->UserId + "-t1", first.result);
    EXPECT_EQ(first.result, cached.result);
    EXPECT_EQ(user->UserId + "-t2", second.result);
}

// A Google account linked to one guest cannot be linked to another (10), and a user cannot take the
// same provider twice (15).
TEST_F(IdentityStandInTest, LinkFailuresCarryTheSdkCodes) {
    const auto google = Credential::Google(GoogleIdToken(R"({"sub":"g-1","name":"Ada","picture":"https://p.test/a"})"), {});
    Await<User>([&](auto done) { sdk.SignInAnonymously(done); });
    auto linked = Await<User>([&](auto done) { sdk.LinkWithCredential(google, done); });
    ASSERT_TRUE(linked.IsCompleted());
    EXPECT_FALSE(linked.result->IsAnonymous);
    EXPECT_EQ("Ada", linked.result->ProviderData.at(0).DisplayName);

    // The Google account is in use and the current user already holds the provider. The second
    // fact decides, so the error is the provider's and not the credential's.
    auto again = Await<User>([&](auto done) { sdk.LinkWithCredential(google, done); });
    ASSERT_TRUE(again.IsFaulted());
    EXPECT_EQ(ErrorProviderAlreadyLinked, again.errors.at(0).code);

    sdk.SignOut();
    // Nobody is signed in at this point, so this makes a second guest. The Google account stays
    // with the first user, which is why the link below is refused.
    Await<User>([&](auto done) { sdk.SignInAnonymously(done); });
    auto inUse = Await<User>([&](auto done) { sdk.LinkWithCredential(google, done); });
    ASSERT_TRUE(inUse.IsFaulted());
    EXPECT_EQ(ErrorCredentialAlreadyInUse, inUse.errors.at(0).code);

    // Signing in with it reaches the first account.
    auto back = Await<User>([&](auto done) { sdk.SignInWithCredential(google, done); });
    EXPECT_EQ(linked.result->UserId, back.result->UserId);
}

// Only the first identity error decides; groups are opened, other kinds skipped.
TEST(IdentityErrors, FirstIdentityErrorDecides) {
    struct Case { std::vector<SdkError> errors; int code; bool expected; };
    // Groups are opened in place and depth first. In the fourth row the 15 inside the nested group
    // comes before the 10 that follows the group, so 15 decides. A list without an identity error
    // matches no code.
    const Case cases[] = {
        {{SdkError::Identity(10)}, 10, true},
        {{SdkError::Identity(15), SdkError::Identity(10)}, 10, false},
        {{SdkError::Other("socket"), SdkError::Identity(10)}, 10, true},
        {{SdkError::Group({SdkError::Other("x"), SdkError::Group({SdkError::Identity(15)})}), SdkError::Identity(10)}, 15, true},
        {{SdkError::Other("only other")}, 10, false},
        {{}, 10, false},
    };
    int row = 0;
    for (const auto& c : cases) EXPECT_EQ(c.expected, IdentityAuthController::CheckError(c.errors, c.code)) << "row " << row++;
}

// The adapter's link results for each way the SDK task can end.
TEST_F(IdentityStandInTest, LinkResultsOfTheAdapter) {
    IdentityAuthController controller(nullptr);
    Await<User>([&](auto done) { sdk.SignInAnonymously(done); });
    // Linking keeps the user id, so the guest's id is the one expected both after a successful
    // link and when the provider was linked already.
    const std::string guest = sdk.CurrentUser()->UserId;
    struct Case {
        std::optional<std::vector<SdkError>> failure;  // none: cancelled
        AuthErr expected;
        bool userIdGiven;
    };
    // The second and third rows hold both codes in opposite order, so the result shows that the
    // first one counts. Only the already linked case hands the user id back; the other failures
    // give an empty text.
    const Case cases[] = {
        {std::nullopt, AuthErr::cancel, false},
        {std::vector{SdkError::Identity(10), SdkError::Identity(15)}, AuthErr::credentialsAlreadyInUse, false},
        {std::vector{SdkError::Other("io"), SdkError::Identity(15), SdkError::Identity(10)}, AuthErr::alreadyLinkedToProvider, true},
        {std::vector{SdkError::Identity(99)}, AuthErr::unknown, false},
    };
    for (const auto& c : cases) {
        // An armed failure or cancellation is spent by the next link, so it is set again for each
        // case and the link after the loop runs normally.
        if (c.failure) sdk.FailNext(IdentityStandIn::Operation::Link, *c.failure);
        else sdk.CancelNext(IdentityStandIn::Operation::Link);
        std::optional<std::pair<std::string, AuthErr>> result;
        controller.LinkWithCredential(Credential::Facebook("fb-1"), [&](std::string id, AuthErr e) { result.emplace(id, e); });
        player.StepFrames(2);
        ASSERT_TRUE(result);
        EXPECT_EQ(c.expected, result->second);
        EXPECT_EQ(c.userIdGiven ? guest : "", result->first);
    }
    std::optional<AuthErr> success;
    // The same credential links now, so none of the failed attempts attached it to the guest;
    // otherwise the result would be alreadyLinkedToProvider.
    controller.LinkWithCredential(Credential::Facebook("fb-1"), [&](std::string id, AuthErr e) {
        success = e;
        EXPECT_EQ(guest, id);
    });
    player.StepFrames(2);
    // An optional without a value is unequal to any AuthErr, so this also fails when the callback
    // never ran.
    EXPECT_EQ(AuthErr::success, success);
}

TEST_F(IdentityStandInTest, SocialProfileIsTheFirstEntryWithANameOrPhoto) {
    IdentityAuthController controller(nullptr);
    EXPECT_FALSE(controller.GetSocialProfile());  // nobody signed in
    Await<User>([&](auto done) { sdk.SignInAnonymously(done); });
    EXPECT_FALSE(controller.GetSocialProfile());  // a guest has no providers
    // Gives the account behind this token a user id only, so the linked entry has neither name nor
    // photo.
    sdk.SetProviderProfile("fb-blank", ProviderEntry{.UserId = "fb-u1"});
    Await<User>([&](auto done) { sdk.LinkWithCredential(Credential::Facebook("fb-blank"), done); });
    EXPECT_FALSE(controller.GetSocialProfile());  // an entry without name or photo does not count
    Await<User>([&](auto done) {
        sdk.LinkWithCredential(Credential::Google(GoogleIdToken(R"({"sub":"g-7","picture":"https://p.test/7"})"), {}), done);
    });
    const auto profile = controller.GetSocialProfile();
    ASSERT_TRUE(profile);
    // One of the two fields is enough: the Google claims hold a picture and no name, so the name
    // stays empty. The blank Facebook entry linked earlier is passed over.
    EXPECT_EQ((DV::Auth::SocialProfile{"", "https://p.test/7"}), *profile);
}

}  // namespace
