// The collection window and the capo detail pop-up from the client's content on the manual clock:
// owned portraits in state order with the upgrade mark, then the locked ones; the sticky menu mark;
// clicks ignored while interaction is off; the panels each opening source shows; browsing orders;
// the highest level; and the daily offer's buy button rules.

#include <gtest/gtest.h>

#include "src/battle/capos/CapoDetailSeams.h"
#include "src/battle/capos/EnergyController.h"
#include "src/core/model/DateText.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/widgets/ProgressBar.h"
#include "tests/battle/capos/ScreensFixture.h"
#include "platform/ui/UITest.h"

using namespace DV::Capos;

namespace {

// Joins the gtest base with the screens world. The player is a member, so it is constructed after
// the World base and destroyed before it.
class ScreensTest : public ::testing::Test, public CapoScreens::World {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    void SetUp() override {
        BuildWorld();
        // Gives the newly created objects one frame before the test body starts.
        player.Step();
    }
    void TearDown() override {
        // The neighbours are shared by the process and may still point to a fake that lived in the
        // test body, so they are reset before the world is taken down.
        CapoDetailNeighbours() = {};
        ClearWorld();
    }
    // Waits at most three seconds of the player's time, which covers opening and closing a window.
    // Longer waits call the player directly.
    bool Until(std::function<bool()> condition, const char* what) { return player.RunUntil(std::move(condition), 3.0, what); }
    CapoManagementPopup* Popup() { return detail->capoManagementUI.Get(); }
    // Null counts as not shown. The whole chain of parents must be active, so a button on a hidden
    // panel is not shown even when the button itself is active.
    static bool Shown(Engine::Component* component) { return component && component->GetGameObject()->ActiveInHierarchy(); }
    static bool Shown(const Engine::Ref<Engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }
    // Waits until the pop-up is open and also ready to be closed, so the caller does not act in
    // the middle of the opening. A failed wait ends only this helper, not the calling test.
    void OpenFromCollection(const char* id) {
        detail->InjectDataFromCapoCollection(id);
        ASSERT_TRUE(Until([&] { return Popup()->CanBeClosed() && !Popup()->IsClosed(); }, "the detail pop-up"));
    }
};

TEST_F(ScreensTest, TheCollectionShowsOwnedCaposInStateOrderThenTheLockedOnes) {
    collection->Open();
    CapoCollectionUI* window = collection->capoCollectionUI.Get();
    ASSERT_TRUE(Until([&] { return window->CanBeClosed() && !window->IsClosed(); }, "the collection"));
    ASSERT_EQ(30u, window->capoIcons.size()) << "3 owned and 27 locked of 30 configured";
    const std::vector<std::string> owned = {"capo_01", "capo_02", "capo_03"};
    for (size_t i = 0; i < owned.size(); ++i) {
        // The first three portraits must match the order of kCapos, as the locked ones come only
        // after them.
        CapoIconComponent* icon = window->capoIcons[i].Get();
        EXPECT_EQ(owned[i], icon->CapoId);
        EXPECT_EQ(i == 0, icon->isShowedExtraInfo) << owned[i] << ": only capo_01 has the shards and money for its next level";
        // The template is child 0 of the grid, so portrait i sits at i + 1: capo_01 at 1 and
        // capo_03 at 3.
        EXPECT_EQ(static_cast<size_t>(icon->GetTransform()->GetSiblingIndex()), i + 1) << "grid order, after the template";
    }
    // Index 1 is capo_02, the only owned capo with energy 0.
    EXPECT_EQ(0, window->capoIcons[1]->CurrentEnergy);
    EXPECT_TRUE(Shown(window->capoIcons[1]->iconNotification)) << "no energy: the restore mark";
    EXPECT_TRUE(window->capoIcons[1]->IsDimmed());
    // Indexes 3 to 29 are the 27 locked portraits. They carry no capo id.
    for (size_t i = 3; i < window->capoIcons.size(); ++i) {
        EXPECT_TRUE(window->capoIcons[i]->CapoId.empty());
        EXPECT_TRUE(Shown(window->capoIcons[i]->objectImgLock)) << i;
    }
    // Counts all children of the grid, the template included, so a portrait created anew by the
    // rebuild would raise the number.
    const int pooled = static_cast<int>(window->GetTransform()->Find("Content/Scroll/Viewport/Grid")->ChildCount());
    collection->Refresh();
    EXPECT_EQ(pooled, static_cast<int>(window->GetTransform()->Find("Content/Scroll/Viewport/Grid")->ChildCount()))
        << "a rebuild reuses the pooled portraits";

    // A portrait opens its capo's detail pop-up; none while interaction is off.
    collection->AllowInteraction(false);
    Engine::UITest::Click(window->capoIcons[2]->btnOnClickCapo.Get());
    // One frame in which a wrongly accepted click could take effect before the check.
    player.Step();
    EXPECT_TRUE(Popup()->IsClosed());
    collection->AllowInteraction(true);
    // The same portrait as before, so the only difference is that interaction is on again.
    Engine::UITest::Click(window->capoIcons[2]->btnOnClickCapo.Get());
    ASSERT_TRUE(Until([&] { return !Popup()->IsClosed(); }, "the detail pop-up"));
    EXPECT_EQ("capo_03", detail->curCapoId);
    EXPECT_EQ(CapoManagementSource::capoCollection, detail->curSource);
}

TEST_F(ScreensTest, TheMenuMarkStaysUntilTheNextUpgrade) {
    // Works out the mark for the first time. It is on because capo_01 has both the shards and the
    // money for its next level.
    collection->CustomStart();
    EXPECT_TRUE(collection->allowedUpgrade);
    State()->CurrencyState->SoftCurrency = 0;
    // With no money left nothing can be upgraded, yet a state change can only switch the mark on,
    // never off.
    DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged();
    EXPECT_TRUE(collection->allowedUpgrade) << "spending elsewhere leaves the mark";
    // The end of an upgrade is what recomputes the mark in both directions, and with an empty
    // wallet the result is off.
    detail->OnUpgradeDone.Invoke();
    EXPECT_FALSE(collection->allowedUpgrade) << "worked out afresh after an upgrade";
    State()->CurrencyState->SoftCurrency = 100000;
    DV::ServerMediation::GameStateService::Instance()->Container()->OnGameStateChanged();
    EXPECT_TRUE(collection->allowedUpgrade) << "a change can turn it on";
}

TEST_F(ScreensTest, EachOpeningSourceShowsItsPanels) {
    auto* popup = Popup();
    // Lists, for one opening source, which parts of the pop-up must be visible.
    struct Case {
        CapoManagementSource source;
        bool upgradePanel, upgradeButton, dailyOffer, revive;
    };
    // capo_02 has no energy: the revive button shows in a local battle.
    const std::vector<Case> cases = {
        {CapoManagementSource::capoCollection, true, true, false, false},
        {CapoManagementSource::guardians, true, false, false, false},
        {CapoManagementSource::localBattle, true, true, false, true},
    };
    for (const Case& c : cases) {
        // Guardians and local battle enter through the same method, and its flag alone selects the
        // source.
        switch (c.source) {
        case CapoManagementSource::capoCollection: detail->InjectDataFromCapoCollection("capo_02"); break;
        case CapoManagementSource::guardians: detail->InjectDataFromArena("capo_02", true); break;
        default: detail->InjectDataFromArena("capo_02", false); break;
        }
        ASSERT_TRUE(Until([&] { return !popup->IsClosed() && popup->CanBeClosed(); }, "open"));
        EXPECT_EQ(c.source, detail->curSource);
        EXPECT_EQ(c.upgradePanel, Shown(popup->panelUpgradeInfo.Get())) << static_cast<int>(c.source);
        // Checked apart from its panel, because for guardians the panel stays visible while the
        // button is hidden.
        EXPECT_EQ(c.upgradeButton, Shown(popup->panelUpgradeInfo->btnUpgrade.Get())) << static_cast<int>(c.source);
        EXPECT_EQ(c.dailyOffer, Shown(popup->panelBuyCapoDailyOffer.Get())) << static_cast<int>(c.source);
        EXPECT_EQ(c.revive, Shown(popup->panelRestoreCapo->btnRestore.Get())) << static_cast<int>(c.source);
        // Each case starts from a closed pop-up. Otherwise the next wait for "open" would be met
        // at once by the window of the case before.
        popup->CloseFromButton();
        ASSERT_TRUE(Until([&] { return popup->IsClosed(); }, "closed"));
    }
}

TEST_F(ScreensTest, NextFollowsTheArenaOrderWhilePreviousFollowsTheRoster) {
    OpenFromCollection("capo_01");
    EXPECT_TRUE(Shown(Popup()->btnNextCapo.Get()));
    // Three capos are owned, so three steps forward go from capo_01 over capo_02 and capo_03 back
    // to capo_01, and one step back from there gives capo_03.
    detail->ShowNextCapo();
    EXPECT_EQ("capo_02", detail->curCapoId);
    detail->ShowNextCapo();
    detail->ShowNextCapo();
    EXPECT_EQ("capo_01", detail->curCapoId) << "wraps to the first";
    detail->ShowPrevCapo();
    EXPECT_EQ("capo_03", detail->curCapoId) << "wraps to the last";

    detail->UpdateDictionaryOrder({"capo_03", "capo_01", "capo_02"});
    detail->ShowNextCapo();
    EXPECT_EQ("capo_01", detail->curCapoId) << "after capo_03 in the arena's order";
    detail->ShowPrevCapo();
    EXPECT_EQ("capo_03", detail->curCapoId) << "the roster's order";
    detail->Handle_OnArenaEnd();
    detail->ShowNextCapo();
    EXPECT_EQ("capo_01", detail->curCapoId);

    // With one capo the arrows are hidden.
    State()->CapoStates->resize(1);
    // Only capo_01 is left in the state. Opening the pop-up again makes it decide anew whether the
    // arrows are shown.
    OpenFromCollection("capo_01");
    EXPECT_FALSE(Shown(Popup()->btnNextCapo.Get()));
}

TEST_F(ScreensTest, PanelsShowTheLevelSkillsAndTheHighestLevel) {
    OpenFromCollection("capo_01");
    auto* popup = Popup();
    EXPECT_EQ("Lvl  2", popup->panelCapoInfo->txtLevel->GetText());
    auto* combat = popup->panelCombatInfo.Get();
    // The shown capo has level 2, which is above the role skill's level 1 and below the weapon
    // skill's level 3.
    EXPECT_FALSE(Shown(combat->roleSkill.lockObject)) << "the role skill works from level 1";
    EXPECT_TRUE(Shown(combat->weaponSkill.lockObject)) << "the weapon skill from level 3";
    auto* upgrade = popup->panelUpgradeInfo.Get();
    // 40 shards are held and the bar's total is 10, and the wallet covers the money part.
    EXPECT_TRUE(upgrade->affordable());
    EXPECT_TRUE(upgrade->btnUpgrade->GetInteractable());
    EXPECT_EQ(10.0f, upgrade->shardBar->total());

    (*State()->CapoStates)[0]->Level = 10;
    // The level was written straight into the state, which notifies nobody, so the pop-up has to
    // be told to read it again.
    detail->ManualRefresh();
    EXPECT_EQ("Max Lvl", upgrade->txtCost->GetText());
    EXPECT_FALSE(upgrade->btnUpgrade->GetInteractable());
    // Level 10 has passed the weapon skill's level 3, so its lock is gone as well.
    EXPECT_FALSE(Shown(combat->weaponSkill.lockObject));
}

// Each bar's count, separator and total sit side by side: "3/4" and "40/10" read apart.
TEST_F(ScreensTest, BarCountsDoNotOverlapTheirSeparator) {
    OpenFromCollection("capo_01");
    // The argument includes bars on inactive objects, so those of hidden panels are measured too.
    auto bars = Popup()->GetGameObject()->GetComponentsInChildren<ProgressBar>(true);
    // Without this check the loop would pass on an empty list.
    ASSERT_GE(bars.size(), 2u) << "the energy and shard bars";
    for (auto* bar : bars) {
        SCOPED_TRACE(bar->GetGameObject()->GetName());
        // World rectangles put the three texts into one coordinate space, whatever their parents
        // are.
        auto rectOf = [](Engine::Text* text) { return text->GetGameObject()->GetComponent<Engine::RectTransform>()->GetWorldRect(); };
        ASSERT_TRUE(bar->txt_progressValue && bar->txt_separator && bar->txt_totalValue);
        const Engine::Rect value = rectOf(bar->txt_progressValue.Get());
        const Engine::Rect separator = rectOf(bar->txt_separator.Get());
        const Engine::Rect total = rectOf(bar->txt_totalValue.Get());
        // Up to half a unit of overlap is tolerated, to allow for rounding in the layout.
        EXPECT_LE(value.xMax(), separator.xMin() + 0.5f);
        EXPECT_LE(separator.xMax(), total.xMin() + 0.5f);
    }
}

// The energy panel: energy out of the level's cap; the countdown of the capo's running timer below
// the cap (made from its next-energy time when missing), none at the cap; a due timer moves the bar
// up by one while the pop-up shows the capo.
TEST_F(ScreensTest, TheEnergyPanelFollowsTheCaposTimer) {
    auto* capo = (*State()->CapoStates)[0].get();  // level 2: cap 4, energy 3
    // Set before StartTimers, which takes the due time from this text.
    capo->NextEnergyAtStr = DV::Model::FormatRoundTrip(Engine::Clock::UtcNow() + std::chrono::seconds(30));
    auto* energy = EnergyController::Instance();
    energy->StartTimers();
    OpenFromCollection("capo_01");
    auto* module = Popup()->moduleEnergy.Get();
    EXPECT_EQ(3, module->curEnergy);
    EXPECT_EQ(4, module->maxEnergy);
    EXPECT_TRUE(Shown(module->timerContainer)) << "below the cap: the countdown";
    // The bar spans the whole recovery time of 1200 seconds, not the 30 seconds that remain.
    EXPECT_EQ(1200, module->nextEnergyBar->maxDuration);
    // The timer is due after 30 seconds, so the limit of 40 leaves room for the pop-up's opening
    // and the update of the bar.
    ASSERT_TRUE(player.RunUntil([&] { return module->curEnergy == 4; }, 40.0, "the refill"));
    EXPECT_FALSE(Shown(module->timerContainer)) << "at the cap: no countdown";
    // Browsing from capo_01 over capo_02 to capo_03 also switches the same energy panel to another
    // capo, now one at its cap.
    detail->ShowNextCapo();
    detail->ShowNextCapo();  // capo_03: level 4, cap 5, energy 5
    EXPECT_FALSE(Shown(module->timerContainer));
    Popup()->CloseFromButton();
    ASSERT_TRUE(Until([&] { return Popup()->IsClosed(); }, "closed"));
    EXPECT_TRUE(module->capoId.empty()) << "the panel lets go of the capo at the close";
    // This fixture's TearDown does not cancel energy timers, so the test does it before the world
    // goes.
    energy->CancelAll();
}

// Stands in for the shop. A purchase is only counted and its callback kept, so the test decides
// when the answer arrives and can look at the time in between.
class FakeOffers : public IDailyOfferSource {
public:
    bool safe = true;
    int purchases = 0;
    bool IsPurchaseSafeZone() const override { return safe; }
    // Order 0 is the ad-priced offer and reports -1 instead of a price. Any other order costs
    // 2000.
    int32_t GetDailyOfferCost(int32_t order) const override { return order == 0 ? -1 : 2000; }
    // The order is ignored, and a second purchase would replace the callback of the first.
    void PurchaseDailyOffer(int32_t, std::function<void(DV::Model::Ref<DV::Model::PurchaseDailyOfferResponse>)> done) override {
        ++purchases;
        pending = std::move(done);
    }
    std::function<void(DV::Model::Ref<DV::Model::PurchaseDailyOfferResponse>)> pending;
};

TEST_F(ScreensTest, TheDailyOfferIsBoughtOnlyInsideTheSafeZoneAndOncePurchasedStaysOff) {
    FakeOffers offers;
    // Only the address is stored, so the fake has to live as long as the pop-up may ask it.
    // TearDown removes the pointer.
    CapoDetailNeighbours().dailyOffers = &offers;
    DV::Model::DailyOfferData offer;
    offer.order = 1;  // "sc", 2000
    offer.capoId = "capo_09";  // not owned
    offer.amount = 10;
    int bought = 0;
    // The callback counts completed purchases, while offers.purchases counts requests. The two
    // differ until the answer is given.
    detail->InjectDataFromDailyOffer(offer, [&](auto) { ++bought; });
    auto* popup = Popup();
    ASSERT_TRUE(Until([&] { return !popup->IsClosed(); }, "open"));
    EXPECT_EQ(CapoManagementSource::dailyOffer, detail->curSource);
    // Browsing and upgrading are both off for an offered capo.
    EXPECT_FALSE(Shown(popup->btnNextCapo.Get()));
    EXPECT_FALSE(Shown(popup->panelUpgradeInfo->btnUpgrade.Get()));
    EXPECT_EQ("Lvl  1", popup->panelCapoInfo->txtLevel->GetText()) << "a capo not owned shows a new level-1 state";
    EXPECT_EQ(4, popup->moduleEnergy->maxEnergy) << "its energy panel reads that state";
    auto* panel = popup->panelBuyCapoDailyOffer.Get();
    // The price of 2000 is covered by the wallet of 100000, so the button starts enabled.
    ASSERT_TRUE(panel->btnBuy->IsBntEnable());

    offers.safe = false;
    // The button is still enabled here, so the safe zone is checked at the click. The request must
    // stop before the input protection is switched on.
    Engine::UITest::Click(panel->btnBuy->button.Get());
    EXPECT_EQ(0, offers.purchases);
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting()) << "input stays free";
    offers.safe = true;
    // An accepted click protects the buttons from the request until its answer.
    Engine::UITest::Click(panel->btnBuy->button.Get());
    EXPECT_EQ(1, offers.purchases);
    EXPECT_TRUE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    // Delivers the answer by hand: the callback runs once and the protection is lifted.
    offers.pending(std::make_shared<DV::Model::PurchaseDailyOfferResponse>());
    EXPECT_EQ(1, bought);
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());

    offer.purchased = true;
    // Far more than the price of 2000, so only the purchased flag can be the reason for the
    // disabled button.
    State()->CurrencyState->SoftCurrency = 999999;
    // The pop-up is still open, and the panel takes the new offer within this call, so no wait is
    // needed before the check.
    detail->InjectDataFromDailyOffer(offer, nullptr);
    EXPECT_FALSE(panel->btnBuy->IsBntEnable()) << "a purchased offer stays off whatever the wallet holds";

    // An ad-priced offer whose extra feature is missing: logged, the button off, input never blocked.
    offer.purchased = false;
    offer.order = 0;
    detail->InjectDataFromDailyOffer(offer, nullptr);
    // Called directly because the button is disabled and a click would not reach it. The purchase
    // must end with a log entry, before any protection begins.
    panel->BuyDailyOffer(0, nullptr);
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    EXPECT_FALSE(panel->btnBuy->IsBntEnable());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("no extra feature 0 for the ad-priced offer"));
}

}  // namespace
