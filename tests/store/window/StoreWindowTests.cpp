// The store window through the client's own set-up: opened from the menu bar's store tab and from the
// dice panel, its sections with their cards and looks, cards the wallet cannot pay dimmed, and
// purchases through the cards with the purchase-in-progress pop-up.

#include <fstream>

#include "platform/prefs/Settings.h"
#include "platform/ui/UITest.h"
#include "src/analytics/wiring/AnalyticsWiring.h"
#include "src/board/dicepanel/DiceUI.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI_Result_ItemShard.h"
#include "src/battle/capos/CapoFetchController.h"
#include "platform/content/Content.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "tests/store/purchases/StorePathsFixture.h"

namespace {

using namespace StoreTesting;
using DV::Store::PurchaseInProgressController;
using DV::Store::StoreController;
using DV::Store::StoreUI;
using DV::Store::StoreUI_Item;
using DV::ViewController::MenuCategory;
using DV::ViewController::MenuController;

class StoreWindow : public StorePaths {
protected:
    void Boot(int hc = 120) {
        ASSERT_NO_FATAL_FAILURE(StartServer([hc](boost::json::object& s) { s["currencies"].as_object()["hc"] = hc; }));
        ASSERT_NO_FATAL_FAILURE(StartClient());
        ASSERT_NO_FATAL_FAILURE(RunToBoard());
    }
    static StoreUI* Window() { return StoreController::IsAlive() ? StoreController::Instance()->storeUI.Get() : nullptr; }
    static bool Open() {
        StoreUI* w = Window();
        return w && w->CanBeClosed() && !w->IsClosed() && w->SectionsSpawned();
    }
    void OpenFromMenu() {
        bool pressed = false;
        for (const auto& link : MenuController::Instance()->menuButtonLinks)
            if (link.menuCategory == MenuCategory::store && link.menuButton) {
                const auto click = Engine::UITest::Click(link.menuButton->button.Get());
                pressed = click.ReachedTarget();
            }
        ASSERT_TRUE(pressed) << "the menu bar's store button";
        ASSERT_TRUE(Run([] { return Open(); }, "the store window"));
    }
    static int Hc() { return State().CurrencyState->HardCurrency; }
};

TEST_F(StoreWindow, TheMenuBarOpensTheStoreWithItsSectionsAndCards) {
    ASSERT_NO_FATAL_FAILURE(Boot(120));
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    StoreUI* w = Window();
    EXPECT_EQ(MenuCategory::store, MenuController::Instance()->currentCategory);
    EXPECT_TRUE(StoreController::Instance()->isOpen);
    ASSERT_EQ(4u, w->storeUI_Section_Diamonds->items.size());
    EXPECT_EQ(1u, w->storeUI_Section_Diamonds->rewardsItems.size()) << "the store_hc placement's card";
    ASSERT_EQ(4u, w->storeSection_Dices->items.size());
    ASSERT_EQ(9u, w->storeSection_Briefcase->items.size());
    EXPECT_EQ(2u, w->storeSection_Ads->items.size());
    // Diamonds: the phone store's price, the reward, always enabled.
    const StoreUI_Item* first = w->storeUI_Section_Diamonds->items[0].Get();
    EXPECT_EQ("$1.99", first->txCost->GetText());
    EXPECT_EQ("Handful of diamonds", first->txItemName->GetText());
    for (const auto& item : w->storeUI_Section_Diamonds->items) EXPECT_TRUE(item->BuyEnabled());
    // Dice: the name formatted with the amount, singular for one die; dimmed past the wallet (120 hc).
    struct Dice {
        const char* name;
        const char* cost;
        bool enabled;
    };
    const Dice dice[] = {{"1 Die", "5", true}, {"10 Dice", "40", true}, {"50 Dice", "180", false}, {"120 Dice", "400", false}};
    for (size_t i = 0; i < 4; ++i) {
        const StoreUI_Item* item = w->storeSection_Dices->items[i].Get();
        EXPECT_EQ(dice[i].name, item->txItemName->GetText()) << i;
        EXPECT_EQ(dice[i].cost, item->txCost->GetText()) << i;
        EXPECT_EQ(dice[i].enabled, item->BuyEnabled()) << i;
    }
    // Briefcases: enabled exactly when the wallet covers the cost; the ad cards by their rewards.
    for (const auto& item : w->storeSection_Briefcase->items) EXPECT_EQ(120 >= item->itemData.cost, item->BuyEnabled()) << item->itemData.id;
    EXPECT_EQ("Free diamonds", w->storeSection_Ads->items[0]->txItemName->GetText());
    EXPECT_EQ("Free dice", w->storeSection_Ads->items[1]->txItemName->GetText());
}

TEST_F(StoreWindow, BriefcaseCardsTakeTheirTitleAndPlaceByChestId) {
    struct Case {
        const char* chest;
        int title, place;
    };
    const Case cases[] = {{"singleUncommon", 0, 3}, {"singleRare", 1, 4}, {"singleEpic", 2, 5}, {"storeBasic", 0, 0},
                          {"storeSuper", 1, 1},     {"storeUltra", 3, 2}, {"chest_1", 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.title, DV::Store::StoreUI_Item_Briefcase::TitleRarityIndex(c.chest)) << c.chest;
        EXPECT_EQ(c.place, DV::Store::StoreUI_Item_Briefcase::SiblingIndex(c.chest)) << c.chest;
    }
}

TEST_F(StoreWindow, ADiamondsCardBuysBehindThePurchasePopUpAndACancelLeavesNothingBlocked) {
    ASSERT_NO_FATAL_FAILURE(Boot(120));
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    // An opening at undefined stays where the store is; the diamonds are asked for.
    EXPECT_TRUE(StoreController::Instance()->Opening());
    StoreController::Instance()->GoToSection(DV::ViewController::StoreSection::HC);
    ASSERT_TRUE(Run([] { return !StoreController::Instance()->Opening(); }, "the scroll to the diamonds"));
    // The diamonds section's top edge meets the viewport's.
    RunFor(0.5);
    const float viewportTop = Window()->scroll->viewport()->GetWorldCorners()[1].y;
    EXPECT_GT(Window()->scroll->content()->GetAnchoredPosition().y, 0.0f);
    EXPECT_NEAR(viewportTop, Window()->storeRT_Diamonds->GetWorldCorners()[1].y, 1.0f);
    StoreUI_Item* pack = Window()->storeUI_Section_Diamonds->items[0].Get();
    // Cancelled at the stand-in store.
    Phone().QueueOutcome(pack->itemData.id, Engine::Purchasing::PurchaseOutcome::Cancelled);
    ASSERT_TRUE(Engine::UITest::Click(pack->btnBuy.Get()).ReachedTarget());
    EXPECT_TRUE(PurchaseInProgressController::Instance()->popup->openCalled);
    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("OnPurchaseFailed -> reason:UserCancelled"); }, "the cancel"));
    ASSERT_TRUE(Run([] { return !PurchaseInProgressController::Instance()->IsOpen(); }, "the pop-up closed"));
    EXPECT_EQ("", Store().currentSectionKey);
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
    EXPECT_EQ(120, Hc());
    // Bought: the pop-up covers the purchase, then the diamonds reveal.
    automatic->SetEnabled(false);  // the test claims the reveal itself
    Phone().QueueOutcome(pack->itemData.id, Engine::Purchasing::PurchaseOutcome::Success);
    ASSERT_TRUE(Run([] { return PurchaseInProgressController::Instance()->IsClosed(); }, "the pop-up gone"));
    const auto click = Engine::UITest::Click(pack->btnBuy.Get());
    ASSERT_TRUE(click.ReachedTarget()) << (click.hit ? click.hit->GetName() : std::string("nothing"));
    ASSERT_TRUE(Run([] { return PurchaseInProgressController::Instance()->IsOpen(); }, "the pop-up open"));
    ASSERT_TRUE(Run([] { return Hc() == 200; }, "the diamonds granted"));
    ASSERT_TRUE(Run([] { return !PurchaseInProgressController::Instance()->IsOpen(); }, "the pop-up closed after the purchase"));
    EXPECT_TRUE(Window()->isOpenPopUpReward);
    EXPECT_TRUE(Phone().Pending().empty());
}

