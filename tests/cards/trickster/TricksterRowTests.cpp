// The trickster charge row from its authored icon: the icons are made once, a count shown again does
// nothing, rising and falling animate only the icons that change, a count above the icons shows
// them all, and the waste effect plays on every icon and calls back at once.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/cards/trickster/TricksterCurrencyUI.h"
#include "src/cards/trickster/TricksterItem.h"
#include "src/ui/animation/UIAnimationContent.h"

namespace {

// Every step and settle in these tests advances by this fixed sixtieth of a second, so an
// animation's progress depends on the frames run and not on the speed of the machine.
constexpr double kFrame = 1.0 / 60.0;

// Each test gets a fresh row of three icons built from the real catalogue template, on a player
// whose manual clock moves only when stepped. A check made right after UpdateValue therefore sees
// the animations at their start, and one made after Settle sees where they end.
class TricksterRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ComponentRegistry::RegisterEngineComponents();
        DV::UI::RegisterAnimationContent();
        // SetUp runs once per test, and an earlier test in the same process may already have
        // registered the name.
        if (!Engine::ComponentRegistry::IsRegistered("TricksterItem"))
            Engine::ComponentRegistry::Register<TricksterItem>("TricksterItem");
        Engine::Catalogue::Clear();
        std::string error;
        for (const char* file : {"/content/engine/catalogue.json", "/content/ui/popups/catalogue.json",
                                 "/content/ui/tricksters/catalogue.json"})
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + file, &error)) << error;
        Engine::GameObject* icon = Engine::Catalogue::Template("ui/tricksters/TricksterIcon", &error);
        ASSERT_TRUE(icon) << error;
        auto* object = Engine::GameObject::Create("Row");
        object->AddComponent<Engine::RectTransform>();
        row = object->AddComponent<TricksterCurrencyUI>();
        // The template and the container have to be in place before Initialize, which makes the
        // icons from the one under the other.
        row->tricksterTemplate = icon;
        row->container = object->GetTransform();
        row->Initialize(3);
        player.StepFrames(1, kFrame);
    }
    void TearDown() override { Engine::Catalogue::Clear(); }

    // An index past the icons throws from at() instead of reading outside the vector.
    TricksterItem* Icon(size_t i) const { return row->tricksters.at(i).Get(); }
    // Both conditions are needed: an icon still growing has its image enabled but a scale below
    // 0.99, and does not count as shown.
    bool Shown(size_t i) const { return Icon(i)->image->IsEnabled() && Icon(i)->GetTransform()->GetLocalScale().x > 0.99f; }
    bool Animating(size_t i) const { return Icon(i)->animationPlayer->isPlaying; }
    void Settle() { player.RunFor(1.0, kFrame); }

    Engine::Player player{Engine::ClockMode::Manual};
    TricksterCurrencyUI* row = nullptr;
};

}  // namespace

TEST_F(TricksterRowTest, MakesOneIconPerPossibleChargeUnderTheRow) {
    ASSERT_EQ(3u, row->tricksters.size());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(row->GetTransform(), Icon(i)->GetTransform()->GetParent());
        EXPECT_FALSE(Shown(i)) << i;  // the authored icon starts hidden
    }
    // Three icons followed by two must leave two children, not five; a frame is stepped before the
    // children are counted.
    row->Initialize(2);  // made again: the earlier icons go
    player.StepFrames(1, kFrame);
    EXPECT_EQ(2u, row->tricksters.size());
    EXPECT_EQ(2u, static_cast<size_t>(row->GetTransform()->ChildCount()));
}

TEST_F(TricksterRowTest, TheCountAlreadyShownDoesNothingAndDoesNotCallBack) {
    int calls = 0;
    // A new row stands at zero, so zero is already a repeated count.
    row->UpdateValue(0, [&] { ++calls; });
    EXPECT_EQ(0, calls);
    row->UpdateValue(2, [&] { ++calls; });
    // The callback has run before any frame is stepped, so it does not wait for the icons to
    // finish animating.
    EXPECT_EQ(1, calls);
    Settle();
    row->UpdateValue(2, [&] { ++calls; });
    EXPECT_EQ(1, calls);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Animating(i)) << i;
}

TEST_F(TricksterRowTest, RisingAnimatesTheNewIconsAndFallingTheIconsThatGo) {
    row->UpdateValue(1);
    Settle();
    ASSERT_TRUE(Shown(0));

    // From one to three, index 0 stays as it is and indexes 1 and 2 animate.
    row->UpdateValue(3);
    EXPECT_FALSE(Animating(0));  // already shown: shown at once
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Animating(1));
    EXPECT_TRUE(Animating(2));
    Settle();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Shown(i)) << i;

    row->UpdateValue(1);
    EXPECT_FALSE(Animating(0));
    EXPECT_TRUE(Animating(1));
    EXPECT_TRUE(Animating(2));
    // Hiding plays the icon's animation in reverse, which is why the scale checked below ends near
    // zero.
    EXPECT_TRUE(Animating(1) && Icon(1)->animationPlayer->playBackwards);
    Settle();
    EXPECT_TRUE(Shown(0));
    EXPECT_LT(Icon(1)->GetTransform()->GetLocalScale().x, 0.01f);
    EXPECT_LT(Icon(2)->GetTransform()->GetLocalScale().x, 0.01f);
    EXPECT_EQ(1, row->previousAmount);

    row->UpdateValue(0);  // the icons already hidden stay hidden at once
    EXPECT_TRUE(Animating(0));
    EXPECT_FALSE(Animating(1));
    EXPECT_FALSE(Icon(2)->image->IsEnabled());
}

TEST_F(TricksterRowTest, ACountAboveTheIconsShowsEveryIcon) {
    row->UpdateValue(5);
    Settle();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Shown(i)) << i;
    // The count is kept as given, not cut down to the three icons.
    EXPECT_EQ(5, row->previousAmount);
}

TEST_F(TricksterRowTest, WastePlaysOnEveryIconAndCallsBackAtOnce) {
    row->UpdateValue(3);
    Settle();
    // The capture begins after the icons have settled, just before Waste, so the entries counted
    // below come from that call.
    Engine::ScopedLogCapture log;
    int calls = 0;
    row->Waste([&] { ++calls; });
    EXPECT_EQ(1, calls);
    size_t wastes = 0;
    // The whole message must match, one entry per icon; a change to the logged text breaks this
    // count.
    for (const auto& entry : log.Sink().Entries()) wastes += entry.message == "*---------------- WASTE";
    EXPECT_EQ(3u, wastes);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Icon(i)->mmfWaste->IsPlaying()) << i;
        EXPECT_TRUE(Icon(i)->image->IsEnabled()) << i;
    }
    EXPECT_EQ(3, row->previousAmount);  // the count is left as it was
}
