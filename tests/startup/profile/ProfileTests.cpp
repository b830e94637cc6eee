// The player profile against the stand-in game server: choosing the avatar or title already shown
// sends nothing, a new avatar sends one PUT and the picker returns to the profile, a social toggle is
// sent once when the profile closes, and a guest sees the custom face without a toggle.

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/sdk/social/SocialStandIn.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/signin/AuthMediationService.h"
#include "tests/startup/profile/ProfileScene.h"
#include "tests/startup/signin/SignInLoopback.h"

using DV::Auth::AuthMediationService;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using namespace DV::Startup;

namespace {

constexpr const char* kProfilePath = "/dunvarro/v1/player/profile";

class Profile : public SignInTest::Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        if (HasFatalFailure()) return;
        Engine::Social::SetDefaultInstance(&social);
        // Every account plays the stand-in server's kept player, whose state the server keeps.
        sdk.SetTokenIssuer([this](const std::string&) { return server.MintToken("dv-local-player"); });
        Engine::Settings::Override("auth.providerPictureHosts", "localhost");
        Engine::Settings::Override("auth.socialPictureHost", "social.invalid");
        auth = AuthMediationService::Instance();
        auth->SetDialogs(&dialogs);
        auth->SetLocalisation(&texts);
        auth->InitializeService(nullptr);
        auto* configs = ConfigMediationService::Instance();
        configs->SetConfigLoader(facade);
        configs->SetFTUEStateSource(GameStateService::Instance());
        ClientAPIService::Instance();
    }
    void TearDown() override {
        if (auth) {
            auth->SetDialogs(nullptr);
            auth->SetLocalisation(nullptr);
        }
        Engine::Social::SetDefaultInstance(nullptr);
        Loopback::TearDown();
    }

    // Signs in (Facebook when `facebook`), loads the configuration and the state, builds the views
    // and starts the board lifecycle.
    void Start(bool facebook) {
        std::optional<bool> signedIn;
        if (facebook) {
            social.SetAnswer(Engine::Social::SocialStandIn::Answer::Accept, "fbtok");
            social.SetHidesGame(false);
            auth->AuthWithFacebook([&](bool ok) { signedIn = ok; });
        } else {
            auth->AuthAsGuest([&](bool ok) { signedIn = ok; });
        }
        ASSERT_TRUE(Run([&] { return signedIn.has_value(); }, "sign-in"));
        ASSERT_TRUE(*signedIn);
        bool loaded = false;
        auto* configs = ConfigMediationService::Instance();
        configs->InitializeService([&] { configs->LoadConfigs([&] { loaded = true; }); });
        ASSERT_TRUE(Run([&] { return loaded; }, "configs"));
        loaded = false;
        GameStateService::Instance()->InitializeService(nullptr);
        ClientAPIService::Instance()->LoadGameState([&] { loaded = true; }, [&] { ADD_FAILURE() << "no state"; });
        ASSERT_TRUE(Run([&] { return loaded; }, "game state"));
        // Titles from the configured keyword lists.
        auto& stored = *GameStateService::Instance()->GameState()->PlayerProfile;
        stored.title1 = "Title1_04";
        stored.title2 = "Title2_05";
        stored.title3 = "Title3_06";
        stored.displaySocialData = facebook;
        scene.Build();
        player->Step(SignInTest::kFrame);
        scene.controller->CustomStart();
        player->Step(SignInTest::kFrame);
    }
    bool Settle() { return Run([&] { return !scene.ui->IsSwitching(); }, "pop-up switch"); }
    void OpenProfile() {
        scene.ui->OpenProfile();
        ASSERT_EQ(1.0f, Engine::Time::TimeScale());
        ASSERT_TRUE(scene.profile->openCalled);
        ASSERT_TRUE(Run([&] { return scene.profile->CanBeClosed(); }, "profile open"));
    }
    void Press(Engine::Ref<Engine::Button>& button) {
        button->Press();
        ASSERT_TRUE(Settle());
    }
    size_t ProfilePuts() const { return RequestsTo(kProfilePath).size(); }

    Engine::Social::SocialStandIn social;
    AuthMediationService* auth = nullptr;
    ProfileTest::ProfileScene scene;
};

