// The bank pop-up from the authored content over the built board: the module by state with its texts
// and buttons, the segment bar and its markers (also without segments), the payout played after a
// paying landing, the extra-feature button's offers, the guardians pages and the bump of an open
// pop-up.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/TestRewardedAds.h"
#include "src/board/bankpopup/BankPopupContent.h"
#include "src/board/bankpopup/GuardianPortraitSlot.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/hud/CurrencyFormatter.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::ViewController;
using DV::Model::OperationalStatus;
using DV::Model::OwnedStatus;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::ExtraFeatureController;
using DV::ServerMediation::ExtraFeatureService;
using DV::ServerMediation::FormulaService;

namespace {

// Opens the pop-up over a built board with local configs and game state, and no server. The tests
// edit the live bank, wallet or config first and then call OpenOn, since the pop-up takes its
// figures when it opens; to see a further change they close it and open it again. The segment view
// finishes its work in routines over several frames, so markers, bars and the offer are read after
// those have ended. Expected figures come from the same formulas and formatters the client uses,
// so they follow the config data.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kBankTile = 10;

// The tile is set by hand through OpenOn, and no test here raises the landing event: payouts are
// passed straight to the pop-up's handler.
struct Token : ITokenLandings {
    Engine::Event<> landed;
    int tile = 0;
    Engine::Event<>& OnLand() override { return landed; }
    int TokenPlayerTileIndex() const override { return tile; }
};

// Formats an amount with the client's own formatter, so expectations do not repeat its rounding.
// The amount passes through a float, which holds whole numbers exactly only up to 16,777,216.
std::string Abbr(int64_t amount) { return DV::Utils::Formulas::ToAbbreviationFormatFraction(static_cast<float>(amount)); }

class BankPopupTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the fakes and pointers below it.
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    Token token;
    TestSupport::TestRewardedAds ads;
    BoardPopUpsController* popups = nullptr;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        RegisterBankPopupContent();
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/engine/catalogue.json", &error)) << error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/ui/worldpopups/catalogue.json", &error)) << error;
        // Configs, then game state, then board: later helpers follow the ids in the game state
        // into the configs.
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        auto* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        // Thirty up and thirty back from the origin, so the camera looks down on the board at 45
        // degrees.
        camera->GetTransform()->SetPosition(glm::vec3(0.0f, 30.0f, -30.0f));
        camera->GetTransform()->LookAt(glm::vec3(0.0f));
        ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/worldpopups/WorldPopUps", &error))) << error;
        popups = BoardPopUpsController::Instance();
        // The landing source and the tap event are in place before CustomStart runs.
        popups->SetTokenLandings(&token);
        popups->tapSource = &TileInfoController::Instance()->OnColliderHit;
        popups->CustomStart();
        ExtraFeatureController::SetAds(&ads);
        player.StepFrames(2, kFrame);
        // Proved once here, so the tests can use the pop-up's frame and its content without
        // checking for null.
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Content());
    }
    void TearDown() override {
        // The controller's pointer leads to a member of this fixture and must not outlive it.
        ExtraFeatureController::SetAds(nullptr);
        if (BoardPopUpsController::IsAlive()) BoardPopUpsController::Instance()->Clean();
        Engine::Catalogue::Clear();
    }
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    static DV::Model::BankState& BankState() { return *State().BankState; }
    // Hands out the service's own config and not a copy, so a test that changes it has to put the
    // old values back.
    static DV::Model::BankConfig& Config() {
        auto board = ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID);
        return *ConfigMediationService::Instance()->GetBankConfig(*board->BankConfigID);
    }
    WorldPopUp* Frame() const { return popups->popUpBank.Get(); }
    WorldPopupBank* Content() const { return Frame()->GetGameObject()->GetComponent<WorldPopupBank>(); }
    // Open in the full sense: flagged as opened, show animation finished and object active.
    bool Shown() { return Frame()->isOpened && !Frame()->IsPlayShow() && Frame()->GetGameObject()->ActiveSelf(); }
    // The player stands on `tokenTile` and taps the bank.
    bool OpenOn(int tokenTile) {
        token.tile = tokenTile;
        // The position exists twice, in the token and in the game state. Both are set so that
        // whichever the code asks gives the same tile.
        State().PlayerAtTile = tokenTile;
        TileInfoController::Instance()->OnColliderHit.Invoke(BoardTestSupport::TapBoxOf(PresenterController::Instance()->GetTile(kBankTile)));
        return player.RunUntil([&] { return Shown(); }, 5.0, "the bank pop-up", kFrame);
    }
    // Also waits for the object to turn inactive. A tap on a pop-up that is still open only bumps
    // it, so reopening too early would leave the old figures on display.
    bool CloseIt() {
        Frame()->CloseBoardPopUp();
        return player.RunUntil([&] { return !Frame()->isOpened && !Frame()->GetGameObject()->ActiveSelf(); }, 5.0, "the close", kFrame);
    }
    // Both fields are reset because either one is enough for the damaged module: a single broken
    // segment, or the broken status.
    void Repaired() {
        BankState().SegmentsBroken = 0;
        BankState().OperationalStatus = OperationalStatus::Operational;
    }
    // Replaces whatever states the service held, so each feature has exactly one. The amount used
    // is made to add up to 6 with the stock: a stock of 2 gives 4 used.
    void GiveFeatureStates(int fillStock, int earnStock) {
        auto* service = ExtraFeatureService::Instance();
        service->ExtraFeatureStateList.clear();
        for (auto [id, stock] : {std::pair{"fillBankSegment", fillStock}, std::pair{"earnBankSegmentSc", earnStock}}) {
            auto state = std::make_shared<DV::Model::ExtraFeatureState>();
            state->id = id;
            state->stock = stock;
            state->dailyAmountUsed = 6 - stock;
            service->ExtraFeatureStateList.push_back(state);
        }
    }
    bool FillButtonShown() const { return Content()->holderFillBank->GetGameObject()->ActiveSelf(); }
    // The shown owned module's segment view has finished (and with it the offer's check).
    bool Settled() {
        // If the shown module is not an owned one the cast gives null; the wait then runs out and
        // returns false, and nothing is dereferenced.
        auto* module = dynamic_cast<UIModule_BankOwned*>(Content()->ShownModule());
        return player.RunUntil([&] { return module && module->segmentsViewController->RunningRoutines() == 0; }, 3.0, "the view", kFrame);
    }
    SegmentsViewController* Segments(UIModule_BankOwned* module) const { return module->segmentsViewController.Get(); }
    static float X(Engine::GameObject* marker) {
        return Engine::RectTransform::Of(marker)->GetAnchoredPosition().x;
    }
    // Turns a marker's position back into a share of the bar. With the pivots at 10 and 110, a
    // marker at 60 gives (60 - 10) / (110 - 10) = 0.5, so the tests do not depend on the bar's
    // size in the content.
    static float Share(SegmentsViewController* view, Engine::GameObject* marker) {
        const float a = Engine::RectTransform::Of(view->m_PivotA->GetGameObject())->GetAnchoredPosition().x;
        const float b = Engine::RectTransform::Of(view->m_PivotB->GetGameObject())->GetAnchoredPosition().x;
        return (X(marker) - a) / (b - a);
    }
};

