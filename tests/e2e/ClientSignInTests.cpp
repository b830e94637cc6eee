// The sign-in screen's Google button and the terms pop-up's links in the whole client, through its own
// set-up: the Google sign-in through the browser to the game's loopback listener, the buttons after a
// sign-in that did not happen, and the system browser of a windowed run.

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "src/startup/settings/PopUpSettings.h"
#include "src/startup/settings/SettingsUI.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/widgets/ButtonDim.h"
#include "tests/e2e/ClientOnLoopback.h"

namespace {

using DV::Startup::FTAuthViewController;
using DV::Startup::TermsNConditionsViewController;
using ClientSignIn = ClientOnLoopback::Client;
using ClientOnLoopback::kFrame;
using ClientOnLoopback::kUsersId;

const std::vector<bool> kAllUsable{true, true, true, true};
const std::vector<bool> kNoneUsable{false, false, false, false};

// A first start signed in with Google: the press disables the four buttons and opens the provider's
// page with the loopback redirect; the browser's return is answered, the code exchanged, the identity
// signed in with the Google ID token and the platform id asked; the mode is stored and the chain goes
// on to the terms and the gameplay scene.
TEST_F(ClientSignIn, GoogleSignInThroughTheBrowserStartsTheGame) {
    StartGame();
    // The screen's entrance: it grows to its full size.
    Engine::Transform* view = screen->m_ViewGo->GetTransform();
    EXPECT_LT(view->GetLocalScale().x, 1.0f);
    player->RunFor(0.5, kFrame);
    EXPECT_FLOAT_EQ(1.0f, view->GetLocalScale().x);
    EXPECT_EQ(kAllUsable, SignInButtons());
    Press(screen->m_BtnGoogle.Get());
    EXPECT_EQ(kNoneUsable, SignInButtons());
    ASSERT_TRUE(Run([] { return !Engine::Application::OpenedURLs().empty(); }, "the sign-in page"));
    const std::string page = Engine::Application::OpenedURLs().back();
    ASSERT_EQ(0u, page.rfind(provider.Url("/o/oauth2/v2/auth?"), 0)) << page;
    const std::string redirect = DV::Auth::Utils::ParseQueryString(page.substr(page.find('?'))).at("redirect_uri");
    EXPECT_EQ(0u, redirect.rfind("http://127.0.0.1:", 0)) << redirect;
    EXPECT_TRUE(ServerPaths().empty()) << "nothing goes to the game server before the provider answers";

    EXPECT_EQ(200, Browse(page).status);
    auto* terms = dynamic_cast<TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
    ASSERT_TRUE(terms);
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveInHierarchy(); }, "the terms pop-up"));
    EXPECT_FALSE(screen->m_ViewGo->ActiveInHierarchy());
    EXPECT_EQ("authGoogle", Engine::Prefs::GetString("authMode"));
    EXPECT_EQ(DV::Auth::AuthMode::authGoogle, DV::Auth::AuthMediationService::Instance()->Mode());
    EXPECT_EQ((std::vector<std::string>{"GET /o/oauth2/v2/auth", "POST /oauth2/v4/token", "GET /oauth2/v3/userinfo"}),
              [&] {
                  std::vector<std::string> calls;
                  for (const auto& call : provider.Calls()) calls.push_back(call.method + " " + call.path);
                  return calls;
              }());
    EXPECT_EQ(redirect, provider.Calls()[1].Field("redirect_uri"));
    ASSERT_FALSE(ServerPaths().empty());
    EXPECT_EQ(kUsersId, ServerPaths().front());
    EXPECT_EQ("Ada Player", DV::Auth::AuthMediationService::Instance()->SocialName());

    Press(terms->m_BtnContinue.Get());
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    EXPECT_EQ(DV::Startup::GameplaySceneName, Engine::SceneManager::GetActiveScene()->GetName());
}

