// The bank pop-up's flows over the whole client stack (core API, facade, extra features, real HTTPS on
// loopback) against the stand-in server's play mode, on the manual clock: the upgrade from the pop-up
// (the clip first, the mesh after the answer) and the segment repair; one segment filled from another
// tile and one segment's soft currency taken on the bank, both paid by the rewarded-video stand-in;
// the full bank's refusal with its dialog.

#include <filesystem>
#include <fstream>

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/TestRewardedAds.h"
#include "src/board/bankpopup/BankPopupContent.h"
#include "src/board/bankpopup/WorldPopupBank.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/BuildingRequestScreens.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "tests/board/support/BoardLoopback.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/core/facade/CoreAPITestSupport.h"
#include "tests/core/facade/FacadeFakes.h"
#include "tests/core/support/LoopbackSupport.h"
#include "tools/devserver/Server.h"

using namespace DV::ServerCom;
using namespace DV::ViewController;
using DV::ServerMediation::ClientAPIService;
using DV::ServerMediation::ConfigMediationService;
using DV::ServerMediation::ExtraFeatureController;
using DV::ServerMediation::ExtraFeatureService;
using DV::ServerMediation::FormulaService;
using DV::ServerMediation::GameStateService;

namespace {

// Sends the pop-up's commands through the real client services and checks them from three sides:
// the client's game state, the pop-up's widgets and the requests the server recorded. Each test
// begins with Start, which seeds the server's player, connects, loads configs, game state and
// extra features, builds the board and brings up the pop-ups. A test then usually taps the bank,
// invokes a button's click event and steps frames until the answer has arrived. The services hold
// pointers to the fixture's fakes, so TearDown takes them back before the fixture is destroyed.
constexpr double kFrame = 1.0 / 64.0;
// Lines() cuts this prefix off the recorded paths, which keeps the expected requests short.
constexpr const char* kBase = "/dunvarro/v1/";
// Starting the player on this tile means on the bank; the tests that need it elsewhere start on
// tile 3.
constexpr int kBankTile = 10;

// Reports the position held in the game state, so the tile given to Start decides whether the
// player counts as being on the bank. No test here raises the landing event.
struct Token : ITokenLandings {
    Engine::Event<> landed;
    Engine::Event<>& OnLand() override { return landed; }
    int TokenPlayerTileIndex() const override { return BoardStateSource::PlayerAtTile(); }
};

// Counts the refusals in place of showing a dialog, so a test can wait for the first one.
struct BankFullDialog : DV::ServerMediation::IBankFullDialog {
    int shown = 0;
    void ShowBankFull() override { ++shown; }
};

class BankPopupEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    // The server's player stands on `playerAtTile` with its bank as `bank` says.
    void Start(int playerAtTile, const std::function<void(boost::json::object&)>& bank = {}) {
        // The bank object is handed over by reference, so a test's edits go straight into the
        // player the server starts with. With no function given the seeded bank stays as it is:
        // level 3 with one broken segment.
        DevServer::ServerOptions options = PlayerAt("bankpopup_e2e", playerAtTile, [&](boost::json::object& player) {
            if (bank) bank(player["bank"].as_object());
        });
        ASSERT_NO_FATAL_FAILURE(Connect(options));
        auto* facade = ServerComService::Instance();
        auto* configs = ConfigMediationService::Instance();
        ClientAPIService::SetAnalytics(&analytics);

        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        // The same flag serves every loading step and has to go back to false before each one, or
        // the next wait would end at once on the previous step's result. The callbacks write to
        // this local by reference, which works because each step is waited for before Start goes
        // on.
        bool ready = false;
        configs->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        facade->InitializeService(nullptr);
        ready = false;
        ClientAPIService::Instance()->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "no game state"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));
        ready = false;
        ExtraFeatureService::Instance()->InitializeService([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "the extra features"));
        // These setters keep addresses of fixture members; each has its counterpart with null in
        // TearDown.
        ExtraFeatureController::SetAds(&ads);
        ExtraFeatureService::SetBankFullDialog(&bankFull);
        ExtraFeatureService::SetGameReset(&reset);

        // The board comes after the configs and the game state have arrived, and the pop-ups come
        // after the board.
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(*player));
        RegisterBankPopupContent();
        std::string error;
        for (const char* catalogue : {"engine/catalogue.json", "ui/worldpopups/catalogue.json"}) {
            ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/" + catalogue, &error)) << error;
        }
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        ASSERT_TRUE(Engine::Object::Instantiate(Engine::Catalogue::Template("ui/worldpopups/WorldPopUps", &error))) << error;
        popups = BoardPopUpsController::Instance();
        // The landing source and the tap event are both in place before CustomStart runs.
        popups->SetTokenLandings(&landings);
        popups->tapSource = &TileInfoController::Instance()->OnColliderHit;
        popups->CustomStart();
        // Only the bank's pop-up is closed here and other tile kinds are ignored. The controller
        // is looked up at the moment of the call, so the callback holds no pointer to this
        // fixture.
        BuildingRequestScreens::SetPopupCloser([](DV::Model::TileType kind) {
            if (kind == DV::Model::TileType::Bank) BoardPopUpsController::Instance()->popUpBank->CloseBoardPopUp();
        });
        player->StepFrames(2, kFrame);
        // Forgets the requests made while loading, so that Lines() holds only what the test itself
        // caused.
        server->ClearRequests();
    }
    void TearDown() override {
        BuildingRequestScreens::SetPopupCloser(nullptr);
        ExtraFeatureController::SetAds(nullptr);
        ExtraFeatureService::SetBankFullDialog(nullptr);
        ExtraFeatureService::SetGameReset(nullptr);
        ClientAPIService::SetAnalytics(nullptr);
        // Start can stop at a failed assertion before the pop-ups exist, hence the check before
        // the controller is used.
        if (BoardPopUpsController::IsAlive()) BoardPopUpsController::Instance()->Clean();
        Disconnect();
    }

    // Steps frames until the condition holds, for at most 10 seconds of the manual clock. A frame
    // of 1/64 second is exact in binary, so 640 of them add up to 10 without rounding error.
    bool Run(const std::function<bool()>& condition, const char* what) { return player->RunUntil(condition, 10.0, what, kFrame); }
    // Gives each recorded request as method and short path, in order: PUT on
    // /dunvarro/v1/player/upgrade-bank becomes "PUT player/upgrade-bank". The search from position
    // 0 is a starts-with test, and a path without the prefix is kept whole.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& request : server->Requests()) {
            std::string path = request.path.rfind(kBase, 0) == 0 ? request.path.substr(std::string(kBase).size()) : request.path;
            lines.push_back(request.method + " " + path);
        }
        return lines;
    }
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    // Goes from the current board's id to its board config and from there to the bank config. The
    // returned pointer owns nothing and relies on the service still holding the config.
    static const DV::Model::BankConfig* Config() {
        auto board = ConfigMediationService::Instance()->GetBoardConfig(*State().CurrentBoardID);
        return ConfigMediationService::Instance()->GetBankConfig(*board->BankConfigID).get();
    }
    WorldPopUp* Frame() const { return popups->popUpBank.Get(); }
    WorldPopupBank* Content() const { return Frame()->GetGameObject()->GetComponent<WorldPopupBank>(); }
    // Raises the same event a tap on the bank's collider would, then waits until the show
    // animation is over as well, so that a test never presses a button in a pop-up that is still
    // opening.
    bool OpenBank() {
        TileInfoController::Instance()->OnColliderHit.Invoke(BoardTestSupport::TapBoxOf(PresenterController::Instance()->GetTile(kBankTile)));
        return Run([&] { return Frame()->isOpened && !Frame()->IsPlayShow(); }, "the bank pop-up");
    }
    bool OfferShown() const { return Content()->holderFillBank->GetGameObject()->ActiveSelf(); }
    static bool Protected() { return ButtonProtectorController::Instance()->isProtecting(); }

    // Declared before the analytics fake, which is built from it; members are initialised in the
    // order of their declaration.
    FacadeTest::Journal journal;
    FacadeTest::FakeAnalytics analytics{journal};
    TestSupport::TestRewardedAds ads;
    BankFullDialog bankFull;
    Token landings;
    BoardPopUpsController* popups = nullptr;
};