TEST_F(BankPopupTest, ABrokenSegmentShowsTheDamagedModuleWithTheFlameAndNoOffer) {
    ASSERT_EQ(1, BankState().SegmentsBroken);  // the fixture's bank, level 3, reports itself operational
    ASSERT_EQ(OperationalStatus::Operational, BankState().OperationalStatus);
    // Both features are in stock, so a lack of stock cannot be what hides the offer.
    GiveFeatureStates(3, 3);
    ASSERT_TRUE(OpenOn(3));
    auto* content = Content();
    ASSERT_EQ(content->destroyedModule.Get(), content->ShownModule());
    EXPECT_TRUE(content->holderRepair->ActiveSelf());
    EXPECT_FALSE(content->holderOperational->ActiveSelf());
    auto* module = content->destroyedModule.Get();
    EXPECT_EQ("Popup_Title_Bank_Destroyed", module->txt_Header->GetText());
    EXPECT_EQ(CurrencyFormatter::Formatter(FormulaService::GetBankRepairCostAtLevel(&Config(), 3)), module->txt_RepairCost->GetText());
    EXPECT_FALSE(module->btnRepair->IsBntEnable()) << "the token is not on the bank";
    auto* view = Segments(module);
    const int segments = FormulaService::GetBankSegmentsAtLevel(&Config(), 3);
    // The marker and the colours are read only after the view's routines have ended; before that
    // they may still be on their way.
    ASSERT_TRUE(player.RunUntil([&] { return view->RunningRoutines() == 0; }, 3.0, "the segment view", kFrame));
    EXPECT_TRUE(view->m_ImgIconFlame->ActiveSelf());
    // One broken segment out of, say, 4 puts the flame at 0.75, measured from the start of the
    // bar.
    EXPECT_NEAR(1.0f - 1.0f / segments, Share(view, view->m_ImgIconFlame.Get()), 1e-4);
    EXPECT_EQ(view->m_Color_SegmentsBroken, view->m_TxtMaxCap->GetColor());
    EXPECT_EQ(Abbr(FormulaService::GetBankAmountCapAtLevel(&Config(), 3)), view->m_TxtMaxCap->GetText());
    // The view lays out one pooled segment for each segment of the level.
    EXPECT_EQ(static_cast<size_t>(segments), view->m_PoolSegments.size());
    EXPECT_FALSE(FillButtonShown());

    // On the bank's tile with the wallet covering the price, the repair is offered.
    ASSERT_TRUE(CloseIt());
    ASSERT_TRUE(OpenOn(kBankTile));
    EXPECT_TRUE(content->destroyedModule->btnRepair->IsBntEnable());
}

