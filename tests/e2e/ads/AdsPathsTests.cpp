// The ads through the client's own set-up against the stand-in server and the ad-mediation stand-in:
// every placement's video, the server's reward applied to the very state object a button holds, and
// input released; failing ads (no fill, closed early, show failed) that never reach the server nor
// leave input blocked or the game paused; a claim that empties a placement's stock starting the
// button's cooldown, which reloads the list; the SDK started only once the tutorial is over; and the
// extra features paid by a video or by currency.

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/UITest.h"
#include "src/ads/controller/AdsController.h"
#include "src/ads/mediation/AdMediationService.h"
#include "src/ads/wiring/AdsWiring.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ads/controller/PopUpAdsUI.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/reset/BoardReset.h"
#include "src/store/window/StoreController.h"
#include "src/store/window/StoreUI.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using DV::Ads::AdButtonComponent;
using DV::Ads::AdsController;
using DV::Ads::TypeReward;
using DV::Model::AdControlIds;
using DV::Pipeline::BoardReset;
using DV::ServerMediation::AdMediationService;
using DV::ServerMediation::ExtraFeatureController;
using DV::ServerMediation::ExtraFeatureService;
using Engine::Ads::ShowOutcome;

bool Blocked() {
    return DV::ViewController::ButtonProtectorController::IsAlive() && DV::ViewController::ButtonProtectorController::Instance()->isProtecting();
}

class AdsPaths : public ClientSetupTest {
protected:
    void Boot(const std::function<void(boost::json::object&)>& edit = {}) {
        Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "e2e-app-key");
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", edit));
        ASSERT_TRUE(StartGame({.moves = 1, .movePause = 1e6, .choicePause = 0.2}));
        ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && AdsController::IsAlive() &&
                                    AdsController::Instance()->IsReady; },
                        "the board with its ads"))
            << "reset " << (BoardReset::IsAlive() ? BoardReset::Instance()->busyLoading : -1) << " ads "
            << (AdsController::IsAlive() ? AdsController::Instance()->RunningRoutineCount() : 99) << " svc "
            << AdMediationService::Instance()->IsReady() << " cfg " << DV::ServerMediation::ConfigMediationService::Instance()->IsReady() << " frame " << Engine::Time::FrameCount();
        sdk = DV::AdsWiring::StandIn();
        ASSERT_TRUE(sdk);
        server->ClearRequests();
    }
    // The ad and extra-feature requests on the wire, as "METHOD path".
    std::vector<std::string> AdRequests() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests())
            if (request.path.find("/ad-") != std::string::npos || request.path.find("/extra-feature") != std::string::npos)
                lines.push_back(request.method + " " + request.path.substr(request.path.find("player/")));
        return lines;
    }
    static DV::Model::AdControlState* StateOf(AdControlIds id) { return AdMediationService::Instance()->GetAdControlState(id); }
    // The reward reveal's reclaim, pressed as a finger would once it shows.
    bool Reclaim() {
        auto* reveal = DV::ViewController::ObtainRewardsController::Instance()->obtainRewardsUI->rewardsPubGacha.Get();
        if (!Run([&] { return reveal->btnReclaim->GetGameObject()->ActiveInHierarchy(); }, "the reward reveal")) return false;
        return Engine::UITest::Click(reveal->btnReclaim.Get()).ReachedTarget();
    }
    Engine::Ads::AdMediationStandIn* sdk = nullptr;
};