TEST_F(BankPopupEndToEnd, TheUpgradeFromThePopUpPlaysFirstAndShowsTheMeshAfterTheAnswerThenTheSegmentIsRepaired) {
    // Without this edit the seeded broken segment would bring up the damaged module, which is not
    // the one with the upgrade button used here.
    ASSERT_NO_FATAL_FAILURE(Start(kBankTile, [](boost::json::object& bank) { bank["brokenSegments"] = 0; }));
    Bank* view = BankController::Instance()->m_Bank.Get();
    ASSERT_TRUE(view);
    ASSERT_TRUE(OpenBank());
    auto* module = Content()->operationalModule.Get();
    ASSERT_EQ(module, Content()->ShownModule());
    ASSERT_TRUE(module->btnUpgrade->IsBntEnable());
    module->btnUpgrade->button->onClick.Invoke();
    // No frame has been stepped since the click, so these checks see its immediate effect: the
    // pop-up is hiding, input is blocked and the level 3 mesh still stands.
    EXPECT_TRUE(Frame()->IsPlayHide()) << "the pop-up closes at once";
    EXPECT_TRUE(Protected());
    EXPECT_EQ("art/mesh/bank_l03", BoardTestSupport::ShownMesh(view));  // the clip plays first, the mesh waits
    ASSERT_TRUE(Run([&] { return BoardTestSupport::ShownMesh(view) == "art/mesh/bank_l04"; }, "the upgrade"));
    EXPECT_FALSE(Protected());
    EXPECT_EQ((std::vector<std::string>{"PUT player/upgrade-bank"}), Lines());
    EXPECT_EQ(4, State().BankState->Level);
}