TEST_F(BankPopupTest, AWorkingBankOffersItsUpgradeWithTheNextLevelsFigures) {
    Repaired();
    // More than enough for the price, so the wallet cannot be what disables the upgrade.
    State().CurrencyState->SoftCurrency = 1000000;
    ASSERT_TRUE(OpenOn(kBankTile));
    auto* content = Content();
    auto* module = content->operationalModule.Get();
    ASSERT_EQ(module, content->ShownModule());
    const auto* config = &Config();
    EXPECT_EQ("Popup_Title_Bank", module->txt_Header->GetText());
    EXPECT_EQ("TileDesc_BUSINESS_OWNED", module->txt_Info->GetText());
    EXPECT_EQ("Txt_Lvl 03", module->txt_InfoLvl->GetText());
    EXPECT_EQ("Txt_Lvl 04", module->txt_NextLevel->GetText());
    // The module shows the current income as it is but the next level's as a difference, so both
    // levels are needed.
    const int gen = FormulaService::GetBankIncomeGenerationAtLevel(config, 3), next = FormulaService::GetBankIncomeGenerationAtLevel(config, 4);
    EXPECT_EQ(Abbr(gen), module->txt_CurrIncomeOnLand->GetText());
    EXPECT_EQ(Abbr(gen) + "/" + std::to_string(FormulaService::GetIncomeTimerAtLevel(config, 3)) + " min", module->txt_CurrEarnOverTime->GetText());
    EXPECT_EQ("+ " + Abbr(next - gen), module->txt_NextIncomeOnLand->GetText());
    // The cap follows the same pattern: only the gain from level 3 to level 4 is shown.
    EXPECT_EQ("+ " + Abbr(FormulaService::GetBankAmountCapAtLevel(config, 4) - FormulaService::GetBankAmountCapAtLevel(config, 3)),
              module->txt_NextDeltaCap->GetText());
    EXPECT_EQ(CurrencyFormatter::Formatter(FormulaService::GetBankUpgradeCostAtLevel(config, 3)), module->txt_UpgradeCost->GetText());
    EXPECT_TRUE(module->btnUpgrade->IsBntEnable());
    EXPECT_TRUE(module->btnGuardians->IsBntEnable());
    EXPECT_EQ("Btn_Manage", module->txt_Guardians->GetText());
    auto* view = Segments(module);
    ASSERT_TRUE(player.RunUntil([&] { return view->RunningRoutines() == 0; }, 3.0, "the segment view", kFrame));
    EXPECT_TRUE(view->m_Img_Operational->ActiveSelf());
    // The bank has 2 full segments, so with 4 in all the marker would stand at 0.5.
    EXPECT_NEAR(2.0f / FormulaService::GetBankSegmentsAtLevel(config, 3), Share(view, view->m_Img_Operational.Get()), 1e-4);
    EXPECT_FALSE(view->m_ImgIconFlame->ActiveSelf());
    EXPECT_EQ(view->m_Color_SegmentsRepaired, view->m_TxtMaxCap->GetColor());
    EXPECT_EQ(Abbr(FormulaService::GetBankIncomeCap(&BankState(), config)), view->m_TxtCurrentCap->GetText());
    EXPECT_FLOAT_EQ(2.0f, view->m_ProgressBarSegmentFill->progress());

    // Tapping the open bank only bumps it: the figures stay as they were.
    BankState().SegmentsFull = 0;
    // The state now says 0 full segments, so a refresh would empty the bar. Thirty frames, half a
    // second, leave time for one to show, and the bar still reads 2.
    TileInfoController::Instance()->OnColliderHit.Invoke(BoardTestSupport::TapBoxOf(PresenterController::Instance()->GetTile(kBankTile)));
    player.StepFrames(30, kFrame);
    EXPECT_FLOAT_EQ(2.0f, view->m_ProgressBarSegmentFill->progress());

    // A pressed upgrade disables itself and closes the pop-up.
    BankState().SegmentsFull = 2;
    module->btnUpgrade->button->onClick.Invoke();
    // Read before any frame is stepped: the button is already off, so a second press during the
    // closing finds it disabled.
    EXPECT_FALSE(module->btnUpgrade->IsBntEnable());
    EXPECT_TRUE(player.RunUntil([&] { return !Frame()->isOpened; }, 3.0, "the close", kFrame));
}

