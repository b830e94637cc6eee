// The menu bar on the curtain rig and the game-state store: presses by category (windows, curtain,
// HUD and camera layers), highlight and dots, the level lock, remembered interaction, the automatic
// guardians screen of a fresh board, and the tab strips.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Layers.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/animation/UIAnimation.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/menu/TabsController.h"
#include "src/ui/popups/BackgroundCurtain.h"
#include "src/ui/popups/WindowController.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/ui/contexts/CurtainRig.h"

using namespace DV::ViewController;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::GameStateService;
using Engine::GameObject;

namespace {

struct Calls {
    std::vector<std::string> list;
    void Add(std::string call) { list.push_back(std::move(call)); }
};
struct FakeStore : IMenuStore {
    Calls* calls;
    void Open(StoreSection s) override { calls->Add("store " + std::to_string(static_cast<int>(s))); }
};
struct FakeCapos : ICapoCollection {
    Calls* calls;
    bool upgrade = false;
    void Open() override { calls->Add("capos"); }
    void OpenStatistics(const std::string& id) override { calls->Add("stats " + id); }
    bool allowedUpgrade() const override { return upgrade; }
};
struct FakeEvents : IEventsWindow {
    Calls* calls;
    void Open() override { calls->Add("events"); }
};
struct FakeGate : IGuardiansManagement {
    Calls* calls;
    void Open() override { calls->Add("gate"); }
};
struct FakeCanvases : IBoardCanvases {
    Calls* calls;
    void ShowBoardCanvases() override { calls->Add("board canvases"); }
};

// A window that opens and closes at once, as far as the controller needs.
class InstantWindow : public Window {
public:
    void OpenVisuals() override { open = true; }
    void CloseVisuals() override { open = false; }
    bool CanBeClosed() override { return open; }
    bool IsClosed() override { return !open; }
    bool open = false;
};

class MenuTest : public CurtainRig::Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        auto package = std::make_shared<DV::Model::ConfigsResponse>();
        package->game = std::make_shared<DV::Model::GameConfig>();
        package->game->RaidUnlockedAtLevel = 3;
        auto* configs = ConfigMediationService::Instance();
        configs->SetConfigLoader(&loader);
        configs->InitializeService([configs] { configs->LoadConfigs(nullptr); });
        loader.Answer(package);
        state = GameStateService::Instance();
        state->InitializeService(nullptr);
        State().CurrentStageID = 5;
        State().CurrentTurn = 4;  // not a fresh board unless a test says so

        camera = GameObject::Create("Main Camera")->AddComponent<Engine::Camera>();
        camera->GetGameObject()->SetTag("MainCamera");
        store.calls = capos.calls = events.calls = gate.calls = canvases.calls = &calls;
        MenuNeighbours() = {&store, &capos, &events, &gate, &canvases, nullptr};

        auto* curtainObject = GameObject::Create("BackgroundCurtain");
        curtainUi = curtainObject->AddComponent<BackgroundCurtainUI>();
        BackgroundCurtainController::Instance()->ui = curtainUi;

        storeWindow = GameObject::Create("StoreWindow")->AddComponent<InstantWindow>();
        auto* bar = GameObject::Create("MenuBar", nullptr, false);
        menu = bar->AddComponent<MenuController>();
        for (auto category : {MenuCategory::store, MenuCategory::capos, MenuCategory::board, MenuCategory::locked,
                              MenuCategory::defense, MenuCategory::evetns}) {
            auto* object = GameObject::Create("Btn" + std::to_string(static_cast<int>(category)), bar->GetTransform());
            auto* b = object->AddComponent<Engine::Button>();
            auto* button = object->AddComponent<MenuButton>();
            button->button = b;
            auto add = [&](const char* name) {
                return Engine::Ref<GameObject>(GameObject::Create(name, object->GetTransform()));
            };
            button->elementsOnlyOnHighlight = {add("On")};
            button->elementsOnlyOnDim = {add("Off")};
            button->elementsOnlyOnLock = {add("Lock")};
            auto* dot = GameObject::Create("Dot", object->GetTransform());
            button->iconNotification = dot->AddComponent<UIAnimationPlayer>();
            button->requiereLevel = category == MenuCategory::defense;
            buttons[category] = button;
            Window* window = category == MenuCategory::store ? storeWindow : nullptr;
            menu->menuButtonLinks.push_back({button, window, category});
        }
        bar->SetActive(true);
        hudRoot = GameObject::Create("CurrencyHUD");
        hudRoot->AddComponent<UIAnimationScale>();
        hud = hudRoot->AddComponent<UIAnimationPlayer>();
        hud->animationLifetime = 0.2f;
        CurrencyController::Instance()->animPlayer = hud;
        CurrencyController::Instance()->ShowUI();
        Step(30);
        menu->Clean();  // as every board load does
        calls.list.clear();
        Step();
    }
    void TearDown() override {
        MenuNeighbours() = {};
        Rig::TearDown();
    }
    DV::Model::GameState& State() { return *state->GameState(); }
    void Press(MenuCategory c) { buttons[c]->button->Press(); }
    bool Highlighted(MenuCategory c) { return buttons[c]->statusHighlight; }
    bool DotShown(MenuCategory c) { return buttons[c]->iconNotification->GetGameObject()->ActiveSelf(); }
    bool Pressable(MenuCategory c) { return buttons[c]->button->GetInteractable(); }
    bool LockShown(MenuCategory c) { return buttons[c]->elementsOnlyOnLock[0]->ActiveSelf(); }

    CoreTestSupport::QueuedConfigLoader loader;
    GameStateService* state = nullptr;
    Engine::Camera* camera = nullptr;
    Calls calls;
    FakeStore store;
    FakeCapos capos;
    FakeEvents events;
    FakeGate gate;
    FakeCanvases canvases;
    BackgroundCurtainUI* curtainUi = nullptr;
    InstantWindow* storeWindow = nullptr;
    MenuController* menu = nullptr;
    GameObject* hudRoot = nullptr;
    UIAnimationPlayer* hud = nullptr;  // the HUD's appear animation
    std::map<MenuCategory, MenuButton*> buttons;
};

}  // namespace