TEST_F(StoreWindow, TheDicePanelOpensTheStoreOnItsDiceAndADicePackIsBought) {
    ASSERT_NO_FATAL_FAILURE(Boot(120));
    auto* dice = Engine::Object::FindObjectOfType<DV::ViewController::DiceUI>();
    ASSERT_NE(nullptr, dice);
    dice->GoToStore();
    ASSERT_TRUE(Run([] { return Open(); }, "the store window"));
    ASSERT_TRUE(Run([] { return !StoreController::Instance()->Opening(); }, "the scroll to the dice"));
    // Scrolled down to the dice, as far as the content goes: their section is in the viewport, the
    // content's end at the viewport's.
    RunFor(0.5);
    EXPECT_GT(Window()->scroll->content()->GetAnchoredPosition().y, 0.0f);
    EXPECT_NEAR(Window()->scroll->viewport()->GetWorldCorners()[0].y, Window()->scroll->content()->GetWorldCorners()[0].y, 1.0f);
    auto rectOf = [](const Engine::RectTransform* r) {
        const auto c = r->GetWorldCorners();
        return Engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    };
    EXPECT_TRUE(rectOf(Window()->storeRT_Dices.Get()).Overlaps(rectOf(StoreController::Instance()->viewport.Get()), true));
    EXPECT_FALSE(rectOf(Window()->storeRT_Briefcase.Get()).Overlaps(rectOf(StoreController::Instance()->viewport.Get()), true));
    const int diceBefore = State().DiceAmount;
    StoreUI_Item* pack = Window()->storeSection_Dices->items[1].Get();  // 10 dice for 40 hc
    ASSERT_TRUE(Engine::UITest::Click(pack->btnBuy.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return State().DiceAmount == diceBefore + 10; }, "the dice"));
    EXPECT_EQ(80, Hc());
    ASSERT_TRUE(Run([] { return !PurchaseInProgressController::Instance()->IsOpen(); }, "the pop-up closed"));
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
}