TEST_F(BankPopupTest, MaximumLevelAndOtherOwnersShowTheirOwnModules) {
    Repaired();
    // Taken from the config, so the case holds however many levels the data defines.
    BankState().Level = Config().MaxLevel();
    ASSERT_TRUE(OpenOn(kBankTile));
    auto* content = Content();
    ASSERT_EQ(content->operationalMaxModule.Get(), content->ShownModule());
    EXPECT_EQ("Tx_Max", content->operationalMaxModule->txt_MaxLevelTop->GetText());
    EXPECT_EQ("Popup_Tx_MaxLevel", content->operationalMaxModule->txt_MaxLevelContextBot->GetText());
    ASSERT_TRUE(CloseIt());

    BankState().Level = Config().MaxLevel() + 2;  // above the maximum counts as the maximum
    // Damage is weighed before level here too, but a bank at its maximum gets its own version of
    // the damaged module.
    BankState().SegmentsBroken = 1;
    ASSERT_TRUE(OpenOn(kBankTile));
    EXPECT_EQ(content->destroyedMaxModule.Get(), content->ShownModule());
    ASSERT_TRUE(CloseIt());

    BankState().Level = 1;
    BankState().SegmentsBroken = 0;
    // An owner other than the player leads to the battle module. The last fight is set one turn
    // back, because a fight in the current turn would disable the button.
    BankState().OwnedStatus = OwnedStatus::NPC;
    BankState().LastCombatTurn = State().CurrentTurn - 1;
    ASSERT_TRUE(OpenOn(kBankTile));
    ASSERT_EQ(content->notOwnedModule.Get(), content->ShownModule());
    EXPECT_TRUE(content->holderNotOwned->ActiveSelf());
    EXPECT_EQ("TileDesc_BANK", content->notOwnedModule->txt_Info->GetText());
    EXPECT_TRUE(content->notOwnedModule->btnBattle->IsBntEnable());
    EXPECT_FALSE(FillButtonShown());
    ASSERT_TRUE(CloseIt());
    BankState().LastCombatTurn = State().CurrentTurn;  // fought this turn already
    ASSERT_TRUE(OpenOn(kBankTile));
    EXPECT_FALSE(content->notOwnedModule->btnBattle->IsBntEnable());
    ASSERT_TRUE(CloseIt());
    EXPECT_FALSE(content->m_CurrBankState) << "the shown bank is dropped at the close";
}