// Sign-ins that end without a Google account leave the four buttons usable again: the player comes
// back to the game without finishing in the browser, refuses at the provider, or has no browser; so
// does the Apple button. A guest press then starts the game.
TEST_F(ClientSignIn, FailedGoogleSignInsGiveTheButtonsBack) {
    StartGame();
    // The buttons show the shared dim material while they cannot be pressed.
    auto dimmed = [&] {
        std::vector<bool> seen;
        for (auto* button : {&screen->m_BtnFacebook, &screen->m_BtnGoogle, &screen->m_BtnApple, &screen->m_BtnGuest}) {
            const auto& material = (*button)->GetComponent<Engine::Image>()->GetMaterial();
            seen.push_back(material && material == ButtonDimController::Instance()->materialDim);
        }
        return seen;
    };
    ASSERT_TRUE(ButtonDimController::Instance()->materialDim);
    EXPECT_EQ(kNoneUsable, dimmed());
    Engine::Transform* google = screen->m_BtnGoogle->GetTransform();
    Press(screen->m_BtnGoogle.Get());
    player->StepFrames(4, kFrame);
    EXPECT_LT(google->GetLocalScale().x, 1.0f) << "the press reaction";
    ASSERT_TRUE(Run([] { return Engine::Application::OpenedURLs().size() == 1; }, "the first page"));
    EXPECT_EQ(kNoneUsable, SignInButtons());
    EXPECT_EQ(kAllUsable, dimmed());
    player->RunFor(0.5, kFrame);
    EXPECT_FLOAT_EQ(1.0f, google->GetLocalScale().x);
    player->SetApplicationFocused(false);
    player->StepFrames(4, kFrame);
    EXPECT_EQ(kNoneUsable, SignInButtons()) << "the game went to the back: the sign-in goes on";
    player->SetApplicationFocused(true);
    ASSERT_TRUE(Run([&] { return SignInButtons() == kAllUsable; }, "the buttons after a return without an answer"));
    EXPECT_TRUE(screen->m_ViewGo->ActiveInHierarchy());
    EXPECT_EQ(kNoneUsable, dimmed());

    provider.SetRefuse(true);
    Press(screen->m_BtnGoogle.Get());
    ASSERT_TRUE(Run([] { return Engine::Application::OpenedURLs().size() == 2; }, "the second page"));
    EXPECT_EQ(200, Browse(Engine::Application::OpenedURLs().back()).status);
    ASSERT_TRUE(Run([&] { return SignInButtons() == kAllUsable; }, "the buttons after a refusal"));

    Engine::Application::SetUrlOpener([](const std::string&) { return false; });
    Press(screen->m_BtnGoogle.Get());
    ASSERT_TRUE(Run([&] { return SignInButtons() == kAllUsable; }, "the buttons with no browser"));
    EXPECT_EQ(3u, Engine::Application::OpenedURLs().size());
    EXPECT_FALSE(Engine::Prefs::HasKey("authMode"));
    EXPECT_TRUE(ServerPaths().empty()) << "no failed sign-in asked the game server anything";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("Message dialog:")) << "a provider failure shows no dialog";

    // The button with no sign-in path counts as a failed sign-in.
    Press(screen->m_BtnApple.Get());
    ASSERT_TRUE(Run([&] { return SignInButtons() == kAllUsable; }, "the buttons after the Apple press"));

    Press(screen->m_BtnGuest.Get());
    ASSERT_TRUE(Run([&] { return !screen->m_ViewGo->ActiveInHierarchy(); }, "the guest sign-in"));
    EXPECT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
}

// A windowed run hands the addresses to the desktop's browser launcher: the terms pop-up's two links
// and the Google page reach it, one argument each; a headless run only records them.
TEST_F(ClientSignIn, WindowedRunOpensTheAddressesInTheSystemBrowser) {
    // A stand-in launcher first on the search path writes down what it was given.
    const std::string bin = dir + "/bin", record = dir + "/opened.txt";
    std::filesystem::create_directories(bin);
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    Engine::Settings::ApplyCommandLine({"--set", "legal.termsUrl=https://legal.example.test/terms", "--set",
                                        "legal.privacyUrl=https://legal.example.test/privacy"});
    Engine::Application::SetHeadless(false);
    StartGame();
    auto lines = [&] {
        std::vector<std::string> found;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) found.push_back(line);
        return found;
    };
    auto waitLines = [&](size_t n) {
        for (int i = 0; i < 2000 && lines().size() < n; ++i) {
            player->StepFrames(1, kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return lines();
    };

    Press(screen->m_BtnGoogle.Get());
    ASSERT_EQ(1u, waitLines(1).size());
    EXPECT_EQ("1|" + Engine::Application::OpenedURLs().back(), lines()[0]);
    EXPECT_NE(std::string::npos, lines()[0].find("redirect_uri=http%3A%2F%2F127.0.0.1%3A"));
    EXPECT_EQ(200, Browse(Engine::Application::OpenedURLs().back()).status);
    auto* terms = dynamic_cast<TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
    ASSERT_TRUE(terms);
    ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveInHierarchy(); }, "the terms pop-up"));
    player->RunFor(1.0, kFrame);  // the pop-up's opening
    Press(terms->m_BtnTerms.Get());
    waitLines(2);  // each launcher in turn: two at once may write in either order
    Press(terms->m_BtnPrivacy.Get());
    const auto opened = waitLines(3);
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(3u, opened.size());
    EXPECT_EQ("1|https://legal.example.test/terms", opened[1]);
    EXPECT_EQ("1|https://legal.example.test/privacy", opened[2]);
    EXPECT_TRUE(terms->m_Popup->ActiveInHierarchy()) << "the links leave the consent to be given";
}

}  // namespace