TEST_F(AdsPaths, EachPlacementPlaysItsVideoThenAppliesTheServersRewardToTheHeldState) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    EXPECT_EQ(std::vector<std::string>{"e2e-app-key"}, sdk->InitKeys()) << "started once, out of the tutorial";
    AdsController* ads = AdsController::Instance();
    struct Case {
        AdControlIds id;
        void (AdsController::*show)();
        std::function<int64_t()> measure;
        int64_t gained;
    };
    auto hc = [] { return static_cast<int64_t>(State().CurrencyState->HardCurrency); };
    auto dice = [] { return static_cast<int64_t>(State().DiceAmount); };
    auto cards = [] {
        const auto& deck = *State().DeckState;
        return static_cast<int64_t>(std::count(deck.Cards->begin(), deck.Cards->end(), std::string("card_01")) +
                                    (deck.BackupCard.value_or("") == "card_01"));
    };
    const Case cases[] = {
        {AdControlIds::board_hc, &AdsController::ShowRewardBoardHardCurrency, hc, 3},
        {AdControlIds::store_hc, &AdsController::ShowRewardStoreHardCurrency, hc, 4},
        {AdControlIds::board_free_card, &AdsController::ShowRewardBoardFreeCard, cards, 1},
        {AdControlIds::board_dice, &AdsController::ShowRewardDices, dice, 7},
    };
    int shows = 0;
    for (const Case& c : cases) {
        const std::string name(Engine::Json::EnumToName(c.id));
        DV::Model::AdControlState* held = StateOf(c.id);
        ASSERT_TRUE(held) << name;
        const int stock = held->stock;
        ASSERT_GT(stock, 0) << name;
        const int64_t before = c.measure();
        server->ClearRequests();
        (ads->*c.show)();
        EXPECT_TRUE(Blocked()) << name << ": input waits for the video";
        ASSERT_TRUE(Run([&] { return held->stock == stock - 1 && !Blocked(); }, name.c_str())) << name;
        EXPECT_EQ(++shows, sdk->RewardedShows()) << name;
        EXPECT_EQ(std::vector<std::string>{"GET player/ad-reward/" + name}, AdRequests()) << name;
        EXPECT_EQ(held, StateOf(c.id)) << name << ": the answer changed the kept object in place";
        EXPECT_EQ(1, held->dailyAmountUsed) << name;
        EXPECT_EQ(before + c.gained, c.measure()) << name << ": the server's reward is in the player's state";
        EXPECT_FALSE(sdk->IsGamePaused()) << name;
        EXPECT_EQ(1.0f, Engine::Time::TimeScale()) << name;
        if (c.id == AdControlIds::board_hc || c.id == AdControlIds::board_free_card) {
            EXPECT_TRUE(Reclaim()) << name;
        }
    }
}

TEST_F(AdsPaths, AFailingAdNeverReachesTheServerNorLeavesInputBlockedOrTheGamePaused) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    AdsController* ads = AdsController::Instance();
    DV::Model::AdControlState* held = StateOf(AdControlIds::board_hc);
    ASSERT_TRUE(held);
    const int stock = held->stock;
    struct Case {
        const char* name;
        bool fill;
        ShowOutcome outcome;
    };
    const Case cases[] = {
        {"no fill: the 422 no-video error", false, ShowOutcome::RewardedThenClosed},
        {"closed early", true, ShowOutcome::ClosedEarly},
        {"show failed with a code", true, ShowOutcome::ShowFailed},
    };
    for (const Case& c : cases) {
        sdk->SetRewardedFill(c.fill);
        if (c.fill) sdk->QueueRewardedOutcome(c.outcome, {520, "network"});
        sdk->SetAdSeconds(1.0);
        server->ClearRequests();
        ads->ShowRewardBoardHardCurrency();
        ASSERT_TRUE(Run([&] { return !Blocked() && !sdk->IsShowing(); }, c.name)) << c.name;
        player->StepFrames(30, ClientSetupTesting::kFrame);
        EXPECT_TRUE(AdRequests().empty()) << c.name;
        EXPECT_EQ(stock, held->stock) << c.name;
        EXPECT_FALSE(Blocked()) << c.name;
        EXPECT_FALSE(sdk->IsGamePaused()) << c.name;
        EXPECT_EQ(1.0f, Engine::Time::TimeScale()) << c.name;
    }
    // Closed before the reward: input is released on the close and the reward still reaches the server.
    sdk->SetRewardedFill(true);
    sdk->QueueRewardedOutcome(ShowOutcome::ClosedThenRewarded);
    ads->ShowRewardBoardHardCurrency();
    ASSERT_TRUE(Run([&] { return held->stock == stock - 1; }, "the reward after the close"));
    EXPECT_EQ(std::vector<std::string>{"GET player/ad-reward/board_hc"}, AdRequests());
    EXPECT_FALSE(Blocked());
}