TEST_F(BankPopupTest, APayingLandingShowsThePayoutThenCountsDownToWhatTheBankHolds) {
    Repaired();
    auto* content = Content();
    // The landing's 50 equals the 50 that came from passes, so nothing is left for the landing
    // itself. In the next call 1250 exceeds 50, and the payout is kept for the next opening.
    content->HandleLandAtBank(DV::Model::LandInfo{kBankTile, 50, 0, DV::Model::TileType::Bank}, 50);  // passes only: no payout
    EXPECT_FALSE(content->delayClaimSegment);
    content->HandleLandAtBank(DV::Model::LandInfo{kBankTile, 1250, 0, DV::Model::TileType::Bank}, 50);
    ASSERT_TRUE(content->delayClaimSegment);
    // The payout flag waits on the content while the pop-up is closed and moves to the segment
    // view at the opening.
    ASSERT_TRUE(OpenOn(kBankTile));
    auto* view = Segments(content->operationalModule.Get());
    // What the bank holds in the state now. The payout is displayed on top of it, and the count
    // then comes down to this amount.
    const int p = FormulaService::GetBankIncomeCap(&BankState(), &Config());
    const int s = FormulaService::GetBankSegmentsAtLevel(&Config(), 3);
    EXPECT_FALSE(content->delayClaimSegment) << "handed to the view";
    player.StepFrames(2, kFrame);
    // The full 1250 is added, not only the part above the 50 from passes.
    EXPECT_EQ(Abbr(p + 1250), view->m_TxtCurrentCap->GetText());
    // The state still has 2 full segments; the third belongs to the payout and is there for
    // display only.
    EXPECT_FLOAT_EQ(3.0f, view->m_ProgressBarSegmentFill->progress()) << "one segment fuller";
    EXPECT_NEAR(3.0f / s, Share(view, view->m_Img_Operational.Get()), 1e-4);
    // 1.2 seconds after the show the bar drops back; the count starts at the payout and reaches P within a second.
    player.StepFrames(static_cast<int>(1.1 / kFrame), kFrame);
    // About 68 frames, or 1.13 seconds, have been stepped since the opening, so the bar must not
    // have dropped yet.
    EXPECT_FLOAT_EQ(3.0f, view->m_ProgressBarSegmentFill->progress());
    // The view clears its flag when the bar drops back, which makes it the signal for the second
    // phase.
    ASSERT_TRUE(player.RunUntil([&] { return !view->delayClaimSegment; }, 1.0, "the payout", kFrame));
    EXPECT_FLOAT_EQ(2.0f, view->m_ProgressBarSegmentFill->progress());
    EXPECT_NEAR(2.0f / s, Share(view, view->m_Img_Operational.Get()), 1e-4);
    std::vector<std::string> shown;
    // The condition runs on every check and also records each new text, skipping repeats. It is
    // met only when the routines are over and the text shows the final amount.
    ASSERT_TRUE(player.RunUntil([&] {
        if (shown.empty() || shown.back() != view->m_TxtCurrentCap->GetText()) shown.push_back(view->m_TxtCurrentCap->GetText());
        return view->RunningRoutines() == 0 && view->m_TxtCurrentCap->GetText() == Abbr(p);
    }, 1.2, "the count", kFrame));
    // A jump would leave no more than the starting and the final text, so more than three
    // different texts prove values in between.
    EXPECT_GT(shown.size(), 3u) << "counted, not jumped";
}

