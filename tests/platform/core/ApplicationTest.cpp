// Application and device values, number formats, random numbers and the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// Covers the process-wide services of the platform core: number formats, device values, URLs,
// layers, random numbers and the log. Tests that change application, screen or layer values hold a
// Player, and the values set by code are back at their defaults once that player is gone; an inner
// scope is used where this itself is checked. Where a refused call should log, a ScopedLogCapture
// is made first and its messages are counted afterwards.
TEST(NumberFormat, GroupsAndRoundsHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const NumberFormat us;
    // Halves round by the decimal value as written: 2.675 gives 2.68 although the nearest double
    // lies slightly below it. A negative value that rounds to zero loses its sign, so -0.004 gives
    // 0.00, and a carry can open a new group, as 999.995 becomes 1,000.00.
    const Case cases[] = {
        {0, 0, "0"},          {999, 0, "999"},           {1000, 0, "1,000"},       {1234567.891, 2, "1,234,567.89"},
        {2.5, 0, "3"},        {-2.5, 0, "-3"},           {2.675, 2, "2.68"},       {-0.004, 2, "0.00"},
        {999.995, 2, "1,000.00"}, {-1234.5, 1, "-1,234.5"}, {12345678901.0, 0, "12,345,678,901"},
    };
    for (const auto& c : cases) EXPECT_EQ(us.Format(c.value, c.decimals), c.expected) << c.value;

    // The group separator comes first, the decimal separator second.
    NumberFormat european{".", ","};
    EXPECT_EQ(european.Format(1234567.5, 1), "1.234.567,5");
    EXPECT_EQ(european.FormatInteger(-1234567), "-1.234.567");
    // The third argument turns grouping off; the decimals are still written.
    EXPECT_EQ(us.Format(1234.5, 1, false), "1234.5");
    double parsed = 0;
    // Parsing uses the format's own separators: the point is skipped as grouping and the comma
    // starts the fraction, which gives 1234.25.
    EXPECT_TRUE(european.Parse("1.234,25", parsed));
    EXPECT_DOUBLE_EQ(parsed, 1234.25);
    // Text left over after the digits fails the whole parse, and empty text is a failure rather
    // than zero.
    EXPECT_FALSE(us.Parse("12abc", parsed));
    EXPECT_FALSE(us.Parse("", parsed));
}

TEST(Application, DeviceValuesAreSettableAndResetWithThePlayer) {
    {
        // Lives only in this block, so that the checks after it see the values left by its
        // teardown.
        Player player;
        // The language part decides; region and encoding may follow it. "C" names no language and
        // gives Unknown.
        EXPECT_EQ(LanguageFromLocale("es_ES.UTF-8"), SystemLanguage::Spanish);
        EXPECT_EQ(LanguageFromLocale("pt_BR"), SystemLanguage::Portuguese);
        EXPECT_EQ(LanguageFromLocale("C"), SystemLanguage::Unknown);
        Application::SetSystemLanguage(SystemLanguage::German);
        EXPECT_EQ(Application::GetSystemLanguage(), SystemLanguage::German);
        EXPECT_EQ(SystemLanguageName(SystemLanguage::German), "German");
        Application::SetNumberFormat(NumberFormat{" ", ","});
        EXPECT_EQ(Application::CurrentNumberFormat().FormatInteger(1000000), "1 000 000");
        Screen::SetSize(800, 600);
        // Leaves a margin of 20 at both ends of the height: 20 + 560 + 20 = 600.
        Screen::SetSafeArea(ScreenRect{0, 20, 800, 560});
        EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 20, 800, 560}));
        Application::SetIsMobilePlatform(true);
        EXPECT_TRUE(Application::IsMobilePlatform());
    }
    EXPECT_EQ(Application::CurrentNumberFormat().groupSeparator, ",");
    EXPECT_EQ(Screen::Width(), 1080);
    // The custom safe area is gone too: it covers the whole default screen again.
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
    EXPECT_FALSE(Application::IsMobilePlatform());
}