// Store, then capos, then board: each press opens its screen, moves the highlight, keeps the
// category pair and raises OnPressMenu; board closes the window and the curtain and gives the camera
// back its layers.
TEST_F(MenuTest, MenuDrivenWindowSwitching) {
    Engine::LayerMask before = camera->cullingMask;
    int presses = 0;
    menu->OnPressMenu.Add([&] { ++presses; });
    EXPECT_TRUE(Highlighted(MenuCategory::board));

    Press(MenuCategory::store);
    WindowController::Instance()->OpenAWindow(storeWindow);
    Step(3);
    EXPECT_EQ(std::vector<std::string>{"store 6"}, calls.list);
    EXPECT_TRUE(BackgroundCurtainController::Instance()->lastRequestWasForOpening);
    EXPECT_FALSE(camera->Sees(Engine::Layers::NameToLayer("Default")));
    EXPECT_TRUE(Highlighted(MenuCategory::store));
    EXPECT_FALSE(Highlighted(MenuCategory::board));
    EXPECT_EQ(MenuCategory::store, menu->currentCategory);
    EXPECT_EQ(MenuCategory::board, menu->lastCategory);
    EXPECT_TRUE(storeWindow->open);

    Press(MenuCategory::capos);
    EXPECT_EQ("capos", calls.list.back());
    EXPECT_TRUE(Highlighted(MenuCategory::capos));

    Press(MenuCategory::board);
    Step(3);
    EXPECT_FALSE(storeWindow->open);
    EXPECT_FALSE(BackgroundCurtainController::Instance()->lastRequestWasForOpening);
    EXPECT_EQ("board canvases", calls.list.back());
    EXPECT_EQ(before, camera->cullingMask);
    EXPECT_TRUE(Highlighted(MenuCategory::board));
    EXPECT_EQ(MenuCategory::capos, menu->lastCategory);
    EXPECT_EQ(3, presses);
}

// The capo bypass opens one capo's statistics without the curtain; events hides the HUD.
TEST_F(MenuTest, BypassAndEventsPresses) {
    menu->SetCaposByPass(true);
    Press(MenuCategory::capos);
    EXPECT_EQ("stats capo002", calls.list.back());
    EXPECT_FALSE(BackgroundCurtainController::Instance()->lastRequestWasForOpening);

    Press(MenuCategory::evetns);
    EXPECT_EQ("events", calls.list.back());
    EXPECT_TRUE(hud->playBackwards) << "the HUD hides";
    Press(MenuCategory::store);
    EXPECT_FALSE(hud->playBackwards) << "the HUD shows";
}

// A press of a button with no link: category none, everything dimmed, the event still raised.
TEST_F(MenuTest, UnlinkedButtonSelectsNone) {
    auto* loose = GameObject::Create("Loose")->AddComponent<MenuButton>();
    int presses = 0;
    menu->OnPressMenu.Add([&] { ++presses; });
    loose->OnButtonPressed();
    EXPECT_EQ(MenuCategory::none, menu->currentCategory);
    for (auto& [c, b] : buttons) EXPECT_FALSE(b->statusHighlight);
    EXPECT_EQ(1, presses);
    EXPECT_TRUE(calls.list.empty());
}