TEST_F(BankPopupTest, WithoutSegmentsBothMarkersHideAndTheBarsStayEmpty) {
    Repaired();
    auto& config = Config();
    const auto kept = config.SegmentsAmount;
    // Every entry becomes 0 but the list keeps its length, so looking up a level still finds an
    // entry.
    config.SegmentsAmount = std::vector<int32_t>(kept->size(), 0);
    // All 400 count as a landing payout, so the path that moves the marker one segment further is
    // also taken with nothing to divide by.
    Content()->HandleLandAtBank(DV::Model::LandInfo{kBankTile, 400, 0, DV::Model::TileType::Bank}, 0);
    ASSERT_TRUE(OpenOn(kBankTile));
    auto* view = Segments(Content()->operationalModule.Get());
    ASSERT_TRUE(player.RunUntil([&] { return view->RunningRoutines() == 0; }, 3.0, "the segment view", kFrame));
    EXPECT_FALSE(view->m_Img_Operational->ActiveSelf());
    EXPECT_FALSE(view->m_ImgIconFlame->ActiveSelf());
    EXPECT_FLOAT_EQ(0.0f, view->m_ProgressBarSegmentFill->progress());
    EXPECT_FLOAT_EQ(0.0f, view->m_ProgressBarSegmentFill->total());
    EXPECT_FLOAT_EQ(0.0f, view->m_ProgressBarSegmentDestroyed->progress());
    // Nothing is laid out in the bar for a level with no segments.
    EXPECT_TRUE(view->m_PoolSegments.empty());
    // The config belongs to the service, so the copy made above goes back once the checks are
    // done.
    config.SegmentsAmount = kept;
}

TEST_F(BankPopupTest, TheOfferFillsFromAwayAndEarnsOnTheBankWhenItCanBeTaken) {
    Repaired();
    GiveFeatureStates(3, 2);
    const int s = FormulaService::GetBankSegmentsAtLevel(&Config(), 3);
    // Two empty segments are the fewest the fill offer accepts; the next step leaves one and must
    // lose the button.
    BankState().SegmentsFull = s - 2;  // two empty segments
    // Opened before the first tap, so the lines the offer's check writes during the opening are
    // caught.
    Engine::ScopedLogCapture log;
    ASSERT_TRUE(OpenOn(3));
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(FillButtonShown());
    EXPECT_TRUE(log.Sink().Contains("Calling AT ANY TILE VALIDATION (FILL)"));
    EXPECT_TRUE(Content()->holderFillBank->IsBntEnable()) << "a rewarded video is ready";
    EXPECT_EQ("fillBankSegment", *Content()->cachedExtraFeatureConfig->ID);
    EXPECT_EQ("Dices_Free", Content()->holderFillBank->txtAmount->GetText());
    ASSERT_TRUE(CloseIt());

    BankState().SegmentsFull = s - 1;  // one empty segment: no fill offer
    ASSERT_TRUE(OpenOn(3));
    // The capture keeps everything since its start, so each wait looks for a text that no earlier
    // opening has written. Waiting for it proves that the check has run and that the button is not
    // merely late.
    ASSERT_TRUE(player.RunUntil([&] { return log.Sink().Contains("NOT ENOUGHT EMPTY SEGMENTS"); }, 3.0, "the check", kFrame));
    EXPECT_FALSE(FillButtonShown());
    ASSERT_TRUE(CloseIt());

    BankState().SegmentsFull = 0;  // on the bank with nothing to earn
    ASSERT_TRUE(OpenOn(kBankTile));
    ASSERT_TRUE(player.RunUntil([&] { return log.Sink().Contains("NOT ENOUGHT FULL SEGMENTS"); }, 3.0, "the check", kFrame));
    EXPECT_FALSE(FillButtonShown());
    // The feature is chosen by where the player stands, and its config is kept even when the offer
    // is refused.
    EXPECT_EQ("earnBankSegmentSc", *Content()->cachedExtraFeatureConfig->ID);
    ASSERT_TRUE(CloseIt());

    BankState().SegmentsFull = 2;
    ASSERT_TRUE(OpenOn(kBankTile));
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(FillButtonShown());
    // Tab 1 (the guardians) hides the offer, tab 0 brings it back.
    auto* tabs = Content()->operationalModule->tabsController.Get();
    // No frame passes between the click and the check, so switching tabs acts on the button at
    // once.
    tabs->tabs[1]->btnTab->onClick.Invoke();
    EXPECT_FALSE(FillButtonShown());
    tabs->tabs[0]->btnTab->onClick.Invoke();
    EXPECT_TRUE(FillButtonShown());
}

