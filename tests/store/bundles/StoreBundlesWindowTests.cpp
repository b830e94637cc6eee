// The store's bundle carousel in the running client, in a window on software OpenGL, against the
// stand-in server on one manual clock: with the six bundles of the configuration running, the store
// opens on them; the cards show their prices in the three display modes, their rewards in the three
// layouts and the purchases left; the arrows and dots follow the card shown (next wraps round,
// previous stops at the first); a card whose bundle ends leaves with its dot and the index stays in
// range. The carousel is written as a PNG (DV_SHOTS_DIR, else the temporary folder's dv-shots).

#include <fstream>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UITest.h"
#include "src/ads/controller/AdButtonComponent.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/controller/PopUpAdsUI.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI.h"
#include "src/ui/menu/MenuSeams.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/WindowClient.h"

namespace {

using namespace DV::Store;

class StoreBundlesWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        // The ads start, so the store's ad cards are offered.
        Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "window-app-key");
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        ASSERT_NO_FATAL_FAILURE(PinClock("2024-06-02T10:00:00Z"));
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-bundles-window", [this](DevServer::ServerOptions& options) {
            // Stage 3 with no move made, inside the week of the date-range bundles: all six run.
            boost::json::value state;
            ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
            state.as_object()["turn"] = 0;
            state.as_object()["currencies"].as_object()["hc"] = 460;
            std::ofstream(dir + "/state.json") << boost::json::serialize(state);
            options.gameStateFile = dir + "/state.json";
            options.clock = ServerClock();
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachRenderer();
    }
    void TearDown() override {
        WindowClient::TearDown();
        Engine::Settings::ClearOverride(DV::AdsWiring::kAppKeySetting);
    }
};

StoreUI_Item_Bundle* CardOf(StoreUI_Section_Bundles& section, const std::string& id) {
    for (auto& card : section.activeBundles)
        if (card && card->id == id) return card.Get();
    return nullptr;
}

int DotsShown(StoreUI_Section_Bundles& section) {
    int shown = 0;
    for (auto& dot : section.activeDots)
        if (dot && dot->GetGameObject()->ActiveSelf()) ++shown;
    return shown;
}