TEST_F(BankPopupEndToEnd, TheDamagedModuleRepairsTheBrokenSegment) {
    ASSERT_NO_FATAL_FAILURE(Start(kBankTile));
    ASSERT_EQ(1, State().BankState->SegmentsBroken);
    ASSERT_TRUE(OpenBank());
    auto* module = Content()->destroyedModule.Get();
    ASSERT_EQ(module, Content()->ShownModule());
    EXPECT_FALSE(OfferShown());
    int updates = 0;
    // Counting the updates lets the wait below end on the repair's own answer, and a count above 1
    // would fail it.
    BankController::Instance()->OnBankUpdated.Add([&] { ++updates; });
    module->btnRepair->button->onClick.Invoke();
    ASSERT_TRUE(Run([&] { return updates == 1; }, "the repair"));
    EXPECT_EQ((std::vector<std::string>{"PUT player/repair-segment"}), Lines());
    EXPECT_EQ(0, State().BankState->SegmentsBroken);
    EXPECT_FALSE(Protected());
    ASSERT_TRUE(Run([&] { return !Frame()->isOpened; }, "the close"));
    // The module is chosen on opening, so the pop-up has to close and be opened again before the
    // operational one can appear.
    ASSERT_TRUE(OpenBank());
    EXPECT_EQ(Content()->operationalModule.Get(), Content()->ShownModule());
}

