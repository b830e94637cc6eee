// The building pop-ups' pure rules (module choice, action button enabling, level texts and pictures)
// and the small widgets: the action button's looks, a page of portraits, the confirmation's pool.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/ui/Selectable.h"
#include "src/board/popups/BuildingPopupRules.h"
#include "src/board/popups/BusinessManager_PopupConfirm.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/ui/widgets/ButtonPressedNotify.h"
#include "src/board/worldpopup/PageIconsComp.h"

using namespace DV::ViewController;
using DV::Model::OperationalStatus;
using DV::Model::OwnedStatus;
using DV::Model::TileType;

namespace {

// Checks what a building pop-up shows and how its small widgets react. The rules are pure
// functions of plain values, so they are tested as tables of inputs and expected results, with the
// boundary cases that decide the order of the conditions. The widgets are built from bare game
// objects, and a portrait that records its last call shows what each slot was told to display. The
// last test follows a button press through the notifier to a listener subscribed by name.
TEST(PopupRules, ModuleChoice) {
    struct Case { OwnedStatus owned; OperationalStatus status; int level, max; BusinessModule module; };
    // Ownership is decided first, so a broken building at its top level still counts as not owned.
    // Being broken comes next and wins over the level. Only then is the level compared, and one
    // above the maximum, 12 of 10, is treated like the maximum.
    for (const Case c : {Case{OwnedStatus::NPC, OperationalStatus::Operational, 3, 10, BusinessModule::NotOwned},
                         Case{OwnedStatus::None, OperationalStatus::Broken, 10, 10, BusinessModule::NotOwned},
                         Case{OwnedStatus::Owned, OperationalStatus::Broken, 3, 10, BusinessModule::Repair},
                         Case{OwnedStatus::Owned, OperationalStatus::Broken, 10, 10, BusinessModule::Repair},  // with the max tag
                         Case{OwnedStatus::Owned, OperationalStatus::Operational, 9, 10, BusinessModule::Upgrade},
                         Case{OwnedStatus::Owned, OperationalStatus::Operational, 10, 10, BusinessModule::UpgradeMax},
                         Case{OwnedStatus::Owned, OperationalStatus::Operational, 12, 10, BusinessModule::UpgradeMax}}) {
        EXPECT_EQ(c.module, ChooseBusinessModule(c.owned, c.status, c.level, c.max)) << static_cast<int>(c.owned) << " " << c.level;
    }
    // Housing has no owner among its inputs, but the rest keeps the same order: broken first, then
    // the level against the maximum.
    struct HCase { OperationalStatus status; int level, max; HousingModule module; };
    for (const HCase c : {HCase{OperationalStatus::Broken, 2, 10, HousingModule::Repair}, HCase{OperationalStatus::Broken, 10, 10, HousingModule::Repair},
                          HCase{OperationalStatus::Operational, 9, 10, HousingModule::Upgrade},
                          HCase{OperationalStatus::Operational, 10, 10, HousingModule::UpgradeMax},
                          HCase{OperationalStatus::Operational, 11, 10, HousingModule::UpgradeMax}}) {
        EXPECT_EQ(c.module, ChooseHousingModule(c.status, c.level, c.max)) << c.level;
    }
}

TEST(PopupRules, ActionButtonEnabling) {
    struct Battle { int token, tile, turn, lastCombat; bool enabled; };
    // The token has to stand on the tile, and the last combat must not have been in the current
    // turn. With turn 100, a last combat in 99 allows a battle and one in 100 does not.
    for (const Battle c : {Battle{7, 7, 100, 99, true}, Battle{7, 7, 100, 100, false}, Battle{6, 7, 100, 99, false}}) {
        EXPECT_EQ(c.enabled, BattleButtonEnabled(c.token, c.tile, c.turn, c.lastCombat)) << c.token << " " << c.lastCombat;
    }
    struct Paid { bool onTile; int64_t soft, price; bool enabled; };
    // Having exactly the price is enough, 500 for 500, and one less is not. Off the tile no amount
    // helps, and on the tile a price of 0 can be paid with nothing.
    for (const Paid c : {Paid{true, 500, 500, true}, Paid{true, 499, 500, false}, Paid{false, 9999, 500, false}, Paid{true, 0, 0, true}}) {
        EXPECT_EQ(c.enabled, PaidButtonEnabled(c.onTile, c.soft, c.price)) << c.onTile << " " << c.soft;
    }
}

TEST(PopupRules, LevelTextsPicturesAndTileKinds) {
    // The level is padded to two digits, and a number that already has two is left as it is.
    EXPECT_EQ("Level 03", LvlLine("Level", 3));
    EXPECT_EQ("Level 12", LvlLine("Level", 12));
    EXPECT_EQ("Lvl 07", RepairLvlText(7));
    struct Pic { int level; size_t count; int index; };
    // Levels count from 1 and pictures from 0, so level 3 of 3 gives index 2. Levels below 1 use
    // the first picture and levels beyond the last use the last one, as 9 of 3 gives 2. Without
    // pictures the result is -1, which must not be used as an index.
    for (const Pic c : {Pic{1, 3, 0}, Pic{0, 3, 0}, Pic{-4, 3, 0}, Pic{3, 3, 2}, Pic{9, 3, 2}, Pic{2, 0, -1}}) {
        EXPECT_EQ(c.index, LevelImageIndex(c.level, c.count)) << c.level;
    }
    struct Kind { TileType tile; TileInfoType info; };
    // Eight kinds of tile have an information type of their own. The last three have none and map
    // to the value none, so a caller has to expect it.
    for (const Kind c : {Kind{TileType::Business, TileInfoType::Business}, Kind{TileType::Housing, TileInfoType::Housing},
                         Kind{TileType::HQ, TileInfoType::HQ}, Kind{TileType::Pub, TileInfoType::Pub}, Kind{TileType::Raid, TileInfoType::Raid},
                         Kind{TileType::Club, TileInfoType::Club}, Kind{TileType::Bank, TileInfoType::Bank},
                         Kind{TileType::Empty, TileInfoType::Empty}, Kind{TileType::MobHit, TileInfoType::none},
                         Kind{TileType::Patrol, TileInfoType::none}, Kind{TileType::Casino, TileInfoType::none}}) {
        EXPECT_EQ(c.info, TileInfoTypeOf(c.tile)) << static_cast<int>(c.tile);
    }
}

class WidgetTest : public ::testing::Test {
protected:
    // Only the notification test steps the player. The other widgets have to work directly after
    // being built, before a frame has run.
    Engine::Player player{Engine::ClockMode::Manual};
};

TEST_F(WidgetTest, ActionButtonLooks) {
    auto* root = Engine::GameObject::Create("Action");
    auto* comp = root->AddComponent<ButtonComp>();
    // The button sits on the root itself, so hiding the whole button switches off the object that
    // also carries the component. Enabling it again has to work from that state.
    comp->button = Engine::Ref<Engine::Button>(root->AddComponent<Engine::Button>());
    auto* on = Engine::GameObject::Create("On", root->GetTransform());
    comp->imgViewEnable = Engine::Ref<Engine::GameObject>(on);
    comp->EnableButton(false);  // no disabled look: the whole button goes
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_FALSE(comp->IsBntEnable());
    comp->EnableButton(true);
    EXPECT_TRUE(root->ActiveSelf());
    auto* off = Engine::GameObject::Create("Off", root->GetTransform());
    comp->imgViewDisable = Engine::Ref<Engine::GameObject>(off);
    // Now that there is a disabled look, the root stays active and the two looks change places.
    comp->DisableButton();
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    // This changes only whether the button can be pressed. The enabled state and the picture shown
    // can therefore differ: the button counts as enabled while the disabled look is still visible.
    comp->FTUE_Interactible(true);  // the looks stay
    EXPECT_TRUE(comp->IsBntEnable());
    EXPECT_TRUE(off->ActiveSelf());
    comp->SetAmount(1500, false);  // no label: nothing stored
    EXPECT_EQ(0, comp->GetAmount());
}

// Keeps what the latest call asked for. An empty text means that the slot was not told anything
// yet.
struct Portrait : CapoIconSlot {
    std::string shown;
    void FillData(const std::string& capoId, bool extra, bool disable, bool level) override {
        // A page is expected to pass false, false and true. Other flags add a suffix, so the plain
        // comparison with the id fails and names the cause.
        shown = capoId + (extra || disable || !level ? " (odd flags)" : "");
    }
    void OnlyShowCustomBackground() override { shown = "background"; }
};

TEST_F(WidgetTest, APageFillsItsSlotsAndShowsBackgroundsBeyondTheIds) {
    auto* page = Engine::GameObject::Create("Page");
    std::vector<Portrait*> slots;
    // The slots have to exist before the page component is added, because it collects the
    // portraits it finds among its children.
    for (int i = 0; i < 4; ++i) slots.push_back(Engine::GameObject::Create("Slot", page->GetTransform())->AddComponent<Portrait>());
    auto* comp = page->AddComponent<PageIconsComp>();  // takes its children's portraits
    ASSERT_EQ(4u, comp->slots.size());
    comp->FillPage({std::string("capo_01"), std::string("capo_02")});
    EXPECT_EQ("capo_01", slots[0]->shown);
    EXPECT_EQ("capo_02", slots[1]->shown);
    EXPECT_EQ("background", slots[2]->shown);
    EXPECT_EQ("background", slots[3]->shown);
    // An empty page still writes to its slots, so no portrait of the page before stays visible.
    comp->FillPage({});
    for (auto* slot : slots) EXPECT_EQ("background", slot->shown);
    // The ids after the gap are dropped, not moved up: capo_04 is not shown although three slots
    // are free.
    comp->FillPage({std::string("capo_03"), std::nullopt, std::string("capo_04")});  // a missing id stops the filling
    EXPECT_EQ("capo_03", slots[0]->shown);
    EXPECT_EQ("background", slots[1]->shown);
    EXPECT_EQ("background", slots[2]->shown);
}

TEST_F(WidgetTest, TheConfirmationGrowsItsPoolAndTellsTheChoice) {
    // The prefab is created inactive and outside the container, so it is not counted among the
    // icons below.
    auto* prefab = Engine::GameObject::Create("Portrait", nullptr, false);
    prefab->AddComponent<Portrait>();
    auto* container = Engine::GameObject::Create("Icons");
    auto* root = Engine::GameObject::Create("Confirm");
    auto* confirm = root->AddComponent<BusinessManager_PopupConfirm>();
    confirm->m_PrefCapoIcon = Engine::Ref<Engine::GameObject>(prefab);
    confirm->m_ContainerIcons = Engine::Ref<Engine::Transform>(container->GetTransform());
    std::vector<std::string> ids;
    // One leading zero fits only ids up to 9, which is as far as this loop goes.
    for (int i = 1; i <= 9; ++i) ids.push_back("capo_0" + std::to_string(i));
    confirm->FillData(ids);
    // Nine ids need at least nine portraits. The test leaves open how many more the pool adds when
    // it grows.
    EXPECT_GT(confirm->PoolCount(), 8);
    int shown = 0;
    // Counts the portraits that were given something to show. Spare ones in the pool still have an
    // empty text and add 0.
    for (auto* portrait : container->GetComponentsInChildren<Portrait>()) shown += !portrait->shown.empty();
    EXPECT_EQ(9, shown);
}

TEST_F(WidgetTest, ANotifyingButtonPostsItsTypeByName) {
    auto* object = Engine::GameObject::Create("Dice");
    auto* button = object->AddComponent<Engine::Button>();
    auto* notify = object->AddComponent<ButtonPressedNotify>();
    // Set before the step, in which the component hooks itself to the button and reports that it
    // is ready.
    notify->notificationType = ButtonNotificationType::DicePressed;
    player.Step();
    ASSERT_TRUE(notify->isInit);
    int posts = 0;
    Notifier listener;
    // The listener knows only the text, so the name of the enum value is part of the contract:
    // renaming the value would break subscribers without an error from the compiler.
    listener.Subscribe("DicePressed", NotifyDelegate::FromCallable([&](const NotificationArgs& args) {
        ++posts;
        EXPECT_TRUE(args.empty());
    }));
    button->Press();
    EXPECT_EQ(1, posts);
    // Takes the hook off the button, so the next press posts nothing and the count stays at 1.
    notify->ClearValues();
    button->Press();
    EXPECT_EQ(1, posts);
    // Hooks the button up again. The count then goes from 1 to 2, so one press gives one post and
    // no second hook is left from before.
    notify->SetUpNotification();
    button->Press();
    EXPECT_EQ(2, posts);
}

}  // namespace