// Dots: shown only on a dimmed button; the capos button takes the collection's upgrade flag when
// dimmed, the others keep their own flags.
TEST_F(MenuTest, NotificationDots) {
    menu->NotificationForButtonCategory(MenuCategory::store, true);
    EXPECT_TRUE(DotShown(MenuCategory::store));
    menu->HighlightButtonForCategory(MenuCategory::store);
    EXPECT_FALSE(DotShown(MenuCategory::store));
    EXPECT_TRUE(buttons[MenuCategory::store]->hasNotification);

    capos.upgrade = true;
    menu->HighlightButtonForCategory(MenuCategory::board);
    EXPECT_TRUE(DotShown(MenuCategory::capos));
    EXPECT_TRUE(DotShown(MenuCategory::store));
    EXPECT_FALSE(DotShown(MenuCategory::evetns));

    // Capos highlighted: the other buttons do not take the capos flag.
    menu->NotificationForButtonCategory(MenuCategory::store, false);
    menu->HighlightButtonForCategory(MenuCategory::capos);
    EXPECT_FALSE(DotShown(MenuCategory::store));
    EXPECT_FALSE(DotShown(MenuCategory::board));
    EXPECT_FALSE(DotShown(MenuCategory::capos));
}

// Below the raid unlock level a level-bound button stays unpressable with its lock shown, even with
// every button allowed; at the level it opens up.
TEST_F(MenuTest, LevelLockAndRememberedInteraction) {
    State().CurrentStageID = 2;
    menu->CustomStart();
    EXPECT_FALSE(Pressable(MenuCategory::defense));
    EXPECT_TRUE(LockShown(MenuCategory::defense));
    EXPECT_TRUE(Pressable(MenuCategory::store));

    State().CurrentStageID = 3;
    menu->SetInteraction_AllMenuBtns(false);
    EXPECT_TRUE(Pressable(MenuCategory::defense));
    EXPECT_FALSE(LockShown(MenuCategory::defense));
    EXPECT_FALSE(Pressable(MenuCategory::store));

    // Twice in a row: the state set by the first call is what is remembered.
    menu->SetInteraction_AllMenuBtns(true);
    menu->SetInteraction_BtnMenuStore(false);
    menu->SetInteraction_BtnMenuStore(false);
    menu->ResetInteractionState();
    EXPECT_FALSE(Pressable(MenuCategory::store));
}