TEST_F(AdsPaths, AClaimThatEmptiesTheStockCoolsTheButtonDownThenReloadsTheList) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    auto* object = Engine::GameObject::Create("FreeCardAd");
    auto* button = object->AddComponent<AdButtonComponent>();
    button->m_button = object->AddComponent<Engine::Button>();
    button->m_reward = TypeReward::Card;
    button->m_adControlId = AdControlIds::board_free_card;
    player->StepFrames(2, ClientSetupTesting::kFrame);
    ASSERT_TRUE(button->IsInit);
    ASSERT_TRUE(button->IsOffered()) << "stock 1, none used, a video, room in the deck";
    EXPECT_EQ(150.0f, button->coolDown);
    button->m_button->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return StateOf(AdControlIds::board_free_card)->stock == 0 && !Blocked(); }, "the free card"));
    EXPECT_TRUE(button->IsOffered()) << "the buttons re-read only once the reveal is done";
    ASSERT_TRUE(Reclaim());
    ASSERT_TRUE(Run([&] { return button->inCooldown; }, "the cooldown"));
    EXPECT_FALSE(button->IsOffered());
    server->ClearRequests();
    // 150 minutes and a second later the list is reloaded and every button re-reads its placement.
    int refreshes = 0;
    AdsController::Instance()->OnRefreshState.Add(button, [&] { ++refreshes; });
    ASSERT_TRUE(player->RunUntil([&] { return !button->inCooldown; }, 150 * 60 + 30, "the cooldown's end", 2.0));
    ASSERT_TRUE(Run([&] { return refreshes > 0; }, "the list reloaded"));
    // Game time runs 2 s a frame here: under load a second cooldown may end before the first
    // reload's answer is back, so count the kind of request, not the requests.
    const auto reloads = AdRequests();
    ASSERT_FALSE(reloads.empty());
    for (const std::string& request : reloads) EXPECT_EQ("GET player/ad-control", request);
    EXPECT_TRUE(button->IsInit) << "the button read its placement again";
    EXPECT_FALSE(button->IsOffered()) << "the server still cools the placement down";
    // A button destroyed while cooling down leaves the controller's list, and its routine ends quietly.
    button->OnClaimed(TypeReward::Card);
    ASSERT_TRUE(button->inCooldown);
    Engine::Object::Destroy(object);
    player->StepFrames(2, ClientSetupTesting::kFrame);
    for (const auto& kept : AdsController::Instance()->buttonsList) EXPECT_TRUE(kept) << "no dead button is kept";
    EXPECT_FALSE(player->RunUntil([] { return false; }, 150 * 60 + 30, "the routine's end", 5.0));
}

TEST_F(AdsPaths, TheListLoadsInTheTutorialButTheSdkStartsOnceAtTheFirstStateOutOfIt) {
    Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "e2e-app-key");
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", {}, /*newPlayer=*/true));
    ASSERT_TRUE(StartGame({.moves = 6, .movePause = 0.5}));
    ASSERT_TRUE(Run([] { return AdMediationService::IsAlive() && AdMediationService::Instance()->IsReady(); }, "the ad list"));
    sdk = DV::AdsWiring::StandIn();
    ASSERT_TRUE(State().InFTUE);
    EXPECT_TRUE(AdMediationService::Instance()->AdControlStateList.has_value());
    EXPECT_EQ(5u, AdMediationService::Instance()->AdControlStateList->size()) << "default states of the active placements";
    EXPECT_TRUE(sdk->InitKeys().empty()) << "not during the tutorial";
    EXPECT_FALSE(AdsController::Instance()->IsRewardedVideoAvailable());
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the tutorial and the moves", 600));
    EXPECT_FALSE(State().InFTUE);
    EXPECT_EQ(std::vector<std::string>{"e2e-app-key"}, sdk->InitKeys()) << "started once, after the tutorial";
    EXPECT_EQ(10u, sdk->MetaData().size());
}

