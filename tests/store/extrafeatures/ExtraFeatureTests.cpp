// The extra features' offer and payment: the button dressed by price type and availability (stock,
// rewarded video, wallet), the payment by rewarded video or currency, an id that names no
// configuration, and the state look-ups by type.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "tests/support/TestRewardedAds.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::ServerMediation;
using DV::Model::ExtraFeatureTypes;
using DV::Model::PriceType;
using DV::ViewController::ButtonComp;

namespace {

// Runs the extra feature controller and service on loaded configurations and game state, with a
// test ad source and a hand-built button. Setting up an offer dresses the button and caches the
// feature's id and location; the action then checks availability and either shows a video or runs
// at once. Configurations, states and the wallet are reached through shared services, so the tests
// edit them in place and read the effect through the controller.
class ExtraFeatureTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    TestSupport::TestRewardedAds ads;
    ButtonComp* button = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        ExtraFeatureController::SetAds(&ads);
        auto* object = Engine::GameObject::Create("Offer");
        button = object->AddComponent<ButtonComp>();
        // The component is built in code, so its button, both views and amount text are filled in
        // by hand before the controller dresses it.
        button->button = object->AddComponent<Engine::Button>();
        button->imgViewEnable = Engine::GameObject::Create("On");
        button->imgViewDisable = Engine::GameObject::Create("Off");
        auto* amount = Engine::GameObject::Create("Amount");
        button->txtAmount = amount->AddComponent<Engine::Text>();
        // Only these four ids get a state; moreRaidReward and combatBoost have none, which the
        // look-up test relies on.
        for (auto [id, stock] : {std::pair{"fillBankSegment", 2}, std::pair{"earnBankSegmentSc", 1}, std::pair{"rerollCard", 1},
                                 std::pair{"reviveCapo", 1}}) {
            auto state = std::make_shared<DV::Model::ExtraFeatureState>();
            state->id = id;
            state->stock = stock;
            ExtraFeatureService::Instance()->ExtraFeatureStateList.push_back(state);
        }
    }
    void TearDown() override {
        // Drops the pointer while ads still exists, since the fixture's members are destroyed
        // after TearDown.
        ExtraFeatureController::SetAds(nullptr);
        // The list belongs to the service, so the states pushed in SetUp are removed here to keep
        // them out of the next test.
        ExtraFeatureService::Instance()->ExtraFeatureStateList.clear();
    }
    static ExtraFeatureController* Controller() { return ExtraFeatureController::Instance(); }
    static DV::Model::ExtraFeatureState* StateOf(ExtraFeatureTypes type) {
        return ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(type);
    }
    // Returns a reference into the loaded game state, so assignments change the balances the
    // controller checks.
    static DV::Model::CurrencyState& Wallet() { return *GameStateService::Instance()->GameState()->CurrencyState; }
};

TEST_F(ExtraFeatureTest, PriceTypesParseByNameAndAnythingElseIsAnAd) {
    EXPECT_EQ(PriceType::sc, ParsePriceType(std::string("sc")));
    EXPECT_EQ(PriceType::hc, ParsePriceType(std::string("hc")));
    EXPECT_EQ(PriceType::ad, ParsePriceType(std::string("ad")));
    EXPECT_EQ(PriceType::ad, ParsePriceType(std::string("gold")));
    EXPECT_EQ(PriceType::ad, ParsePriceType(std::nullopt));
}

TEST_F(ExtraFeatureTest, StatesAreFoundByTheActiveConfigurationOfTheirType) {
    ASSERT_TRUE(StateOf(ExtraFeatureTypes::fillBankSegment));
    EXPECT_EQ(2, StateOf(ExtraFeatureTypes::fillBankSegment)->stock);
    EXPECT_FALSE(StateOf(ExtraFeatureTypes::moreRaidReward)) << "no state kept for it";
    auto configs = ConfigMediationService::Instance();
    auto combat = configs->GetExtraFeatureConfig(ConfigId("combatBoost"));
    ASSERT_TRUE(combat);
    // The look-up needs an active configuration before it reaches the states. combatBoost has no
    // state either, so null alone would not show the cause; the log line does.
    combat->Active = false;
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(StateOf(ExtraFeatureTypes::combatBoost));
    EXPECT_TRUE(log.Sink().Contains("NO ExtraFeature Config marked as active was found for type combatBoost"));
    combat->Active = true;
}