TEST_F(Profile, SameAvatarSendsNothingAndANewOneSendsOnePut) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    const std::string shown = *scene.controller->CachedProfile->avatar;
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnEditAvatar));
    ASSERT_TRUE(ProfileUI::IsOpen(scene.avatars));
    EXPECT_FALSE(ProfileUI::IsOpen(scene.profile));

    // Saving the avatar already shown: no request, back to the profile.
    ASSERT_NO_FATAL_FAILURE(Press(scene.avatars->btnSaveAvatar));
    ASSERT_TRUE(Run([&] { return ProfileUI::IsOpen(scene.profile) && !ProfileUI::IsOpen(scene.avatars); }, "back"));
    EXPECT_EQ(0u, ProfilePuts());
    EXPECT_EQ(shown, *scene.controller->CachedProfile->avatar);

    // A new avatar: one PUT carrying it, the profile shows it, the picker returns to the profile.
    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnEditAvatar));
    scene.avatars->avatarKeySelected = "capo_03";
    ASSERT_NO_FATAL_FAILURE(Press(scene.avatars->btnSaveAvatar));
    ASSERT_TRUE(Run([&] { return ProfilePuts() == 1 && ProfileUI::IsOpen(scene.profile) && !scene.ui->IsSwitching(); },
                    "saved"));
    const auto puts = RequestsTo(kProfilePath);
    ASSERT_EQ(1u, puts.size());
    EXPECT_EQ("PUT", puts[0].method);
    EXPECT_NE(std::string::npos, puts[0].body.find("\"avatar\":\"capo_03\"")) << puts[0].body;
    EXPECT_EQ("capo_03", *scene.controller->CachedProfile->avatar);
    EXPECT_EQ("capo_03", scene.profile->imgAvatar->key);
    EXPECT_EQ("capo_03", *GameStateService::Instance()->GameState()->PlayerProfile->avatar);
    EXPECT_FALSE(ProfileUI::IsOpen(scene.avatars));
    EXPECT_EQ("capo_03", scene.avatars->avatarOldKey);
}

// The title picker starts from the cached titles: saving without moving a column keeps them and
// sends nothing; moving one column sends the new title with the other two kept.
TEST_F(Profile, TitlesStartFromTheCachedProfile) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    const auto cached = *scene.controller->CachedProfile;
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnEditUsername));
    ASSERT_TRUE(Run([&] { return scene.titles->CanBeClosed(); }, "titles open"));
    EXPECT_EQ(*cached.title1, scene.titles->keyT1);
    EXPECT_EQ(*cached.title3, scene.titles->keyT3);
    ASSERT_NO_FATAL_FAILURE(Press(scene.titles->btnSaveTitle));
    ASSERT_TRUE(Run([&] { return ProfileUI::IsOpen(scene.profile) && !scene.ui->IsSwitching(); }, "back"));
    EXPECT_EQ(0u, ProfilePuts());

    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnEditUsername));
    ASSERT_TRUE(Run([&] { return scene.titles->CanBeClosed(); }, "titles open"));
    ASSERT_FALSE(scene.titles->titles_B.empty());
    scene.titles->scrollerB->SnapToElement(3, true);  // the third keyword of the column
    player->Step(SignInTest::kFrame);
    EXPECT_EQ(scene.titles->titles_B[2], scene.titles->keyT2);
    ASSERT_NO_FATAL_FAILURE(Press(scene.titles->btnSaveTitle));
    ASSERT_TRUE(Run([&] { return ProfilePuts() == 1; }, "title saved"));
    const std::string body = RequestsTo(kProfilePath)[0].body;
    EXPECT_NE(std::string::npos, body.find("\"title1\":\"" + *cached.title1 + "\"")) << body;
    EXPECT_NE(std::string::npos, body.find("\"title2\":\"" + scene.titles->titles_B[2] + "\"")) << body;
    EXPECT_NE(std::string::npos, body.find("\"title3\":\"" + *cached.title3 + "\"")) << body;
}

// A guest whose stored profile shows social data sees the custom face and no toggle.
TEST_F(Profile, GuestSeesTheCustomFaceWithoutToggle) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    GameStateService::Instance()->GameState()->PlayerProfile->displaySocialData = true;
    scene.controller->CustomStart();
    ASSERT_TRUE(scene.controller->CachedProfile->displaySocialData);
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    EXPECT_FALSE(scene.controller->CachedSocialMode());
    EXPECT_FALSE(scene.profile->gameObjectSocialToggle->ActiveSelf());
    EXPECT_TRUE(scene.profile->gameObjectsCustom[0]->ActiveSelf());
    EXPECT_FALSE(scene.profile->gameObjectsSocial[0]->ActiveSelf());
    EXPECT_FALSE(scene.profile->imgSocialAvatar->Shown());
    const int level = GameStateService::Instance()->GameState()->VisualBoardLevel();
    EXPECT_EQ(std::to_string(level), scene.ui->txtPtsBoard->GetText());
    EXPECT_NE(std::string::npos, scene.profile->txCaposScore->GetText().find('/'));
    // The board avatar: a capo key shows that capo, anything else the locked holder.
    scene.ui->SetAvatarBoardGame("capo_01");
    EXPECT_FALSE(scene.ui->avatarPlayer->IsLocked());
    for (const char* key : {"", "avatar_01"}) {
        scene.ui->SetAvatarBoardGame(key);
        EXPECT_TRUE(scene.ui->avatarPlayer->IsLocked()) << key;
    }
    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnBack));
    player->StepFrames(5, SignInTest::kFrame);
    // Closing settles the stored flag to the face a guest is shown.
    ASSERT_TRUE(Run([&] { return ProfilePuts() == 1; }, "settled"));
    EXPECT_NE(std::string::npos, RequestsTo(kProfilePath)[0].body.find("\"displaySocialData\":false"));
}

