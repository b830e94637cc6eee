// The board's bundle shortcuts in the running client, in a window on software OpenGL, against the
// stand-in server on one manual clock: on arrival at stage 3 inside the week of the date-range
// bundles, the three special offers get a card each; 3 s later their pop-ups open one after another,
// each after the last has closed, with the price in the phone-store and game-currency modes, the
// reward grid, "{0} / {1}" and the time left. A bundle bought from its pop-up as often as its stock
// loses its card, and a pop-up whose price the wallet cannot pay has its buy button off. The board
// with its cards and a pop-up are written as PNGs (DV_SHOTS_DIR, else the temporary folder's dv-shots).

#include <fstream>
#include <map>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "platform/json/Json.h"
#include "src/core/services/GameStateService.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/shortcuts/BundleComponents_Controller.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/capounlock/CapoUnlockUI.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/ObtainRewardsUI.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/support/WindowClient.h"

namespace {

using DV::ServerMediation::BundleService;
using DV::Store::BundleComponent;
using DV::Store::BundleComponents_Controller;
using DV::Store::BundlePopUp;

constexpr const char* kIap = "com.dunvarro.store.item_28";   // iap $19.90, 30 % off, stock 1, 2 rewards
constexpr const char* kHc = "com.dunvarro.store.item_26";    // hc 450, 10 % off, stock 2, 3 rewards
constexpr const char* kDear = "com.dunvarro.store.item_29";  // hc 500, 40 % off, stock 2, 3 rewards

std::string PathOf(Engine::GameObject* object) {
    std::string path;
    for (Engine::Transform* at = object ? object->GetTransform() : nullptr; at; at = at->GetParent())
        path = at->GetGameObject()->GetName() + (path.empty() ? "" : "/" + path);
    return path;
}

Engine::Button* Usable(Engine::Button* button) {
    return button && button->GetGameObject()->ActiveInHierarchy() && button->GetInteractable() ? button : nullptr;
}

// The reward reveal's claim, or the new-capo window's next button, when one is on screen.
Engine::Button* RewardButton() {
    using namespace DV::ViewController;
    if (ObtainRewardsController::IsAlive())
        if (ObtainRewardsUI* reveal = ObtainRewardsController::Instance()->obtainRewardsUI.Get())
            if (auto* gacha = reveal->rewardsPubGacha.Get(); gacha && Usable(gacha->btnReclaim.Get())) return gacha->btnReclaim.Get();
    if (CapoUnlockController::IsAlive())
        if (CapoUnlockUI* window = CapoUnlockController::Instance()->capoUnlockUI.Get()) {
            if (auto* stats = window->capoUnlockUI_CapoStats.Get(); stats && Usable(stats->btnContinue.Get())) return stats->btnContinue.Get();
            if (auto* phrase = window->capoUnlockUI_CapoPhrase.Get(); phrase && Usable(phrase->btnPassToCapoStats.Get()))
                return phrase->btnPassToCapoStats.Get();
        }
    return nullptr;
}

class BundleShortcutsWindow : public ClientBoot::WindowClient {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        ASSERT_NO_FATAL_FAILURE(PinClock("2024-06-02T10:00:00Z"));
        ASSERT_NO_FATAL_FAILURE(StartServer("dv-bundle-shortcuts", [this](DevServer::ServerOptions& options) {
            // Stage 3 with no move made, 950 diamonds.
            boost::json::value state;
            ASSERT_TRUE(Engine::Json::ParseText(CoreTestSupport::ReadFixture("gamestate.json"), state));
            state.as_object()["turn"] = 0;
            state.as_object()["currencies"].as_object()["hc"] = 950;
            std::ofstream(dir + "/state.json") << boost::json::serialize(state);
            options.gameStateFile = dir + "/state.json";
            options.clock = ServerClock();
        }));
        ASSERT_NO_FATAL_FAILURE(BootClient());
        AttachRenderer();
    }

    BundlePopUp& PopUp() { return *BundleComponents_Controller::Instance()->bundlePopUp; }
    bool PopUpShown() { return PopUp().isOpen && PopUp().CanBeClosed(); }
    // Waits for the reward reveal, then claims it and every new-capo page until nothing is shown for
    // a second and a half.
    void ClaimRewards() {
        using DV::ViewController::ObtainRewardsController;
        auto revealing = [] { return ObtainRewardsController::IsAlive() && ObtainRewardsController::Instance()->DisplayingRewardShard(); };
        ASSERT_TRUE(Run(revealing, "the reward reveal"));
        double quiet = 0.0;
        for (int frames = 0; frames < 3000 && quiet < 1.5; ++frames) {
            if (Engine::Button* button = RewardButton()) {
                Engine::UITest::Click(button);
                quiet = 0.0;
            } else {
                quiet = revealing() ? 0.0 : quiet + frame;
            }
            player.RunFor(frame, frame);
        }
        ASSERT_FALSE(revealing());
    }
};

struct PopUpLooks {
    std::string available, price, before;
    bool currencyIcon, buyEnabled;
    int rewards;
    FlexibleLayoutGroup::FitType layout;
};