TEST_F(AdsPaths, AnAdPricedFeatureIsPaidByAVideoAndACurrencyPricedOneAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Boot([](boost::json::object& state) {
        auto& bank = state["bank"].as_object();
        bank["filledSegments"] = 0;
        bank["brokenSegments"] = 0;
        bank["fillSegmentAt"] = "2099-01-01T00:00:00.0000000Z";  // no segment fills by itself meanwhile
    }));
    ExtraFeatureController* features = ExtraFeatureController::Instance();
    ExtraFeatureService* service = ExtraFeatureService::Instance();
    ASSERT_TRUE(service->IsReady()) << "started with the gameplay";
    // Ad-priced: the video, then the consume request.
    auto fill = features->CustomizeCurrenExtraFeature(DV::Model::ExtraFeatureTypes::fillBankSegment, DV::Ads::AdLocation::Board, nullptr);
    ASSERT_TRUE(fill);
    ASSERT_TRUE(features->ExtraFeatureAvaible(fill.get()));
    const int fillStock = service->GetExtraFeatureStateByID("fillBankSegment")->stock;
    bool filled = false;
    features->ActionExtraFeature([&] { service->ConsumeFillBankSegment("fillBankSegment", [&](auto) { filled = true; }); }, "fillBankSegment");
    EXPECT_EQ(1, sdk->RewardedShows());
    EXPECT_TRUE(AdRequests().empty()) << "nothing before the video is watched";
    ASSERT_TRUE(Run([&] { return filled; }, "the fill"));
    EXPECT_EQ(std::vector<std::string>{"POST player/extra-feature/fill-bank-segment"}, AdRequests());
    EXPECT_EQ(fillStock - 1, service->GetExtraFeatureStateByID("fillBankSegment")->stock);
    EXPECT_EQ(1, State().BankState->SegmentsFull);
    // Closed early: nothing is consumed and input is released.
    server->ClearRequests();
    sdk->QueueRewardedOutcome(ShowOutcome::ClosedEarly);
    features->ActionExtraFeature([&] { ADD_FAILURE() << "consumed without a watched video"; }, "fillBankSegment");
    ASSERT_TRUE(Run([&] { return !sdk->IsShowing() && !Blocked(); }, "the closed video"));
    player->StepFrames(10, ClientSetupTesting::kFrame);
    EXPECT_TRUE(AdRequests().empty());
    // Currency-priced (hc): no video, the server charges the price.
    auto reroll = features->CustomizeCurrenExtraFeature(DV::Model::ExtraFeatureTypes::rerollCard, DV::Ads::AdLocation::Board, nullptr);
    ASSERT_TRUE(reroll);
    const int64_t hc = State().CurrencyState->HardCurrency;
    std::string newCard;
    features->ActionExtraFeature([&] { service->ConsumeRerollCard("rerollCard", "card_04", [&](const std::string& card) { newCard = card; }); },
                                 "rerollCard");
    EXPECT_EQ(2, sdk->RewardedShows()) << "no video for a currency price";
    ASSERT_TRUE(Run([&] { return !newCard.empty(); }, "the reroll"));
    EXPECT_EQ(hc - reroll->Price, State().CurrencyState->HardCurrency);
}

}  // namespace