// The briefcase's shards reveal, input given back, and its virtual purchase reported under
// "storeChest" with the chest's cost in hard currency and the drawn shards.
TEST_F(StoreWindow, ABriefcaseShowsItsShardsAndGivesInputBack) {
    ASSERT_NO_FATAL_FAILURE(StartServer([](boost::json::object& s) { s["currencies"].as_object()["hc"] = 500; }));
    Engine::Settings::Override(DV::AnalyticsWiring::SETTING_LinesFile, dir + "/analytics.jsonl");
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(RunToBoard());
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    StoreUI_Item* basic = nullptr;
    for (const auto& item : Window()->storeSection_Briefcase->items)
        if (item->itemData.id == "storeBasic") basic = item.Get();
    ASSERT_NE(nullptr, basic);
    ASSERT_TRUE(Engine::UITest::Click(basic->btnBuy.Get()).ReachedTarget());
    ASSERT_TRUE(Run([] { return Hc() == 400; }, "the chest paid"));
    ASSERT_TRUE(Run([] { return Window()->isOpenPopUpReward; }, "the shards reveal"));
    // The automatic player claims the reveal; the new-capo routine gives input back.
    ASSERT_TRUE(Run([] { return !DV::ViewController::ButtonProtectorController::Instance()->isProtecting() &&
                                !PurchaseInProgressController::Instance()->IsOpen(); }, "input back", 30));
    ASSERT_TRUE(Run([] { return Window()->storeSection_Dices->items[0]->BuyEnabled(); }, "the buttons by the wallet again", 30));
    DV::AnalyticsWiring::UnplugAnalytics();  // writes what is queued
    Engine::Settings::ClearOverride(DV::AnalyticsWiring::SETTING_LinesFile);
    std::ifstream in(dir + "/analytics.jsonl");
    std::vector<std::string> chests;
    std::string text;
    while (std::getline(in, text))
        if (text.find("\"app\"") != std::string::npos && text.find("\"tq_virtual_purchase\"") != std::string::npos &&
            text.find("\"storeChest\"") != std::string::npos)
            chests.push_back(text);
    ASSERT_EQ(1u, chests.size());
    EXPECT_NE(std::string::npos, chests[0].find("\"hc\"")) << chests[0];
    EXPECT_NE(std::string::npos, chests[0].find(R"("cost_currency_amount_1","type":"string","value":"100")")) << chests[0];
    EXPECT_NE(std::string::npos, chests[0].find(R"("credit_currency_id_1","type":"string","value":"capo_)")) << "the shards' capos";
}

// Told to, the automatic player opens the store from the menu after its moves, buys a diamonds pack
// confirmed at the stand-in store and a dice pack, and closes the store through the menu again.
TEST_F(StoreWindow, TheAutomaticPlayerBuysADiamondsAndADicePack) {
    ASSERT_NO_FATAL_FAILURE(StartServer([](boost::json::object& s) { s["currencies"].as_object()["hc"] = 120; }));
    ASSERT_NO_FATAL_FAILURE(StartClient({}, {.moves = 1, .movePause = 0.5, .dialogPause = 1.0, .choicePause = 0.2, .storePurchases = true}));
    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("Automatic player: store closed"); }, "the automatic player's visit", 120.0));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: diamonds pack com.tervolt.dunvarro.hcpack_1 bought"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: dice pack "));
    EXPECT_EQ(2u, StoreItemRequests().size()) << "one acknowledgement, one game-currency purchase";
    EXPECT_TRUE(Phone().Pending().empty());
    EXPECT_FALSE(DV::ViewController::ButtonProtectorController::Instance()->isProtecting());
}