TEST_F(BundleShortcutsWindow, TheSpecialOffersGetCardsWhosePopUpsOpenByThemselvesAndSell) {
    AutomaticPlayer* automatic = ClientSetup::StartGame({.moves = 0, .byHand = true});
    ASSERT_TRUE(automatic);
    ASSERT_NO_FATAL_FAILURE(SignInToTheBoard(automatic));
    ASSERT_TRUE(BundleComponents_Controller::IsAlive()) << "the board's set-up builds the shortcuts";
    BundleComponents_Controller& shortcuts = *BundleComponents_Controller::Instance();
    ASSERT_EQ(6u, BundleService::Instance()->GetAllActiveBundles()->size());
    // Only the special offers get a card; in the running list's order.
    ASSERT_EQ(3u, shortcuts.currentsBundles.size());
    for (const char* id : {kIap, kHc, kDear}) {
        BundleComponent* card = shortcuts.CardOf(id);
        ASSERT_TRUE(card) << id;
        EXPECT_TRUE(card->GetGameObject()->ActiveInHierarchy()) << id;
        EXPECT_NE("", card->Timer->uiText->GetText()) << "the countdown runs";
    }
    EXPECT_EQ("30% OFF", shortcuts.CardOf(kIap)->txtDiscount->GetText());
    EXPECT_EQ("10% OFF", shortcuts.CardOf(kHc)->txtDiscount->GetText());
    for (const auto& [discount, text] : std::vector<std::pair<float, std::string>>{{0.0f, "Special offer"}, {1.0f, "Special offer"},
                                                                                   {0.25f, "25% OFF"}})
        EXPECT_EQ(text, BundleComponent::DiscountText(discount)) << discount;

    // The automatic opening, 3 s after the cards were built, one pop-up after another.
    const std::map<std::string, PopUpLooks> looks = {
        {kIap, {"1 / 1", "$19.90", "$28.43", false, true, 2, FlexibleLayoutGroup::FitType::FixedRows}},
        {kHc, {"2 / 2", "450", "500", true, true, 3, FlexibleLayoutGroup::FitType::FixedRows}},
        {kDear, {"2 / 2", "500", "833", true, true, 3, FlexibleLayoutGroup::FitType::FixedRows}},
    };
    std::vector<std::string> opened;
    for (size_t i = 0; i < shortcuts.currentsBundles.size(); ++i) {
        ASSERT_TRUE(Run([&] { return PopUpShown() && (opened.empty() || PopUp().bundleId != opened.back()); }, "a bundle pop-up", 30.0))
            << i;
        const std::string id = PopUp().bundleId;
        EXPECT_EQ(shortcuts.currentsBundles[i]->bundleID, id) << "in the cards' order";
        opened.push_back(id);
        const PopUpLooks& want = looks.at(id);
        EXPECT_EQ(want.available, PopUp().availableText->GetText()) << id;
        EXPECT_EQ(want.price, PopUp().buyBtn->txtAmount->GetText()) << id;
        EXPECT_EQ(want.before, PopUp().initialPrice->GetText()) << id;
        EXPECT_EQ(want.currencyIcon, PopUp().buyBtn->iconCurrentType->GetGameObject()->ActiveSelf()) << id;
        EXPECT_EQ(want.buyEnabled, PopUp().buyBtn->IsBntEnable()) << id;
        EXPECT_EQ(want.rewards, PopUp().RewardRowsShown()) << id;
        EXPECT_EQ(want.layout, PopUp().container->fitType) << id;
        EXPECT_TRUE(PopUp().offerSection->ActiveSelf()) << id;
        EXPECT_NE("", PopUp().RemainigTime->uiText->GetText()) << id;
        if (i == 0) {
            Settle(0.5);
            Shot("bundle-shortcuts-popup");
        }
        ASSERT_TRUE(Engine::UITest::Click(PopUp().closeBtn.Get()).ReachedTarget()) << id;
    }
    ASSERT_TRUE(Run([&] { return !shortcuts.Opening(); }, "the end of the automatic opening"));
    EXPECT_FALSE(PopUp().isOpen);
    Settle(0.5);
    Shot("bundle-shortcuts-board");

    // Bought twice from its pop-up: the stock is spent and the card goes.
    for (int bought = 1; bought <= 2; ++bought) {
        const Engine::UITest::ClickResult click = Engine::UITest::Click(shortcuts.CardOf(kHc)->button.Get());
        ASSERT_TRUE(click.ReachedTarget()) << bought << " hit " << PathOf(click.hit) << " handled "
                                           << click.handled;
        ASSERT_TRUE(Run([&] { return PopUpShown(); }, "the pop-up from its card"));
        EXPECT_EQ(kHc, PopUp().bundleId);
        EXPECT_EQ(bought == 1 ? "2 / 2" : "1 / 2", PopUp().availableText->GetText());
        ASSERT_TRUE(Engine::UITest::Click(PopUp().buyBtn->button.Get()).ReachedTarget());
        ASSERT_TRUE(Run([&] { return BundleService::Instance()->GetActiveBundle(kHc)->purchaseCount == bought; }, "the purchase"));
        ASSERT_NO_FATAL_FAILURE(ClaimRewards());
    }
    EXPECT_EQ(50, DV::ServerMediation::GameStateService::Instance()->GameState()->CurrencyState->HardCurrency);
    ASSERT_TRUE(Run([&] { return !shortcuts.CardOf(kHc); }, "the sold-out card's leaving"));
    EXPECT_EQ(2u, shortcuts.currentsBundles.size());
    EXPECT_FALSE(PopUp().isOpen) << "a purchase opens no pop-up by itself";

    // 50 diamonds left: the dearer bundle's buy button is off.
    ASSERT_TRUE(Engine::UITest::Click(shortcuts.CardOf(kDear)->button.Get()).ReachedTarget());
    ASSERT_TRUE(Run([&] { return PopUpShown(); }, "the dearer pop-up"));
    EXPECT_EQ("500", PopUp().buyBtn->txtAmount->GetText());
    EXPECT_FALSE(PopUp().buyBtn->IsBntEnable());
}

}  // namespace