namespace {

// The consume actions the views call once a feature is paid, each answered by the stand-in server and
// applied to the player state; a full bank's fill opens the bank-full dialog, whose button resets the game.
TEST_F(AdsPaths, TheConsumeActionsApplyTheirAnswersAndAFullBankLeadsToTheReset) {
    ASSERT_NO_FATAL_FAILURE(Boot([](boost::json::object& state) {
        state["capos"].as_array()[0].as_object()["energy"] = 0;
        boost::json::array raid;
        raid.push_back(boost::json::object{{"type", "currency"}, {"subType", "sc"}, {"amount", 500}});
        state["lastRaidRewards"] = raid;
        auto& bank = state["bank"].as_object();
        bank["filledSegments"] = 9;  // more than the level holds: nothing to fill
        bank["brokenSegments"] = 0;
    }));
    ExtraFeatureService* service = ExtraFeatureService::Instance();
    const auto& wallet = *State().CurrencyState;
    const int64_t sc = wallet.SoftCurrency, hc = wallet.HardCurrency;

    // Combat boost, priced in hard currency: charged by the server, the boost pending in the player state.
    DV::Model::Ref<DV::Model::CombatBoostData> boost;
    service->ConsumeCombatBoost("combatBoost", [&](auto answered) { boost = answered; });
    ASSERT_TRUE(Run([&] { return boost != nullptr; }, "the boost"));
    EXPECT_EQ("atk", State().PendingCombatBoost->stat.value_or(""));
    EXPECT_EQ(15, State().PendingCombatBoost->amount);
    EXPECT_EQ(2, State().PendingCombatBoost->turns);
    EXPECT_EQ(hc - 50, wallet.HardCurrency);
    EXPECT_EQ(1, service->GetExtraFeatureStateByID("combatBoost")->dailyAmountUsed);
    EXPECT_NE(std::string::npos, server->Requests().back().body.find("\"place\":\"local\""));

    // Revive, priced in soft currency: the capo's energy as answered.
    const std::string capo = (*State().CapoStates)[0]->CapoID.value_or("");
    int energy = -1;
    service->ConsumeReviveCapo("reviveCapo", capo, [&](const std::string&, int answered) { energy = answered; });
    ASSERT_TRUE(Run([&] { return energy >= 0; }, "the revive"));
    EXPECT_GT(energy, 0);
    EXPECT_EQ(energy, (*State().CapoStates)[0]->Energy);
    EXPECT_EQ(sc - 30, wallet.SoftCurrency);

    // More raid reward, priced by an ad (paid before): the raid's rewards again, not charged.
    DV::Model::RefList<DV::Model::RewardData> rewards;
    service->ConsumeMoreRaidReward("moreRaidReward", [&](const auto& answered) { rewards = answered; });
    ASSERT_TRUE(Run([&] { return rewards.has_value(); }, "the raid reward"));
    ASSERT_EQ(1u, rewards->size());
    EXPECT_EQ(sc - 30 + 500, wallet.SoftCurrency);

    // A bank with no room: 42276, the bank-full dialog, and its button resets the game.
    bool filled = false;
    service->ConsumeFillBankSegment("fillBankSegment", [&](auto) { filled = true; });
    ASSERT_TRUE(Run([] { return CustomMessageService::IsErrorOpen(); }, "the bank-full dialog"));
    ErrorPopup* dialog = CustomMessageService::Instance()->m_ErrorPopup.Get();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(LanguageService::Instance()->GetMessageByKey("ERR_BankFull_Header"), dialog->textHeader->GetText());
    EXPECT_FALSE(filled);
    ASSERT_TRUE(Run([&] { return Engine::UITest::Click(dialog->button.Get()).ReachedTarget(); }, "the dialog's button"));
    ASSERT_TRUE(Run([&] { return logs.Sink().ContainsSubstring("ResetGame: soft reset"); }, "the reset"));
}

}  // namespace