TEST(Application, UrlsAreRecordedAndDeepLinksArriveAsEvents) {
    Player player;
    std::vector<std::string> opened;
    // Captures `opened` by reference, so one OpenURL call can be seen both in the application's
    // own record and in the opener.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Application::OpenURL("https://store.example/app");
    EXPECT_THAT(Application::OpenedURLs(), ElementsAre("https://store.example/app"));
    EXPECT_THAT(opened, ElementsAre("https://store.example/app"));

    std::vector<std::string> links;
    Application::DeepLinkActivated().Add([&](const std::string& url) { links.push_back(url); });
    Application::DeliverDeepLink("game://auth?code=1");
    EXPECT_THAT(links, ElementsAre("game://auth?code=1"));
    // The link stays readable after the event has been raised.
    EXPECT_EQ(Application::AbsoluteURL(), "game://auth?code=1");

    ScopedLogCapture logs;
    // Both addresses are refused, with one warning each: the first has the file scheme, the second
    // a line break inside it.
    EXPECT_FALSE(Application::OpenInSystemBrowser("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenInSystemBrowser("https://x.example/\n--evil"));
    EXPECT_EQ(logs.Sink().Count(LogLevel::Warning), 2u);
}

TEST(Layers, NamesAndMasks) {
    Player player;
    Layers::Define(8, "TileInfo");
    Layers::Define(9, "OverUI");
    EXPECT_EQ(Layers::NameToLayer("TileInfo"), 8);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Missing"), -1);
    EXPECT_EQ(Layers::LayerToName(9), "OverUI");
    // A name without a layer adds no bit: TileInfo gives 256, Default gives 1, and Missing leaves
    // the mask at 257.
    const LayerMask mask = LayerMask::GetMask({"TileInfo", "Missing", "Default"});
    EXPECT_EQ(mask.value, (1u << 8) | 1u);
    EXPECT_FALSE(mask.Without(8).Contains(8));
    GameObject* object = GameObject::Create("o");
    ScopedLogCapture logs;
    // The layer number is out of range, so the object keeps layer 0 and one error is logged.
    object->SetLayer(32);
    EXPECT_EQ(object->GetLayer(), 0);
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 1u);
}

// A layer set on an object reaches its whole subtree, inactive objects included.
TEST(Layers, SetOnAnObjectAndEverythingBelowIt) {
    Player player;
    GameObject* root = GameObject::Create("capo");
    // The last argument creates the object inactive, which puts `leaf` below an inactive parent.
    GameObject* hidden = GameObject::Create("hidden", root->GetTransform(), false);
    GameObject* leaf = GameObject::Create("leaf", hidden->GetTransform());
    GameObject* outside = GameObject::Create("outside");
    root->SetLayerRecursively(10);
    for (GameObject* object : {root, hidden, leaf}) EXPECT_EQ(object->GetLayer(), 10) << object->GetName();
    EXPECT_EQ(outside->GetLayer(), 0);
    ScopedLogCapture logs;
    // A bad number is refused once for the whole tree: one error rather than one for each of the
    // three objects, and the old layer stays.
    root->SetLayerRecursively(40);
    EXPECT_EQ(leaf->GetLayer(), 10);
    EXPECT_EQ(logs.Sink().Count(LogLevel::Error), 1u);
}

// Names kept for the run survive a player's teardown; names given by code do not; a kept name never
// takes a number or a name another layer has.
TEST(Layers, KeptNamesLastTheWholeRun) {
    {
        Player player;
        EXPECT_TRUE(Layers::DefineKept(8, "OverUI"));
        Layers::Define(12, "Scratch");
        std::string error;
        // Fails by name, as layer 8 already has it; the next call fails by number, as layer 5 is
        // the built-in "UI".
        EXPECT_FALSE(Layers::DefineKept(9, "OverUI", &error));
        EXPECT_EQ(error, "the name \"OverUI\" is already layer 8");
        EXPECT_FALSE(Layers::DefineKept(5, "Board", &error));
        EXPECT_EQ(error, "layer 5 is already \"UI\"");
        EXPECT_FALSE(Layers::DefineKept(32, "Far", &error));
        EXPECT_TRUE(Layers::DefineKept(8, "OverUI")) << "the same again is no conflict";
    }
    // A second player shows what outlived the first: the kept name and the built-in one, but not
    // "Scratch".
    Player next;
    EXPECT_EQ(Layers::NameToLayer("OverUI"), 8);
    EXPECT_EQ(Layers::NameToLayer("Scratch"), -1);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    // Kept names would also outlast this test and reach later ones in the same process. Forgetting
    // them takes effect at once, under the current player.
    Layers::ForgetKept();
    EXPECT_EQ(Layers::NameToLayer("OverUI"), -1);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    RandomGenerator a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextUInt(), b.NextUInt());
    RandomGenerator generator(7);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        // The upper bound is exclusive: the results are 3 to 7, five values for the five counters,
        // indexed by value - 3.
        const int value = generator.Range(3, 8);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 8);
        ++seen[value - 3];
        // Unlike the integer range, both ends are allowed here.
        const float f = generator.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(glm::length(generator.InsideUnitSphere()), 1.0f);
    }
    // 5000 draws over 5 values average 1000 each, so 800 tolerates chance but not a skewed range.
    for (int count : seen) EXPECT_GT(count, 800);
    // An empty or reversed range returns its lower bound.
    EXPECT_EQ(generator.Range(5, 5), 5);
    EXPECT_EQ(generator.Range(5, 2), 5);

    Random::InitState(99);
    const int first = Random::Range(0, 1000);
    // Seeding again restarts the shared sequence, so the next draw repeats the first one.
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000), first);
}

TEST(Debug, CaptureKeepsExactTextsFromEveryThreadAtOrAboveTheMinimum) {
    ScopedLogCapture logs;
    Debug::LogVerbose("detail");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value, because the loop goes on changing it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) Debug::LogWarning("worker " + std::to_string(t));
        });
    }
    // All threads must have finished before counting: 4 threads of 100 messages make 400.
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(logs.Sink().Contains("detail"));
    // Contains compares whole messages, so a part of one is found only by ContainsSubstring.
    EXPECT_FALSE(logs.Sink().Contains("detai"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("detai"));
    EXPECT_EQ(logs.Sink().Count(LogLevel::Warning), 400u);

    Debug::SetMinimumLevel(LogLevel::Error);
    Debug::LogWarning("dropped");
    EXPECT_FALSE(logs.Sink().Contains("dropped"));
}

}  // namespace
