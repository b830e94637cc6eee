// The authored menu bar: it loads, its buttons are linked by category, and a press highlights its
// button and opens its screen.

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/menu/MenuContent.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"

using namespace DV::ViewController;

TEST(MenuContent, AuthoredMenuBarPressesByCategory) {
    Engine::Prefs::Use(nullptr);
    Engine::Player player;
    DV::UI::RegisterAnimationContent();
    RegisterMenuContent();
    std::string error;
    ASSERT_TRUE(Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/menu/catalogue.json", &error)) << error;
    struct Events : IEventsWindow {
        int opens = 0;
        void Open() override { ++opens; }
    } events;
    MenuNeighbours() = {.events = &events};

    Engine::GameObject* original = Engine::Catalogue::Template("ui/menu/MenuBar", &error);
    ASSERT_TRUE(original) << error;
    auto* menu = Engine::Object::Instantiate(original)->GetComponent<MenuController>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(4u, menu->menuButtonLinks.size());
    EXPECT_EQ(MenuCategory::evetns, menu->menuButtonLinks[3].menuCategory);
    for (const auto& link : menu->menuButtonLinks) ASSERT_TRUE(link.menuButton && link.menuButton->button);
    player.Step();
    menu->menuButtonLinks[3].menuButton->button->Press();
    EXPECT_EQ(1, events.opens);
    EXPECT_TRUE(menu->menuButtonLinks[3].menuButton->statusHighlight);
    EXPECT_TRUE(menu->menuButtonLinks[3].menuButton->elementsOnlyOnHighlight[0]->ActiveSelf());
    EXPECT_FALSE(menu->menuButtonLinks[0].menuButton->statusHighlight);
    MenuNeighbours() = {};
}