// Visibility: CustomStart shows the four main buttons and hides the locked one; the flags follow.
TEST_F(MenuTest, VisibilityToggles) {
    menu->SetToggleShowStore(false);
    menu->SetToggleShowLocked(true);
    EXPECT_FALSE(buttons[MenuCategory::store]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(buttons[MenuCategory::locked]->GetGameObject()->ActiveSelf());
    menu->CustomStart();
    EXPECT_TRUE(menu->ToogleShowStore());
    EXPECT_TRUE(menu->ToogleShowEvents());
    EXPECT_FALSE(menu->ToogleShowLocked());
    EXPECT_TRUE(buttons[MenuCategory::store]->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(buttons[MenuCategory::locked]->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(logs.Sink().Contains("[Menu Events] enable True"));
    menu->ShowHideCapos();
    EXPECT_FALSE(buttons[MenuCategory::capos]->GetGameObject()->ActiveSelf());
}

// A fresh board (turn 0, past the raid level, no guardians): input blocked, then 5 s later a
// guardians curtain whose covered work opens the gate and releases the blocker.
TEST_F(MenuTest, FreshBoardOpensTheGuardiansScreen) {
    State().CurrentTurn = 0;
    menu->CustomStart();
    auto* blocker = ButtonProtectorController::Instance();
    EXPECT_TRUE(blocker->isProtecting());
    player->RunFor(4.9, CurtainRig::kFrame);
    EXPECT_TRUE(calls.list.empty());
    EXPECT_FALSE(controller->CurtainInProgress());
    player->RunFor(0.2, CurtainRig::kFrame);
    EXPECT_TRUE(controller->CurtainInProgress());
    ASSERT_TRUE(Until([&] { return !calls.list.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"gate"}, calls.list);
    EXPECT_FALSE(blocker->isProtecting());
    EXPECT_EQ(GameContext::guardians, controller->CurrentGameContext());
    EXPECT_FALSE(logs.Sink().Contains("Two consecutive protections"));
}

// Not on a board in progress, in a raid, below the level, or with guardians placed.
TEST_F(MenuTest, NoGuardiansScreenOtherwise) {
    struct Case {
        int turn, stage;
        bool raid, guardians;
    };
    for (const Case c : {Case{1, 5, false, false}, Case{0, 5, true, false}, Case{0, 2, false, false}, Case{0, 5, false, true}}) {
        State().CurrentTurn = c.turn;
        State().CurrentStageID = c.stage;
        State().InRaidMode = c.raid;
        State().GateDefenses.reset();
        if (c.guardians) State().GateDefenses.emplace(1, std::make_shared<DV::Model::DefenseData>());
        menu->CustomStart();
        player->RunFor(5.5, CurtainRig::kFrame);
        EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting()) << c.turn << c.stage;
        EXPECT_TRUE(calls.list.empty());
    }
}

// Clean: category pair reset and a simulated board press.
TEST_F(MenuTest, CleanPressesBoard) {
    Press(MenuCategory::store);
    menu->Clean();
    EXPECT_EQ(MenuCategory::board, menu->currentCategory);
    EXPECT_EQ(MenuCategory::board, menu->lastCategory);
    EXPECT_TRUE(Highlighted(MenuCategory::board));
}

// ---------------------------------------------------------------- tabs

class TabsTest : public ::testing::Test {
protected:
    TabsTest() {
        auto* strip = GameObject::Create("Strip", nullptr, false);
        tabsController = strip->AddComponent<TabsController>();
        enabled = Engine::Sprite::CreateSized("on", 20, 10);
        disabled = Engine::Sprite::CreateSized("off", 16, 8);
        for (int i = 0; i < 3; ++i) {
            auto* object = GameObject::Create("Tab" + std::to_string(i), strip->GetTransform());
            auto* tab = object->AddComponent<TabComp>();
            tab->btnTab = object->AddComponent<Engine::Button>();
            tab->imgViewButton = object->AddComponent<Engine::Image>();
            tab->spriteEnableState = enabled;
            tab->spriteDisableState = disabled;
            tab->child = GameObject::Create("Content" + std::to_string(i));
            tab->index = i;
            tab->unlockedWithRaid = i == 1;
            tabsController->tabs.push_back(tab);
        }
        strip->SetActive(true);
        tabsController->Initialize();
    }
    TabComp* Tab(int i) { return tabsController->tabs[i].Get(); }
    bool ContentShown(int i) { return Tab(i)->child->ActiveSelf(); }

    Engine::Player player;
    Engine::ScopedLogCapture logs;
    TabsController* tabsController = nullptr;
    std::shared_ptr<Engine::Sprite> enabled, disabled;
};

TEST_F(TabsTest, ClickSwitchesTheActiveTab) {
    Tab(2)->btnTab->Press();
    EXPECT_TRUE(ContentShown(2));
    EXPECT_FALSE(ContentShown(0));
    EXPECT_FALSE(Tab(2)->btnTab->GetInteractable());
    EXPECT_TRUE(Tab(0)->btnTab->GetInteractable());
    EXPECT_EQ(enabled, Tab(2)->imgViewButton->GetSprite());
    EXPECT_EQ(disabled, Tab(0)->imgViewButton->GetSprite());
    tabsController->ClickTab(3);  // out of range
    tabsController->ClickTab(-1);
    EXPECT_TRUE(ContentShown(2));
}

// The initial tab (1) needs raids: with raids locked it stays hidden with its content, the others
// deactivated; with raids it is the active one.
TEST_F(TabsTest, RaidTabLockedWhileRaidsLocked) {
    tabsController->UnlockTabs(false);
    EXPECT_FALSE(Tab(1)->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(ContentShown(1));
    for (int i : {0, 2}) {
        EXPECT_TRUE(Tab(i)->GetGameObject()->ActiveSelf());
        EXPECT_FALSE(ContentShown(i));
        EXPECT_TRUE(Tab(i)->btnTab->GetInteractable());
    }
    tabsController->UnlockTabs(true);
    EXPECT_TRUE(Tab(1)->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(ContentShown(1));
    EXPECT_EQ(nullptr, Tab(1)->imgViewButton->GetMaterial());

    tabsController->TabsLockWithVisuals(true);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Tab(i)->btnTab->GetInteractable());
    tabsController->TabsLockWithVisuals(false);
    EXPECT_FALSE(Tab(1)->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Tab(0)->btnTab->GetInteractable());
}

TEST(TabsControllerTest, NoTabsIsAnAuthoringError) {
    Engine::Player player;
    Engine::ScopedLogCapture logs;
    auto* controller = GameObject::Create("EmptyStrip")->AddComponent<TabsController>();
    controller->Initialize();
    EXPECT_TRUE(logs.Sink().Contains("No exist tabs references, check object EmptyStrip and set references"));
}