TEST_F(BankPopupEndToEnd, AnAdFillsOneSegmentFromAnotherTile) {
    // Level 3 has 4 segments, so 1 full and none broken leaves 3 empty, above the 2 the fill offer
    // needs. Tile 3 is away from the bank, which selects the fill offer and not the earn offer.
    ASSERT_NO_FATAL_FAILURE(Start(3, [](boost::json::object& bank) {
        bank["brokenSegments"] = 0;
        bank["filledSegments"] = 1;
        bank["fillSegmentAt"] = "2099-01-01T00:00:00.0000000Z";  // no segment fills by itself meanwhile
    }));
    // The pointer is kept across the request and read again afterwards, so the answer has to
    // update this state object in place.
    const auto* fill = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(DV::Model::ExtraFeatureTypes::fillBankSegment);
    ASSERT_TRUE(fill);
    const int stock = fill->stock;
    ASSERT_GT(stock, 0);
    ASSERT_TRUE(OpenBank());
    ASSERT_TRUE(Run([&] { return OfferShown(); }, "the fill offer"));
    ASSERT_TRUE(Content()->holderFillBank->IsBntEnable());
    Content()->holderFillBank->button->onClick.Invoke();
    EXPECT_EQ(1, ads.shown) << "paid by the rewarded video";
    EXPECT_TRUE(Protected());
    // Waits for both the new state, 1 + 1 = 2 full segments, and the end of the input block, since
    // the checks below need the whole answer handled.
    ASSERT_TRUE(Run([&] { return State().BankState->SegmentsFull == 2 && !Protected(); }, "the fill"));
    EXPECT_EQ((std::vector<std::string>{"POST player/extra-feature/fill-bank-segment"}), Lines());
    EXPECT_NE(std::string::npos, server->Requests().back().body.find("\"extraFeatureId\":\"fillBankSegment\""));
    EXPECT_EQ(stock - 1, fill->stock);
    EXPECT_EQ(1, fill->dailyAmountUsed);
    auto* view = Content()->operationalModule->segmentsViewController.Get();
    EXPECT_FLOAT_EQ(2.0f, view->m_ProgressBarSegmentFill->progress()) << "the pop-up shows the answered bank";
    EXPECT_TRUE(Frame()->isOpened);
}

TEST_F(BankPopupEndToEnd, OnTheBankOneSegmentsSoftCurrencyIsTakenForItsPrice) {
    ASSERT_NO_FATAL_FAILURE(Start(kBankTile, [](boost::json::object& bank) { bank["brokenSegments"] = 0; }));
    const int before = State().CurrencyState->SoftCurrency;
    ASSERT_TRUE(OpenBank());
    // The earn offer needs at least one full segment, which the seeded bank brings along.
    ASSERT_TRUE(Run([&] { return OfferShown(); }, "the earn offer"));
    auto config = ConfigMediationService::Instance()->GetExtraFeatureConfig(DV::Model::ExtraFeatureTypes::earnBankSegmentSc);
    EXPECT_EQ(std::to_string(config->Price), Content()->holderFillBank->txtAmount->GetText()) << "a currency price";
    Content()->holderFillBank->button->onClick.Invoke();
    EXPECT_EQ(0, ads.shown) << "a currency-priced feature shows no video";
    // The wait ends when the balance moves, so it needs a price that differs from the income
    // gained; equal amounts would leave the balance unchanged and let it time out.
    ASSERT_TRUE(Run([&] { return !Protected() && State().CurrencyState->SoftCurrency != before; }, "the earn"));
    EXPECT_EQ((std::vector<std::string>{"POST player/extra-feature/earn-bank-segment-sc"}), Lines());
    // The balance loses the price and gains the income of a single segment at level 3.
    EXPECT_EQ(before - config->Price + FormulaService::GetBankIncomeGenerationAtLevel(Config(), 3), State().CurrencyState->SoftCurrency);
}

TEST_F(BankPopupEndToEnd, AFullBankIsRefusedWithTheBankFullDialogAndNoAnswer) {
    ASSERT_NO_FATAL_FAILURE(Start(3, [](boost::json::object& bank) {
        bank["brokenSegments"] = 0;
        bank["filledSegments"] = 4;  // every segment of level 3
    }));
    bool answered = false;
    // The command goes to the controller directly, because a bank with no empty segment shows no
    // fill button to press.
    BankController::Instance()->CommandFillBankSegment([&](auto) { answered = true; });
    ASSERT_TRUE(Run([&] { return bankFull.shown == 1; }, "the refusal"));
    EXPECT_FALSE(answered);
    // The request did go out, so the refusal is the server's answer and not an early check on the
    // client.
    EXPECT_EQ((std::vector<std::string>{"POST player/extra-feature/fill-bank-segment"}), Lines());
    EXPECT_TRUE(dialogs.shown.empty()) << "no fatal dialog";
    EXPECT_EQ(4, State().BankState->SegmentsFull);
    const auto* fill = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(DV::Model::ExtraFeatureTypes::fillBankSegment);
    EXPECT_EQ(0, fill->dailyAmountUsed) << "nothing was used";
}

}  // namespace
