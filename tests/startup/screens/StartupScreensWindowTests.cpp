// The authored intro scene in a hidden window on software OpenGL: on a first start the sign-in screen
// draws its four choices over its background; the terms pop-up, once opened, draws its panel and its
// continue button, and the sign-in screen is gone while it is up.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Font.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/wiring/StartupContent.h"
#include "tests/platform/window/WindowFixture.h"

namespace {

using Engine::WindowTesting::Near;
using Engine::WindowTesting::Rgb;

// The authored colours (content/startup/intro.scene.json).
constexpr Rgb kBackground{0x1B, 0x22, 0x30};
constexpr Rgb kGuest{0xE0, 0xB0, 0x40};
constexpr Rgb kFacebook{0x3B, 0x59, 0x98};
constexpr Rgb kPanel{0x2B, 0x2F, 0x3A};

class StartupScreensWindow : public Engine::WindowTesting::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
        ASSERT_TRUE(font) << error;
        Engine::Font::SetDefault(font);
        Engine::Prefs::Use(nullptr);
        DV::Startup::RegisterStartupContent();
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        ASSERT_TRUE(Engine::Catalogue::LoadText(R"({"include": ["startup/catalogue.json"]})", Engine::ContentLoader::ContentRoot(),
                                                "the test's catalogue", &error))
            << error;
        Engine::ContentLoader::RegisterCatalogueScenes();
    }
    void TearDown() override {
        DV::Startup::StartupNeighbours() = DV::Startup::Neighbours{};
        Engine::Catalogue::Clear();
        WindowTest::TearDown();
    }
};

TEST_F(StartupScreensWindow, SignInScreenThenTermsPopupDraw) {
    ASSERT_TRUE(Engine::SceneManager::LoadScene(DV::Startup::IntroSceneName));
    for (int i = 0; i < 4; ++i) Frame();
    auto* screen = dynamic_cast<DV::Startup::FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->m_ViewGo->ActiveInHierarchy()) << "a first start shows the sign-in screen";
    // Screen units from the bottom left on the 1080 x 1920 canvas; buttons 520 wide, centred, their
    // labels in the middle (sampled beside them).
    EXPECT_TRUE(Near(kBackground, At(100, 100)));
    EXPECT_TRUE(Near(kGuest, At(540 + 220, 960 - 350)));
    EXPECT_TRUE(Near(kFacebook, At(540 + 220, 960 + 40)));
    EXPECT_GT(CountBright(540 - 240, 960 - 390, 540 + 240, 960 - 310, 150), 20) << "the guest button's label";

    auto* terms = dynamic_cast<DV::Startup::TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
    ASSERT_TRUE(terms);
    screen->HideFTAuthScreen();
    bool accepted = false;
    terms->OpenPopup([&] { accepted = true; });
    for (int i = 0; i < 40; ++i) Frame();  // past the opening animation
    EXPECT_TRUE(Near(kGuest, At(540 + 220, 960 - 270))) << "the continue button";
    EXPECT_TRUE(Near(kPanel, At(540 - 380, 960 + 200))) << "the panel";
    EXPECT_FALSE(Near(kGuest, At(540 + 220, 960 - 350))) << "the sign-in screen is gone";
    EXPECT_FALSE(accepted);
}

}  // namespace
