// The authored menu bar: it loads, its buttons are linked by category, and a press highlights its
// button and opens its screen.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/menu/MenuContent.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/menu/TabsController.h"

using namespace DV::ViewController;

TEST(MenuContent, AuthoredMenuBarPressesByCategory) {
    Engine::Prefs::Use(nullptr);
    Engine::Player player;
    DV::UI::RegisterAnimationContent();
    RegisterMenuContent();
    std::string error;
    ASSERT_TRUE(Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/menu/catalogue.json", &error)) << error;
    // Counting the calls, rather than setting a flag, lets the test tell one opening per press
    // from several.
    struct Events : IEventsWindow {
        int opens = 0;
        void Open() override { ++opens; }
    } events;
    // Only the events window is supplied. The pointer leads to a local of this test held in shared
    // state, so it has to be cleared before the test returns.
    MenuNeighbours() = {.events = &events};

    // The template is only the source. The test works on an instantiated copy, and the press and
    // the highlight changes land on that copy.
    Engine::GameObject* original = Engine::Catalogue::Template("ui/menu/MenuBar", &error);
    ASSERT_TRUE(original) << error;
    auto* menu = Engine::Object::Instantiate(original)->GetComponent<MenuController>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(5u, menu->menuButtonLinks.size());
    // The lines below address the events button as link 3, so this check ties the index to its
    // category. If the authored order changes, it fails here first.
    EXPECT_EQ(MenuCategory::evetns, menu->menuButtonLinks[3].menuCategory);
    // Both steps of the chain are checked, since the press below goes through the link to the menu
    // button and on to its inner button.
    for (const auto& link : menu->menuButtonLinks) ASSERT_TRUE(link.menuButton && link.menuButton->button);
    player.Step();
    // This presses the button directly, without pointer input, so it proves the wiring and not
    // that a finger can reach the button.
    menu->menuButtonLinks[3].menuButton->button->Press();
    EXPECT_EQ(1, events.opens);
    EXPECT_TRUE(menu->menuButtonLinks[3].menuButton->statusHighlight);
    EXPECT_TRUE(menu->menuButtonLinks[3].menuButton->elementsOnlyOnHighlight[0]->ActiveSelf());
    // Link 0 stands for the buttons that were not pressed: a press must not highlight the whole
    // bar.
    EXPECT_FALSE(menu->menuButtonLinks[0].menuButton->statusHighlight);
    MenuNeighbours() = {};
}

// The authored tab strip: the initial tab is active, the raid tab is hidden while raids are locked,
// a finger on another tab switches the pages, and the locked look keeps every tab visible.
TEST(MenuContent, AuthoredTabStripSwitchesPagesAndLocksTheRaidTab) {
    Engine::Prefs::Use(nullptr);
    // Screen size and input state are shared by the whole process, so they are set before the
    // strip is built and reset at the end of the test.
    Engine::Screen::SetSize(1080, 1920);
    Engine::Input::Reset();
    Engine::Player player;
    RegisterMenuContent();
    RegisterLocalizationComponents();
    std::string error;
    for (const char* catalogue : {"ui/menu", "ui/localization"})
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR "/content/") + catalogue + "/catalogue.json", &error))
            << error;
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    auto* canvas = Engine::GameObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    // The capture starts after the catalogues are loaded, so the check for zero errors at the end
    // covers building the strip and using it.
    Engine::ScopedLogCapture logs;
    Engine::GameObject* original = Engine::Catalogue::Template("ui/menu/Tabs", &error);
    ASSERT_TRUE(original) << error;
    auto* strip = Engine::Object::Instantiate(original, canvas->GetTransform())->GetComponent<TabsController>();
    ASSERT_TRUE(strip);
    ASSERT_EQ(3, strip->TabsCount());
    auto tab = [&](int i) { return strip->tabs[static_cast<size_t>(i)].Get(); };
    player.Step();
    // Initialize comes before UnlockTabs, and locking raids here must leave the initial tab 1
    // active while it hides tab 2.
    strip->Initialize();
    strip->UnlockTabs(false);
    player.Step();
    EXPECT_TRUE(tab(1)->child->ActiveSelf());
    // The active tab cannot be pressed again. Its look changes with its state too: 300 by 110 when
    // active, 280 by 90 when not.
    EXPECT_FALSE(tab(1)->btnTab->GetInteractable());
    EXPECT_EQ("ui/menu/tabOn", tab(1)->imgViewButton->GetSprite()->name);
    EXPECT_EQ(glm::vec2(300, 110), tab(1)->imgViewButton->rectTransform()->GetSizeDelta());
    EXPECT_FALSE(tab(0)->child->ActiveSelf());
    EXPECT_EQ(glm::vec2(280, 90), tab(0)->imgViewButton->rectTransform()->GetSizeDelta());
    EXPECT_FALSE(tab(2)->GetGameObject()->ActiveSelf()) << "the raid tab waits for raids";
    // The label is found by its child name, so the authored object has to keep the name "Label".
    EXPECT_EQ("OFFERS", tab(0)->GetTransform()->Find("Label")->GetGameObject()->GetComponent<Engine::Text>()->GetText());

    // Unlike a direct Press, this click also reports whether it arrived at the button, so
    // something covering the tab would fail here.
    EXPECT_TRUE(Engine::UITest::Click(tab(0)->btnTab.Get()).ReachedTarget());
    EXPECT_TRUE(tab(0)->child->ActiveSelf());
    EXPECT_FALSE(tab(1)->child->ActiveSelf());

    strip->UnlockTabs(true);
    player.Step();
    EXPECT_TRUE(tab(2)->GetGameObject()->ActiveSelf());
    // Tab 2 was hidden until the unlock above; being visible is not enough, it must also take a
    // click and show its page.
    EXPECT_TRUE(Engine::UITest::Click(tab(2)->btnTab.Get()).ReachedTarget());
    EXPECT_TRUE(tab(2)->child->ActiveSelf());

    // The lock covers the active tab as well: all three stay visible and none can be pressed.
    strip->TabsLockWithVisuals(true);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tab(i)->GetGameObject()->ActiveSelf()) << i;
        EXPECT_FALSE(tab(i)->btnTab->GetInteractable()) << i;
    }
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error));
    // The loaded catalogues outlive the test body unless cleared, and later tests would then find
    // these templates already present.
    Engine::Catalogue::Clear();
    Engine::Input::Reset();
    Engine::Screen::Reset();
}