namespace {

// Out of dice: the dice button pressed with none left opens the pop-up a second later; its free video,
// its pack bought with "runOutDice", or the store's dice section when the wallet is short.
class OutOfDice : public AdsPaths {
protected:
    void Open(int64_t hc) {
        ASSERT_NO_FATAL_FAILURE(Boot([hc](boost::json::object& state) {
            state["diceAmount"] = 0;
            state["nextDiceAt"] = "2099-01-01T00:00:00.0000000Z";
            state["currencies"].as_object()["hc"] = hc;
        }));
        auto* ui = AdsController::Instance()->popUpAdsUI.Get();
        ASSERT_TRUE(ui && ui->popUp) << "the ads rig is built with the board";
        popUp = ui->popUp.Get();
        DV::ViewController::DiceController::Instance()->diceUI->btnDiceRoll->onClick.Invoke();
        player->RunFor(0.9, ClientSetupTesting::kFrame);
        EXPECT_TRUE(popUp->IsClosed()) << "a second after the press";
        ASSERT_TRUE(Run([&] { return popUp->CanBeClosed() && !popUp->IsClosed(); }, "the out-of-dice pop-up"));
        EXPECT_TRUE(AdsController::Instance()->isAdsPopUpOpen());
        EXPECT_EQ("30", popUp->HCCostTxt->GetText());
        EXPECT_EQ("x8", popUp->HCDicesAmount->GetText());
        server->ClearRequests();
    }
    bool Closed() { return Run([&] { return popUp->IsClosed() && !AdsController::Instance()->isAdsPopUpOpen(); }, "the pop-up's close"); }
    DV::Ads::PopUpAds* popUp = nullptr;
};

TEST_F(OutOfDice, TheFreeVideoGivesTheServersDiceAndClosesThePopUp) {
    ASSERT_NO_FATAL_FAILURE(Open(312));
    ASSERT_TRUE(popUp->boardDice->IsOffered());
    EXPECT_FALSE(popUp->freebtnDisabled->ActiveSelf());
    EXPECT_FALSE(popUp->barObject->ActiveSelf()) << "no waiting while the video is available";
    int refreshed = 0;
    AdsController::Instance()->OnRefreshClaimed.Add(popUp, [&] { ++refreshed; });
    popUp->boardDice->m_button->onClick.Invoke();
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(Run([&] { return State().DiceAmount == 7 && !Blocked(); }, "the dice"));
    EXPECT_EQ(std::vector<std::string>{"GET player/ad-reward/board_dice"}, AdRequests());
    EXPECT_EQ(1, refreshed) << "the dice panel is told";
}

TEST_F(OutOfDice, ThePackIsBoughtForHardCurrencyWithTheOutOfDiceKey) {
    ASSERT_NO_FATAL_FAILURE(Open(312));
    popUp->buyBtn->onClick.Invoke();
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(Run([&] { return State().DiceAmount == 8; }, "the pack's dice"));
    EXPECT_EQ(312 - 30, State().CurrencyState->HardCurrency);
    bool sent = false;
    for (const auto& request : server->Requests())
        sent |= request.path.find("purchase-store-item") != std::string::npos &&
                request.body.find("com.tervolt.dunvarro.internal.kdicepackad") != std::string::npos;
    EXPECT_TRUE(sent);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("runOutDice"));
}

TEST_F(OutOfDice, AShortWalletLeadsToTheStoresDiceSection) {
    ASSERT_NO_FATAL_FAILURE(Open(10));
    popUp->buyBtn->onClick.Invoke();
    ASSERT_TRUE(Closed());
    EXPECT_TRUE(logs.Sink().Contains("Open Store"));
    ASSERT_TRUE(Run([] { return DV::Store::StoreController::Instance()->isOpen; }, "the store"));
    EXPECT_EQ(0, State().DiceAmount);
    for (const auto& request : server->Requests()) EXPECT_EQ(std::string::npos, request.path.find("purchase-store-item"));
}

TEST(OutOfDiceWait, TheBarCountsTheWholeTimeLeftInSeconds) {
    Engine::Clock::SetUtcNow(Engine::UtcTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 27) + std::chrono::hours(10)));
    struct Case {
        const char* nextAvailableOn;
        int seconds;
    };
    const Case cases[] = {
        {"2026-12-27T12:05:00Z", 2 * 3600 + 5 * 60},   // 2 h 05 min: the whole time, not its minutes
        {"2026-12-27T12:05:00+02:00", 5 * 60},         // an offset is read as such
        {"2026-12-27T10:00:30.5000000Z", 31},           // a part second counts as one
        {"2026-12-27T09:00:00Z", 0},                    // past
        {"not a date", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.seconds, DV::Ads::PopUpAdsUI::WaitingSeconds(c.nextAvailableOn)) << c.nextAvailableOn;
    Engine::Clock::UseSystemClock();
}

}  // namespace