TEST_F(BankPopupTest, GuardianPagesAreReusedAndNeverAddedTwice) {
    Repaired();
    auto* preview = Content()->operationalModule->guardiansPreviewComp.Get();
    // Puts a given number of guardians into the live bank, named capo_0 upwards, so the last of 9
    // is capo_8.
    auto guardians = [&](int count) {
        auto list = std::vector<std::shared_ptr<DV::Model::DefenseData>>();
        for (int i = 0; i < count; ++i) {
            auto g = std::make_shared<DV::Model::DefenseData>();
            g->CapoId = "capo_" + std::to_string(i);
            list.push_back(g);
        }
        BankState().Guardians = list;
    };
    // Lists the capo each slot of a page shows, so a portrait left behind on a reused page would
    // appear in the comparison.
    auto slots = [](PageIconsComp* page) {
        std::vector<std::string> shown;
        for (auto& slot : page->slots) shown.push_back(dynamic_cast<GuardianPortraitSlot*>(slot.Get())->shownCapo);
        return shown;
    };
    // The first call finds the pop-up closed and skips the closing. The five extra frames let the
    // pages settle before they are counted.
    auto reopen = [&] {
        if (Frame()->isOpened) {
            EXPECT_TRUE(CloseIt());
        }
        EXPECT_TRUE(OpenOn(kBankTile));
        player.StepFrames(5, kFrame);
    };
    guardians(0);
    reopen();
    ASSERT_EQ(1u, preview->pagesEnable.size());
    EXPECT_EQ((std::vector<std::string>{"", "", "", ""}), slots(preview->pagesEnable[0].Get())) << "one page of empty backgrounds";
    EXPECT_EQ(1, preview->scroller->PageCount());
    reopen();  // one page in use is refilled, not added to the pager again
    EXPECT_EQ(1, preview->scroller->PageCount());
    // Four slots a page turn 9 guardians into 4 + 4 + 1, three pages with only capo_8 on the last.
    guardians(9);
    reopen();
    ASSERT_EQ(3u, preview->pagesEnable.size());
    EXPECT_EQ(3, preview->scroller->PageCount());
    EXPECT_EQ((std::vector<std::string>{"capo_8", "", "", ""}), slots(preview->pagesEnable[2].Get()));
    // Two guardians fit on one page, so the other two must leave both the list in use and the
    // pager.
    guardians(2);
    reopen();
    EXPECT_EQ(1u, preview->pagesEnable.size());
    EXPECT_EQ(1, preview->scroller->PageCount());
    EXPECT_EQ((std::vector<std::string>{"capo_0", "capo_1", "", ""}), slots(preview->pagesEnable[0].Get()));
    guardians(9);
    reopen();
    // After going from 1 page to 3, back to 1 and to 3 again, three pages in all have been
    // created; making new ones at each opening would give more.
    EXPECT_EQ(3u, preview->pagesCreated.size()) << "the pages made before are reused";
    EXPECT_EQ(3, preview->scroller->PageCount());
}

}  // namespace