TEST_F(ExtraFeatureTest, AnAdPricedOfferShowsTheFreeTextAndNeedsStockAndAVideo) {
    auto config = Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::fillBankSegment, AdLocation::Board, button);
    ASSERT_TRUE(config);
    EXPECT_EQ("Dices_Free", button->txtAmount->GetText());
    EXPECT_TRUE(button->IsBntEnable());
    EXPECT_EQ(AdLocation::Board, Controller()->CacheExtraFeatureData.adLocation);
    ads.videoReady = false;
    Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::fillBankSegment, AdLocation::Board, button);
    EXPECT_FALSE(button->IsBntEnable()) << "no video ready";
    ads.videoReady = true;
    StateOf(ExtraFeatureTypes::fillBankSegment)->stock = 0;
    Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::fillBankSegment, AdLocation::Board, button);
    EXPECT_FALSE(button->IsBntEnable()) << "no stock";
    // Pressing it anyway shows no video and runs nothing.
    int ran = 0;
    // The id is passed directly, so the refusal comes from the action's own availability check and
    // not from the disabled button.
    Controller()->ActionExtraFeature([&] { ++ran; }, "fillBankSegment");
    EXPECT_EQ(0, ads.shown);
    EXPECT_EQ(0, ran);
    StateOf(ExtraFeatureTypes::fillBankSegment)->stock = 2;
    // The button is still dressed as disabled from the stock of 0, yet the action runs because
    // stock is read afresh. The test ads give the reward within the call, so both counts are 1 at
    // once.
    Controller()->ActionExtraFeature([&] { ++ran; }, "fillBankSegment");
    EXPECT_EQ(1, ads.shown);
    EXPECT_EQ(1, ran) << "the action runs on the video's reward";
}

TEST_F(ExtraFeatureTest, ACurrencyPricedOfferNeedsTheWalletAndRunsAtOnce) {
    auto config = ConfigMediationService::Instance()->GetExtraFeatureConfig(ExtraFeatureTypes::earnBankSegmentSc);
    ASSERT_EQ("sc", *config->PriceType);
    const int kept = config->Price;
    // A price of 500 tests the exact limit: 500 in the wallet is enough, 499 is not.
    config->Price = 500;
    Wallet().SoftCurrency = 500;
    Wallet().HardCurrency = 0;
    Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::earnBankSegmentSc, AdLocation::Board, button);
    EXPECT_EQ("500", button->txtAmount->GetText());
    EXPECT_TRUE(button->IsBntEnable());
    Wallet().SoftCurrency = 499;
    EXPECT_FALSE(Controller()->ExtraFeatureAvaible(config.get()));
    config->Price = kept;
    Wallet().HardCurrency = 19;
    auto reroll = ConfigMediationService::Instance()->GetExtraFeatureConfig(ExtraFeatureTypes::rerollCard);  // 20 hc
    // The 499 soft currency does not count towards an hc price: 19 hard currency is refused and 20
    // is enough.
    EXPECT_FALSE(Controller()->ExtraFeatureAvaible(reroll.get()));
    Wallet().HardCurrency = 20;
    EXPECT_TRUE(Controller()->ExtraFeatureAvaible(reroll.get()));

    // The configured price is back, with 499 soft currency still in the wallet. No video is
    // involved, so the action has run when the call returns.
    Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::earnBankSegmentSc, AdLocation::Board, button);
    int ran = 0;
    Controller()->ActionExtraFeature([&] { ++ran; }, "earnBankSegmentSc");
    EXPECT_EQ(1, ran);
    EXPECT_EQ(0, ads.shown);
}

TEST_F(ExtraFeatureTest, AnUnknownIdPaysForTheFeatureSetUpLastWithTheStoreLocation) {
    Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::fillBankSegment, AdLocation::Board, nullptr);
    int ran = 0;
    // "7" matches no configuration, so the cached id stays and the location changes from Board to
    // Store. The action then runs as fillBankSegment, which has a stock of 2 and a ready video.
    Controller()->ActionExtraFeature([&] { ++ran; }, "7");  // a daily offer's order number
    EXPECT_EQ("fillBankSegment", Controller()->CacheExtraFeatureData.id);
    EXPECT_EQ(AdLocation::Store, Controller()->CacheExtraFeatureData.adLocation);
    EXPECT_EQ(1, ran);
}

TEST_F(ExtraFeatureTest, AnInactiveOfferHidesItsButtonAndPaysNothing) {
    auto config = ConfigMediationService::Instance()->GetExtraFeatureConfig(ExtraFeatureTypes::fillBankSegment);
    config->Active = false;
    EXPECT_FALSE(Controller()->CustomizeCurrenExtraFeature(ExtraFeatureTypes::fillBankSegment, AdLocation::Board, button));
    EXPECT_FALSE(button->GetGameObject()->ActiveSelf());
    int ran = 0;
    Engine::ScopedLogCapture log;
    // Stock is 2 and a video is ready, so the inactive flag alone stops the action.
    Controller()->ActionExtraFeature([&] { ++ran; }, "fillBankSegment");
    EXPECT_EQ(0, ran);
    config->Active = true;
}

}  // namespace