namespace {

// The board's free-card ad button offered or not, by its placement's state, its cooldown, the deck and
// the tutorial; shown means interactable with its glow and amount.
TEST_F(AdsPaths, TheFreeCardButtonIsOfferedOnlyWhenEveryGateAllows) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    auto* ui = AdsController::Instance()->popUpAdsUI.Get();
    ASSERT_TRUE(ui && ui->freeCardButton);
    AdButtonComponent* button = ui->freeCardButton->GetComponent<AdButtonComponent>();
    ASSERT_TRUE(button && button->IsInit);
    DV::Model::AdControlState* state = StateOf(AdControlIds::board_free_card);
    DV::Model::GameState& game = *DV::ServerMediation::GameStateService::Instance()->GameState();
    const DV::Model::AdControlState kept = *state;
    const auto cards = *game.DeckState->Cards;
    struct Case {
        const char* name;
        std::function<void()> set;
        bool offered, shown;
    };
    const Case cases[] = {
        {"stock 1, none used", [] {}, true, true},
        {"no stock", [&] { state->stock = 0; }, false, false},
        {"the day's maximum used", [&] { state->dailyAmountUsed = button->adControlConfig->maxPerDay; }, false, false},
        {"one below the day's maximum", [&] { state->dailyAmountUsed = button->adControlConfig->maxPerDay - 1; }, true, true},
        {"cooling down", [&] { button->inCooldown = true; }, false, false},
        {"the deck full", [&] { while (!game.DeckState->HasMaxCardsInDeck()) game.DeckState->Cards->push_back("card_02"); }, false, false},
        {"no video", [&] { sdk->SetRewardedFill(false); }, false, false},
        {"in the tutorial", [&] { game.InFTUE = true; }, true, false},
    };
    for (const Case& c : cases) {
        *state = kept;
        button->inCooldown = false;
        *game.DeckState->Cards = cards;
        game.InFTUE = false;
        sdk->SetRewardedFill(true);
        c.set();
        button->OnUpdateState();
        EXPECT_EQ(c.offered, button->IsOffered()) << c.name;
        EXPECT_EQ(c.shown, button->m_button->IsInteractable()) << c.name;
        EXPECT_EQ(c.shown, button->objectsToHide[0]->ActiveSelf()) << c.name << ": the glow";
    }
    game.InFTUE = false;
    *game.DeckState->Cards = cards;
}

}  // namespace

namespace {

// The store's ad cards are ad buttons: the diamonds section's store_hc card and the ads section's two
// cards (store_hc and board_dice, as authored) are offered while their placements have stock, and a
// press plays the placement's video and applies the server's reward.
TEST_F(AdsPaths, TheStoresAdCardsPlayTheirPlacementsVideo) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_TRUE(DV::ViewController::MenuNeighbours().store);
    DV::ViewController::MenuNeighbours().store->Open(DV::ViewController::StoreSection::HC);
    DV::Store::StoreController* store = DV::Store::StoreController::Instance();
    DV::Store::StoreUI* ui = store->storeUI.Get();
    ASSERT_TRUE(Run([&] { return !store->Opening() && ui->storeSection_Ads->items.size() == 2; }, "the store's sections"));
    player->RunFor(0.5, 1.0 / 30.0);
    struct Card {
        DV::Store::StoreUI_Item* item;
        TypeReward reward;
        AdControlIds placement;
        const char* name;
    };
    const Card cards[] = {
        {ui->storeUI_Section_Diamonds->rewardsItems.at(0).Get(), TypeReward::StoreHc, AdControlIds::store_hc, "Free diamonds"},
        {ui->storeSection_Ads->items[0].Get(), TypeReward::StoreHc, AdControlIds::store_hc, "Free diamonds"},
        {ui->storeSection_Ads->items[1].Get(), TypeReward::Dices, AdControlIds::board_dice, "Free dice"},
    };
    for (const Card& card : cards) {
        auto* button = card.item->GetGameObject()->GetComponent<AdButtonComponent>();
        ASSERT_TRUE(button) << card.name;
        EXPECT_EQ(card.reward, button->m_reward) << card.name;
        EXPECT_EQ(card.placement, button->m_adControlId) << card.name;
        EXPECT_TRUE(button->IsOffered()) << card.name;
        EXPECT_TRUE(button->m_button->IsInteractable()) << card.name;
        EXPECT_EQ(card.name, card.item->txItemName->GetText());
    }
    // The ads section's dice card: the board_dice video, the server's dice.
    const int64_t dice = State().DiceAmount;
    server->ClearRequests();
    // Pressed as its click would (the cards lie below the store's visible part).
    cards[2].item->GetGameObject()->GetComponent<AdButtonComponent>()->m_button->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return State().DiceAmount == dice + 7 && !Blocked(); }, "the dice video's reward"));
    EXPECT_EQ(std::vector<std::string>{"GET player/ad-reward/board_dice"}, AdRequests());
    EXPECT_EQ(1, sdk->RewardedShows());
    // The diamonds section's card: the store_hc video and the store's diamonds pop-up.
    const int64_t hc = State().CurrencyState->HardCurrency;
    server->ClearRequests();
    cards[0].item->GetGameObject()->GetComponent<AdButtonComponent>()->m_button->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return State().CurrencyState->HardCurrency == hc + 4 && !Blocked(); }, "the diamonds video's reward"));
    EXPECT_EQ(std::vector<std::string>{"GET player/ad-reward/store_hc"}, AdRequests());
    EXPECT_EQ(2, sdk->RewardedShows());
}

