// The authored curtains: a controller created on demand finds one curtain per style with its fades and
// pictures, the loading bar with its texts, and runs a transition with them.

#include <string>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/localization/LanguageService.h"

namespace {

// Loads the real catalogues and lets TransitionController::Instance build the controller from
// them, then runs one whole raid transition on the authored objects. SetUp fills the catalogue
// before it creates the player, and TearDown destroys the player before clearing the catalogue, so
// engine objects exist only while their content is loaded. The log capture spans the whole test,
// which lets it demand that neither creation nor the transition reports an error.
class ContextsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Use(nullptr);
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        Engine::Catalogue::Clear();
        std::string error;
        for (const char* file : {"ui/localization/catalogue.json", "ui/contexts/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + file, &error)) << error;
        player = std::make_unique<Engine::Player>();
    }
    void TearDown() override {
        player.reset();
        Engine::Catalogue::Clear();
    }
    Engine::ScopedLogCapture logs;
    std::unique_ptr<Engine::Player> player;
};

}  // namespace

TEST_F(ContextsContentTest, AuthoredCurtainsCoverAndLift) {
    TransitionController* controller = TransitionController::Instance();
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    ASSERT_EQ(6u, controller->m_Transitions.size());
    // The count alone would accept two curtains of one style with another style absent, so each
    // value up to BossFight is looked up.
    for (int s = 0; s <= static_cast<int>(TransitionStyle::BossFight); ++s) {
        bool found = false;
        for (const auto& curtain : controller->m_Transitions) found = found || curtain->Style() == static_cast<TransitionStyle>(s);
        EXPECT_TRUE(found) << s;
    }
    EXPECT_EQ(3u, controller->m_MainLoadingSprites.size());
    EXPECT_EQ(4u, controller->m_RaidSprites.size());
    ASSERT_TRUE(controller->m_RaycastBlocker);
    ASSERT_TRUE(controller->m_ActivityProgress);

    // Subscribed before the transition starts, so that the loading bar has something to count.
    controller->SubscribeActivity("GET Configs", 1);
    // The phase selects the picture: raidRetreat must give the raid_retreat background checked
    // below.
    controller->GameContextTransition(GameContext::raid, TransitionStyle::raid, {}, {}, PhaseTransition::raidRetreat);
    TransitionCurtain* curtain = controller->CurrentTransition();
    ASSERT_NE(nullptr, curtain);
    EXPECT_EQ(TransitionStyle::raid, curtain->Style());
    EXPECT_EQ("ui/contexts/raid_retreat", curtain->m_background->GetSprite()->name);
    auto* group = curtain->GetComponent<Engine::CanvasGroup>();
    const std::string text = controller->m_ActivityProgress->m_ProgressContext->GetText();
    // The text is chosen at random, so the test looks only for the dots and not for a particular
    // sentence.
    EXPECT_TRUE(text.find("...") != std::string::npos) << "a loading text from the table: " << text;

    // The authored loading bar fills as the activity completes.
    ProgressBar* bar = controller->m_ActivityProgress->m_ProgressBar.Get();
    ASSERT_TRUE(bar && bar->img_progressValue);
    EXPECT_EQ(0.0f, bar->img_progressValue->GetFillAmount());
    // This is the only activity, so completing it takes the bar from empty to its full total.
    controller->CompleteActivity("GET Configs");

    // An idle curtain has finished fading in and covers the screen, hence the alpha of 1.
    ASSERT_TRUE(player->RunUntil([&] { return curtain->IsIdle(); }, 2.0, "covered"));
    EXPECT_FLOAT_EQ(1.0f, group->GetAlpha());
    player->Step();  // its start has written the version
    EXPECT_EQ("Version: " + Engine::Application::Version(), curtain->m_TxtVersion->GetText());
    // The transition was given no wait condition, so it lifts by itself; afterwards the curtain is
    // both transparent and inactive.
    ASSERT_TRUE(player->RunUntil([&] { return !controller->CurtainInProgress(); }, 3.0, "lifted"));
    EXPECT_FLOAT_EQ(0.0f, group->GetAlpha());
    EXPECT_FALSE(curtain->GetGameObject()->ActiveSelf());
    // The fill moves over several frames, so the test waits for it instead of reading it right
    // after the completion.
    EXPECT_TRUE(player->RunUntil([&] { return bar->img_progressValue->GetFillAmount() > 0.99f; }, 2.0, "filled"));
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
}