// Social toggle: pressed twice before closing sends nothing; pressed once sends one PUT on close.
TEST_F(Profile, SocialToggleIsSentOnceOnClose) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    ASSERT_TRUE(scene.profile->gameObjectSocialToggle->ActiveSelf());
    const bool initial = scene.controller->CachedSocialMode();
    EXPECT_TRUE(initial) << "the stored profile shows social data and the player is signed in with Facebook";
    EXPECT_TRUE(scene.profile->gameObjectsSocial[0]->ActiveSelf());

    scene.profile->btnSocialToggle->Press();
    EXPECT_FALSE(scene.controller->CachedSocialMode());
    EXPECT_TRUE(scene.profile->gameObjectSocialOff->ActiveSelf());
    scene.profile->btnSocialToggle->Press();
    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnBack));
    player->StepFrames(10, SignInTest::kFrame);
    EXPECT_EQ(0u, ProfilePuts());

    scene.ui->OpenProfile();
    player->StepFrames(20, SignInTest::kFrame);
    scene.profile->btnSocialToggle->Press();
    EXPECT_EQ(0u, ProfilePuts()) << "nothing is sent before the close";
    ASSERT_NO_FATAL_FAILURE(Press(scene.profile->btnBack));
    ASSERT_TRUE(Run([&] { return ProfilePuts() == 1; }, "toggle sent"));
    EXPECT_NE(std::string::npos, RequestsTo(kProfilePath)[0].body.find("\"displaySocialData\":false"));
    EXPECT_FALSE(scene.controller->CachedProfile->displaySocialData);
    player->StepFrames(10, SignInTest::kFrame);
    EXPECT_EQ(1u, ProfilePuts());
}

}  // namespace

namespace {

// The avatar picker's pages: the configured avatars the player owns, 6 a page with one pager toggle
// each; none owned gives one empty page; a reload with a different count rebuilds the pages.
TEST_F(Profile, AvatarPagesOfSix) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    player->StepFrames(2, SignInTest::kFrame);
    PopUpAvatarSelect* picker = scene.avatars;
    ASSERT_TRUE(picker->Filtered());
    auto shownToggles = [&] {
        int n = 0;
        for (const auto& toggle : picker->toggles) n += toggle && toggle->ActiveSelf();
        return n;
    };
    auto slotsShown = [&](size_t page) {
        int n = 0;
        for (const auto& slot : picker->pages[page]->GetComponent<PageAvatars>()->slots) n += slot->GetGameObject()->ActiveSelf();
        return n;
    };
    // The fixture's capos are none of the configured avatars.
    EXPECT_TRUE(picker->avatarsKeys.empty());
    ASSERT_EQ(1u, picker->pages.size());
    EXPECT_EQ(0, slotsShown(0));
    EXPECT_EQ(1, shownToggles());

    std::vector<std::string> owned;
    for (int i = 1; i <= 13; ++i) owned.push_back((i < 10 ? "avatar_0" : "avatar_") + std::to_string(i));
    owned.push_back("capo_01");
    picker->ReloadAvatars(owned);
    ASSERT_EQ(13u, picker->avatarsKeys.size());
    EXPECT_EQ("avatar_01", picker->avatarsKeys.front());
    ASSERT_EQ(3u, picker->pages.size());
    EXPECT_EQ(6, slotsShown(0));
    EXPECT_EQ(6, slotsShown(1));
    EXPECT_EQ(1, slotsShown(2));
    EXPECT_EQ(3, shownToggles());
    EXPECT_EQ(3, scene.avatars->scroller->PageCount());

    // Same number of ids and pages exist: nothing is rebuilt.
    const Engine::GameObject* firstPage = picker->pages[0].Get();
    picker->ReloadAvatars(std::vector<std::string>(13, "capo_01"));
    EXPECT_EQ(firstPage, picker->pages[0].Get());

    // A slot's click chooses its avatar for the preview; back restores the saved one.
    scene.avatars->scroller->GoToScreen(2, true);
    player->StepFrames(2, SignInTest::kFrame);
    auto* slot = picker->pages[2]->GetComponent<PageAvatars>()->slots[0].Get();
    ASSERT_TRUE(slot->GetGameObject()->ActiveInHierarchy());
    slot->btn->Press();
    EXPECT_EQ("avatar_13", picker->avatarKeySelected);
    EXPECT_EQ("avatar_13", picker->imgAvatarEdit->key);

    picker->ReloadAvatars({});
    ASSERT_EQ(1u, picker->pages.size());
    EXPECT_EQ(1, shownToggles());
    player->StepFrames(2, SignInTest::kFrame);
    EXPECT_EQ(1, scene.avatars->scroller->PageCount());
}

}  // namespace