TEST_F(AdsPaths, TheAutomaticPlayerWatchesOneVideoPerAdButtonTheBoardOffers) {
    Engine::Settings::Override(DV::AdsWiring::kAppKeySetting, "e2e-app-key");
    ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
    ASSERT_TRUE(StartGame({.moves = 1, .movePause = 0.5, .choicePause = 0.2, .watchAds = true}));
    ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the move and the ads", 120));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: watched the board_hc ad"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Automatic player: watched the board_free_card ad"));
    EXPECT_EQ(1, StateOf(AdControlIds::board_hc)->dailyAmountUsed);
    EXPECT_EQ(1, StateOf(AdControlIds::board_free_card)->dailyAmountUsed);
    EXPECT_EQ(2, DV::AdsWiring::StandIn()->RewardedShows());
    EXPECT_FALSE(Blocked());
}

}  // namespace

namespace {

// The interstitial, which no game flow shows, through the ads controller: not ready, a load is asked
// for and input stays free; a failed load; then a show that pauses the game until it closes.
TEST_F(AdsPaths, TheInterstitialLoadsWhenNotReadyAndShowsWithThePause) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    AdsController* ads = AdsController::Instance();
    ASSERT_TRUE(Run([&] { return sdk->IsInterstitialReady(); }, "the first interstitial")) << "loaded at the SDK's start";
    sdk->SetAdSeconds(1.0);
    ads->ShowInterstitialVideoAd();
    EXPECT_TRUE(Blocked());
    ASSERT_TRUE(Run([&] { return sdk->IsGamePaused(); }, "the interstitial's pause"));
    EXPECT_EQ(0.0f, Engine::Time::TimeScale());
    ASSERT_TRUE(Run([&] { return !sdk->IsShowing() && !Blocked(); }, "the interstitial's end"));
    EXPECT_FALSE(sdk->IsGamePaused());
    EXPECT_EQ(1.0f, Engine::Time::TimeScale());
    // Not ready now: a load request, and input is released at once.
    const int loads = sdk->InterstitialLoads();
    sdk->FailNextInterstitialLoad({606, "no fill"});
    ads->ShowInterstitialVideoAd();
    EXPECT_EQ(loads + 1, sdk->InterstitialLoads());
    EXPECT_FALSE(Blocked());
    player->StepFrames(3, ClientSetupTesting::kFrame);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Interstitial load failed: 606 no fill"));
    EXPECT_FALSE(sdk->IsInterstitialReady());
    ads->LoadInterstitialVideoAd();
    ASSERT_TRUE(Run([&] { return sdk->IsInterstitialReady(); }, "a loaded interstitial"));
}

}  // namespace
