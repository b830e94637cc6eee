// The start-up loading bar: weighted activities that count only in registration order, a random
// loading text, shown for the sequence that started it.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "src/ui/localization/LanguageService.h"
#include "tests/ui/contexts/CurtainRig.h"

using ActivityProgressTest = CurtainRig::Rig;

namespace {

// The tests register weighted activities, start a Loading transition and compare the bar with the
// running sum of the weights. The order matters: activities are subscribed before the transition,
// which fixes the total and decides whether the bar shows at all. The loading text comes from the
// language service, so this helper gives it a table with three known texts while its object is
// still inactive. The controller, the bar and the stepping helpers come from the shared rig.
void MakeLanguageService() {
    auto* object = Engine::GameObject::Create("LanguageService", nullptr, false);
    auto* service = object->AddComponent<LanguageService>();
    service->File_TSV_Translations = std::make_shared<Engine::TextAsset>(Engine::TextAsset{
        "table", "key\tEnglish\nLoading_Txt_00\tzero\nLoading_Txt_01\tone\nLoading_Txt_02\ttwo\n"});
    service->m_LocalLanguage = std::make_shared<LocalLanguage>();
    object->SetActive(true);
}

}  // namespace

TEST_F(ActivityProgressTest, ActivitiesCountOnlyInOrderAndTheBarShowsForTheSequence) {
    MakeLanguageService();
    // The weights add up to 1 + 1 + 2 + 2 + 8 + 1 = 15, the total expected below.
    const std::vector<std::pair<const char*, int>> activities = {
        {"Anonymous Auth", 1}, {"GET Configs", 1},       {"GET Game State", 2},
        {"GET Raid State", 2}, {"Load Addressables", 8}, {"Create Board", 1}};
    for (const auto& [key, weight] : activities) controller->SubscribeActivity(key, weight);

    // The wait condition stays false, which holds the sequence open until it is overridden near
    // the end.
    controller->GameContextTransition(GameContext::intro, TransitionStyle::Loading, {}, [] { return false; });
    EXPECT_TRUE(progress->m_Root->ActiveSelf());
    EXPECT_EQ(15, progress->TotalProgress());
    EXPECT_EQ(15.0f, loadingBar->total());
    EXPECT_EQ(0.0f, loadingBar->progress());
    const std::set<std::string> texts = {"zero", "one", "two"};
    EXPECT_TRUE(texts.contains(loadingText->GetText())) << loadingText->GetText();

    // Out of order: nothing moves.
    controller->CompleteActivity("GET Configs");
    controller->CompleteActivity("Create Board");
    controller->CompleteActivity("nothing of the kind");
    // Early completions are dropped and not remembered; the same keys still count later, when
    // their turn comes.
    EXPECT_EQ(0, progress->CurrentProgress());
    EXPECT_EQ(0.0f, loadingBar->progress());

    std::set<std::string> seen = {loadingText->GetText()};
    int expected = 0;
    for (const auto& [key, weight] : activities) {
        controller->CompleteActivity(key);
        expected += weight;
        // The running sum goes 1, 2, 4, 6, 14, 15.
        EXPECT_EQ(expected, progress->CurrentProgress()) << key;
        EXPECT_EQ(static_cast<float>(expected), loadingBar->progress()) << key;
        seen.insert(loadingText->GetText());
    }
    EXPECT_TRUE(progress->RegisteredActivities().empty());
    // Texts are picked at random and may repeat, so just two different ones are required.
    EXPECT_GE(seen.size(), 2u) << "a new text with each activity while some remain";
    for (const std::string& text : seen) EXPECT_TRUE(texts.contains(text)) << text;

    // The bar fills and stays full until the sequence ends.
    Step(60);
    EXPECT_TRUE(progress->m_Root->ActiveSelf());
    EXPECT_EQ(15.0f, loadingBar->progress());
    // The drawn fill is checked after 60 steps and with a tolerance, while progress() was exact
    // right after each completion.
    EXPECT_NEAR(1.0f, BarFill(), 0.01f);
    controller->OverrideWaitExpression([] { return true; });
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_FALSE(progress->m_Root->ActiveSelf());
}

TEST_F(ActivityProgressTest, LaterTransitionsFindNoActivitiesAndShowNoBar) {
    controller->SubscribeActivity("Anonymous Auth", 1);
    // Cleaning empties the list before the transition starts, so even the Loading style shows no
    // bar.
    controller->CleanActivities();
    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading);
    EXPECT_FALSE(progress->m_Root->ActiveSelf());
    EXPECT_EQ(0.0f, loadingBar->total());
    // With a total of 0 the fill must still be 0 and not the result of 0 / 0.
    EXPECT_EQ(0.0f, BarFill());
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
}