namespace {

// The settings pop-up of the gameplay scene: its terms button opens the terms page, and its link
// button joins the guest to a Google account through the browser and the loopback listener; the
// account section then offers the log-out only.
TEST_F(ClientSignIn, SettingsOpenTheTermsAndLinkGoogleThroughTheBrowser) {
    Engine::Settings::ApplyCommandLine({"--set", "legal.termsUrl=https://legal.example.test/terms"});
    StartGame({.moves = 0, .movePause = 0.0, .dialogPause = 0.5, .choicePause = 0.5});
    ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
    ASSERT_TRUE(Run([] { return !TransitionController::Instance()->CurtainInProgress(); }, "the board"));
    ASSERT_EQ("authAnon", Engine::Prefs::GetString("authMode"));
    auto* settings = Engine::Object::FindObjectOfType<DV::Startup::SettingsUI>(true);
    ASSERT_TRUE(settings);
    DV::Startup::PopUpSettings* popup = settings->popUpSettings.Get();
    ASSERT_TRUE(popup);
    settings->OpenSettings();
    ASSERT_TRUE(Run([&] { return popup->CanBeClosed(); }, "the settings pop-up"));
    EXPECT_TRUE(popup->btnLinkWithGoogle->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(popup->btnLogout->GetGameObject()->ActiveInHierarchy());
    // The language choices are laid out by the grid: one row of equal cells, evenly spaced.
    Engine::Transform* languages = popup->GetTransform()->Find("Panel/Languages");
    ASSERT_TRUE(languages);
    std::vector<float> lefts, widths;
    for (const char* name : {"English", "Spanish", "German"}) {
        auto* cell = languages->Find(name)->GetGameObject()->GetComponent<Engine::RectTransform>();
        widths.push_back(cell->GetSize().x);
        EXPECT_NEAR(80.0f, cell->GetSize().y, 1e-3f) << name;
        lefts.push_back(cell->GetOffsetMin().x);
    }
    EXPECT_GT(widths[0], 0.0f);
    for (size_t i = 1; i < lefts.size(); ++i) {
        EXPECT_NEAR(widths[0], widths[i], 1e-3f) << i;
        EXPECT_GT(lefts[i] - lefts[i - 1], widths[0]) << i;
        EXPECT_NEAR(lefts[1] - lefts[0], lefts[i] - lefts[i - 1], 1e-3f) << i;
    }

    const size_t before = Engine::Application::OpenedURLs().size();
    Press(popup->btnTermsNConds.Get());
    ASSERT_EQ(before + 1, Engine::Application::OpenedURLs().size());
    EXPECT_EQ("https://legal.example.test/terms", Engine::Application::OpenedURLs().back());

    Press(popup->btnLinkWithGoogle.Get());
    ASSERT_TRUE(Run([&] { return Engine::Application::OpenedURLs().size() == before + 2; }, "the sign-in page"));
    EXPECT_TRUE(popup->authInProgress->ActiveInHierarchy());
    const std::string page = Engine::Application::OpenedURLs().back();
    EXPECT_NE(std::string::npos, page.find("redirect_uri=http%3A%2F%2F127.0.0.1%3A")) << page;
    EXPECT_EQ(200, Browse(page).status);
    ASSERT_TRUE(Run([&] { return !popup->authInProgress->ActiveInHierarchy(); }, "the link"));
    EXPECT_EQ("authGoogle", Engine::Prefs::GetString("authMode"));
    EXPECT_FALSE(popup->btnLinkWithGoogle->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(popup->btnLogout->GetGameObject()->ActiveInHierarchy());
}

}  // namespace