// The shard result row from its authored template: the holder of the capo's rarity, the count, and
// the capo's icon after the loading placeholder.
TEST_F(StoreWindow, AShardResultShowsTheCapoByRarityWithItsCount) {
    ASSERT_NO_FATAL_FAILURE(Boot(120));
    Engine::GameObject* prefab = Engine::Catalogue::Template("store/ShardResult");
    ASSERT_NE(nullptr, prefab);
    auto* row = Engine::Object::Instantiate(prefab)->GetComponent<DV::Store::StoreUI_Result_ItemShard>();
    ASSERT_NE(nullptr, row);
    row->GetGameObject()->SetActive(true);
    auto* fetch = DV::Capos::CapoFetchController::Instance();
    if (!fetch->dummySpriteLoading) fetch->dummySpriteLoading = Engine::Sprite::CreateSized("dummySpriteLoading", 96.0f, 96.0f);
    struct Case {
        const char* capo;
        int shards;
        bool uncommon, rare, epic;
    };
    const Case cases[] = {{"capo_01", 1, true, false, false}, {"capo_02", 7, false, true, false},
                          {"capo_03", 25, false, false, true}, {"capo_unknown", 3, false, false, false}};
    for (const Case& c : cases) {
        row->InjectData(c.capo, c.shards);
        EXPECT_EQ(c.uncommon, row->holderUncommon->ActiveSelf()) << c.capo;
        EXPECT_EQ(c.rare, row->holderRare->ActiveSelf()) << c.capo;
        EXPECT_EQ(c.epic, row->holderEpic->ActiveSelf()) << c.capo;
        EXPECT_EQ(std::to_string(c.shards), row->txNoShards->GetText()) << c.capo;
        EXPECT_TRUE(row->imgCapo->GetSprite()) << c.capo;
    }
    // A known capo's icon replaces the placeholder once it is fetched.
    row->InjectData("capo_02", 2);
    ASSERT_TRUE(Run([&] { return row->imgCapo->GetSprite() && row->imgCapo->GetSprite() != fetch->dummySpriteLoading; },
                    "the capo's icon"));
    Engine::Object::Destroy(row->GetGameObject());
}

}  // namespace
