// The store's bundle carousel in the running client, in a window on software OpenGL, against the
// stand-in server on one manual clock: with the six bundles of the configuration running, the store
// opens on them; the cards show their prices in the three display modes, their rewards in the three
// layouts and the purchases left; the arrows and dots follow the card shown (next wraps round,
// previous stops at the first); a card whose bundle ends leaves with its dot and the index stays in
// range. The carousel is written as a PNG (DV_SHOTS_DIR, else the temporary folder's dv-shots).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/json/Json.h"
#include "platform/net/CurlTransport.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITest.h"
#include "platform/window/Window.h"
#include "src/core/foundation/Promise.h"
#include "src/startup/coordinators/StartupSeams.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "platform/prefs/Settings.h"
#include "src/ads/controller/AdButtonComponent.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/menu/MenuSeams.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/ClientBoot.h"
#include "tools/devserver/Server.h"


namespace {

using namespace DV::Store;
constexpr double kFrame = 1.0 / 30.0;

class StoreBundlesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The ads start, so the store's ad cards are offered.
        Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "window-app-key");
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::Input::Reset();
        std::string error;
        Engine::WindowOptions windowOptions;
        windowOptions.hidden = true;
        windowOptions.vsync = false;
        ASSERT_TRUE(window.Open(windowOptions, &error)) << error;
        auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
        ASSERT_TRUE(font) << error;
        Engine::Font::SetDefault(font);
        char pattern[] = "/tmp/dv-bundles-window-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        // Stage 3 with no move made, inside the week of the date-range bundles: all six run.
        boost::json::value state;
        ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
        state.as_object()["turn"] = 0;
        state.as_object()["currencies"].as_object()["hc"] = 460;
        std::ofstream(dir + "/state.json") << boost::json::serialize(state);
        Engine::Clock::SetUtcNow(DV::Model::DateToUtc(*DV::Model::ReadDateText("2024-06-02T10:00:00Z", DV::Model::ZonelessDate::Utc)));
        server = std::make_unique<DevServer::Server>(DevServer::ServerOptions{.contentRoot = DV_SOURCE_DIR,
                                                                             .gameStateFile = dir + "/state.json",
                                                                             .diceSeed = 7,
                                                                             .clock = [] { return Engine::Clock::UtcNow(); },
                                                                             .identityKeyFile = dir + "/identity.key"});
        ASSERT_TRUE(server->Start(&error)) << error;
        curl = std::make_unique<Engine::Net::CurlTransport>(Engine::Net::CurlTransportOptions{.extraCaFile = server->CaFile()});
        Engine::Net::SetCurrentTransport(curl.get());
        const Engine::UtcTime now = Engine::Clock::UtcNow();
        ClientBoot::FreshDevice(false);
        Engine::Clock::SetUtcNow(now);
        ASSERT_TRUE(ClientBoot::InstallClient(ClientBoot::Options(server->HostSetting(), dir + "/identity.key"), &error)) << error;
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
        player->AddExternalWork(curl.get());
        window.Renderer().Attach();
        const char* shots = std::getenv("DV_SHOTS_DIR");
        shotsDir = shots && *shots ? std::filesystem::path(shots) : std::filesystem::temp_directory_path() / "dv-shots";
        std::filesystem::create_directories(shotsDir);
    }
    void TearDown() override {
        ClientSetup::Clear();
        Engine::Settings::ClearOverride(DV::AdsWiring::kAppKeySetting);
        if (player) {
            player->RemoveExternalWork(curl.get());
            player.reset();
        }
        Promise::Shutdown();
        window.Renderer().Detach();
        window.Close();
        Engine::Net::SetCurrentTransport(nullptr);
        curl.reset();
        server.reset();
        Engine::Application::ResetState();
        Engine::Screen::Reset();
        Engine::Input::Reset();
        Engine::Font::SetDefault(nullptr);
        Engine::Clock::UseSystemClock();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    bool Run(const std::function<bool()>& condition, const char* what, double limit = 60.0) {
        return player->RunUntil(condition, limit, what, kFrame);
    }
    void Settle(double seconds = 1.5) { player->RunFor(seconds, kFrame); }
    void Shot(const std::string& name) {
        std::vector<uint8_t> pixels;
        window.Renderer().ReadPixels(pixels);
        std::string error;
        EXPECT_TRUE(Engine::WritePng((shotsDir / (name + ".png")).string(), window.DrawableWidth(), window.DrawableHeight(), pixels, &error))
            << error;
    }
    void SignInToTheBoard(AutomaticPlayer* automatic) {
        auto* signIn = dynamic_cast<DV::Startup::FTAuthViewController*>(DV::Startup::StartupNeighbours().signInScreen);
        ASSERT_TRUE(signIn);
        ASSERT_TRUE(Run([&] { return signIn->m_ViewGo->ActiveInHierarchy(); }, "the sign-in screen"));
        ASSERT_TRUE(Engine::UITest::Click(signIn->m_BtnGuest.Get()).ReachedTarget());
        auto* terms = dynamic_cast<DV::Startup::TermsNConditionsViewController*>(DV::Startup::StartupNeighbours().terms);
        ASSERT_TRUE(terms);
        ASSERT_TRUE(Run([&] { return terms->m_Popup->ActiveInHierarchy(); }, "the terms pop-up"));
        Settle(0.5);
        ASSERT_TRUE(Engine::UITest::Click(terms->m_BtnContinue.Get()).ReachedTarget());
        ASSERT_TRUE(Run([&] { return automatic->GameplayStarts() > 0; }, "the gameplay scene"));
        ASSERT_TRUE(Run([&] { return !TransitionController::Instance()->CurtainInProgress(); }, "the curtain's lift"));
    }

    Engine::Window window;
    std::string dir;
    std::unique_ptr<DevServer::Server> server;
    std::unique_ptr<Engine::Net::CurlTransport> curl;
    std::unique_ptr<Engine::Player> player;
    std::filesystem::path shotsDir;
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
    ASSERT_TRUE(DV::ViewController::MenuNeighbours().store);
    DV::ViewController::MenuNeighbours().store->Open(DV::ViewController::StoreSection::Bundles);
    auto* controller = Engine::Object::FindObjectOfType<StoreBundles_Controller>();
    ASSERT_TRUE(controller);
    StoreUI_Section_Bundles& section = *controller->bundleSection;
    ASSERT_TRUE(Run([&] { return section.activeBundles.size() == 6 && !StoreController::Instance()->Opening(); }, "the carousel"))
        << section.activeBundles.size() << " opening " << StoreController::Instance()->Opening();
    Settle(1.0);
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
    ui->ScrollToItem(dynamic_cast<Engine::RectTransform*>(daily->GetTransform()));
    Settle(1.0);
    Shot("store-daily-offers");

    // The ads section's cards: the store's ad buttons, offered while their placements have stock.
    ui->scroll->SetVerticalNormalizedPosition(0.0f);  // the last section
    Settle(1.0);
    EXPECT_TRUE(ui->storeSection_Ads->items[1]->GetGameObject()->GetComponent<DV::Ads::AdButtonComponent>()->IsOffered());
    Shot("store-ad-cards");
}

}  // namespace