TEST_F(StoreBundlesWindow, TheCarouselShowsTheRunningBundlesWithTheirPricesArrowsAndDots) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 0, .byHand = true});
    ASSERT_TRUE(automatic);
    ASSERT_NO_FATAL_FAILURE(SignInToTheBoard(automatic));
    // The board's bundle pop-ups open by themselves first; each is closed.
    auto* shortcuts = DV::Store::BundleComponents_Controller::Instance();
    ASSERT_TRUE(Run([&] { return shortcuts->Opening(); }, "the bundle pop-ups' opening"));
    while (shortcuts->Opening()) {
        DV::Store::BundlePopUp* popUp = shortcuts->bundlePopUp.Get();
        ASSERT_TRUE(Run([&] { return !shortcuts->Opening() || (popUp->isOpen && popUp->CanBeClosed()); }, "a bundle pop-up"));
        if (popUp->isOpen) popUp->ClosePopUp();
        Settle(0.5);
    }
    ASSERT_EQ(6u, DV::ServerMediation::BundleService::Instance()->GetAllActiveBundles()->size());
    // The board's diamonds ad button takes a press until the store window covers it.
    auto* adsUI = DV::Ads::AdsController::Instance()->popUpAdsUI.Get();
    ASSERT_TRUE(adsUI && adsUI->hcButton);
    Engine::GameObject* hcAd = adsUI->hcButton.Get();
    ASSERT_TRUE(Run([&] { return hcAd->ActiveInHierarchy(); }, "the board's diamonds ad button"));
    const glm::vec2 onHcAd = Engine::UITest::ScreenCentre(hcAd);
    auto hitOnHcAd = [&] { return Engine::EventSystem::current()->Raycast(onHcAd); };
    ASSERT_TRUE(hitOnHcAd().isValid());
    EXPECT_TRUE(hitOnHcAd().gameObject->GetTransform()->IsChildOf(hcAd->GetTransform()));
    ASSERT_TRUE(DV::ViewController::MenuNeighbours().store);
    DV::ViewController::MenuNeighbours().store->Open(DV::ViewController::StoreSection::Bundles);
    auto* controller = Engine::Object::FindObjectOfType<StoreBundles_Controller>();
    ASSERT_TRUE(controller);
    StoreUI_Section_Bundles& section = *controller->bundleSection;
    ASSERT_TRUE(Run([&] { return section.activeBundles.size() == 6 && !StoreController::Instance()->Opening(); }, "the carousel"))
        << section.activeBundles.size() << " opening " << StoreController::Instance()->Opening();
    Settle(1.0);
    ASSERT_TRUE(hitOnHcAd().isValid());
    EXPECT_FALSE(hitOnHcAd().gameObject->GetTransform()->IsChildOf(hcAd->GetTransform())) << "the window covers the ad button";
    EXPECT_TRUE(hitOnHcAd().gameObject->GetTransform()->IsChildOf(StoreController::Instance()->storeUI->GetTransform()));
    EXPECT_TRUE(section.GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(6u, section.enabledBundles.size());
    EXPECT_EQ(6, DotsShown(section));
    EXPECT_EQ(0, section.currentBundle);
    EXPECT_FALSE(section.GoPrevButton->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(section.GoNextBundle->GetGameObject()->ActiveSelf());

    // The three price displays.
    StoreUI_Item_Bundle* iap = CardOf(section, "com.dunvarro.store.item_28");  // iap $19.90, 30 % off
    StoreUI_Item_Bundle* hc = CardOf(section, "com.dunvarro.store.item_26");   // hc 450, 10 % off, 460 in the wallet
    StoreUI_Item_Bundle* sc = CardOf(section, "com.dunvarro.store.item_30");   // sc 50000, 50 % off
    StoreUI_Item_Bundle* dear = CardOf(section, "com.dunvarro.store.item_29");  // hc 500: more than the wallet
    ASSERT_TRUE(iap && hc && sc && dear);
    EXPECT_EQ("$19.90", iap->txCost->GetText());
    EXPECT_EQ("$28.43", iap->txt_DiscountAmount->GetText()) << "the price before the discount, \"$\" and 2 decimals";
    EXPECT_FALSE(iap->currencyIcon->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(iap->BuyEnabled());
    EXPECT_EQ("450", hc->txCost->GetText());
    EXPECT_EQ("500", hc->txt_DiscountAmount->GetText());
    EXPECT_TRUE(hc->currencyIcon->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(hc->BuyEnabled());
    EXPECT_FALSE(dear->BuyEnabled()) << "500 hc with 460 in the wallet";
    EXPECT_EQ("100000", sc->txt_DiscountAmount->GetText());
    EXPECT_TRUE(sc->isSpecialOfferVisual->ActiveSelf());
    EXPECT_FALSE(CardOf(section, "com.dunvarro.store.item_25")->txt_DiscountAmount->GetGameObject()->ActiveSelf()) << "no discount";
    // Rewards: 3 in one row, 4 in a uniform grid.
    EXPECT_EQ(3, hc->RewardRowsShown());
    EXPECT_EQ(FlexibleLayoutGroup::FitType::FixedRows, hc->rewardsHolder->fitType);
    EXPECT_EQ(4, sc->RewardRowsShown());
    EXPECT_EQ(FlexibleLayoutGroup::FitType::Uniform, sc->rewardsHolder->fitType);
    EXPECT_NE(std::string::npos, hc->txt_remainingPurchases->GetText().find("2/2")) << hc->txt_remainingPurchases->GetText();
    EXPECT_NE("", section.CurrentCard()->GetProgressBar()->uiText->GetText()) << "the countdown runs";
    Shot("store-bundles-carousel");

    // Previous on the first stays; next walks to the last and wraps round.
    section.GoPrevButton->onClick.Invoke();
    EXPECT_EQ(0, section.currentBundle);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(Engine::UITest::Click(section.GoNextBundle.Get()).ReachedTarget()) << i;
        EXPECT_EQ(i, section.currentBundle);
        EXPECT_TRUE(section.CurrentCard()->GetGameObject()->ActiveSelf());
        EXPECT_EQ(StoreUI_Section_Bundles::kDotWhite.r, section.activeDots[i]->img->GetColor().r);
    }
    EXPECT_FALSE(section.GoNextBundle->GetGameObject()->ActiveSelf()) << "the last card";
    section.ChangeBundle(true);
    EXPECT_EQ(0, section.currentBundle) << "next wraps round";
    section.ChangeBundle(true);  // the hard-currency bundle, 10 % off
    Settle(0.5);
    Shot("store-bundles-carousel-discount");

    // A card ends while the last is shown: the index stays inside the five left, one dot per card.
    for (int i = 0; i < 4; ++i) section.ChangeBundle(true);
    ASSERT_EQ(5, section.currentBundle);
    section.Finish("com.dunvarro.store.item_30");
    EXPECT_EQ(5u, section.enabledBundles.size());
    EXPECT_EQ(4, section.currentBundle);
    EXPECT_EQ(5, DotsShown(section));
    ASSERT_TRUE(section.CurrentCard());
    section.Refresh();
    EXPECT_TRUE(section.CurrentCard()->GetGameObject()->ActiveSelf());

    // The daily offers below: one card per offer, priced per shard, coloured by the capo's role.
    StoreUI* ui = StoreController::Instance()->storeUI.Get();
    StoreUI_Section_DailyOffer* daily = ui->storeSection_DailyOffer.Get();
    ASSERT_TRUE(daily);
    const auto cards = daily->Cards();
    ASSERT_EQ(4u, cards.size());
    EXPECT_EQ("CAPO FIGHTER 02", cards[1]->txItemName->GetText());
    EXPECT_EQ("Fighter", cards[1]->subclassTxt->GetText());
    EXPECT_EQ("x10", cards[1]->shardAmountTxt->GetText());
    EXPECT_EQ("600", cards[1]->txCost->GetText()) << "sc at rarity 2";
    EXPECT_TRUE(cards[1]->BuyEnabled());
    EXPECT_EQ("12", cards[2]->txCost->GetText()) << "hc at rarity 3, whatever the 15 shards";
    EXPECT_EQ(DV::Model::PriceType::ad, cards[0]->myType);
    EXPECT_NE(cards[1]->imgBckgItem->GetColor().r, cards[2]->imgBckgItem->GetColor().r) << "fighter and assassin colours";
    EXPECT_NE("", daily->m_progressBar->uiText->GetText()) << "the countdown to the reset";
    // Asked for, the store scrolls the daily offers' top to the viewport's top.
    StoreController::Instance()->GoToSection(DV::ViewController::StoreSection::DailyOffer);
    ASSERT_TRUE(Run([] { return !StoreController::Instance()->Opening(); }, "the scroll to the daily offers"));
    Settle(1.0);
    EXPECT_NEAR(ui->scroll->viewport()->GetWorldCorners()[1].y, ui->storeRT_DailyOffers->GetWorldCorners()[1].y, 1.0f);
    EXPECT_TRUE(cards[1]->btnBuy->GetGameObject()->ActiveInHierarchy()) << "a card in view shows its button";
    Shot("store-daily-offers");

    // The ads section's cards: the store's ad buttons, offered while their placements have stock.
    ui->scroll->SetVerticalNormalizedPosition(0.0f);  // the last section
    Settle(1.0);
    EXPECT_TRUE(ui->storeSection_Ads->items[1]->GetGameObject()->GetComponent<DV::Ads::AdButtonComponent>()->IsOffered());
    Shot("store-ad-cards");
}

}  // namespace
