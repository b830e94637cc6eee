// The world pop-ups over the built board from the authored content: a landing opens the tile's
// pop-up (also in the tutorial), a tap on another building closes, refills and shows again, a tap on
// the same one bumps, a tap on the ground and a HUD button close, the tutorial's lock holds, nothing
// opens in raid mode; the tile information texts and colours; the business and housing modules by
// state; the tap test with its threshold and the ray cast against the tap boxes.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/bankpopup/BankPopupContent.h"
#include "src/board/popups/PopupsContent.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/tapinfo/WorldPopUpTileInfo.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/core/rules/FormulaService.h"
#include "tests/board/support/BoardTestSupport.h"

using namespace DV::ViewController;
using DV::Model::OperationalStatus;
using DV::Model::OwnedStatus;

namespace {

// Frame counts in these tests convert to time with this step: 20 frames are a third of a second,
// and a wait of 5.0 seconds gives up after about 300 frames.
constexpr double kFrame = 1.0 / 60.0;

// A landing source driven by hand. The controller under test listens to its event and can ask it
// for the tile, so a test plays a landing with a single call to Land.
struct Token : ITokenLandings {
    Engine::Event<> landed;
    int tile = 0;
    Engine::Event<>& OnLand() override { return landed; }
    int TokenPlayerTileIndex() const override { return tile; }
    void Land(int at) {
        // The tile is stored before the event is raised, because a listener that calls
        // TokenPlayerTileIndex during the event must already get the new tile.
        tile = at;
        landed.Invoke();
    }
};

// Builds the whole board and puts the pop-up root over it, then joins the controller to two event
// sources: the token for landings and TileInfoController's OnColliderHit for taps. A test raises
// one of them and steps the clock until the pop-up has settled, since showing and closing take
// several frames.
class WorldPopUpTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    CoreTestSupport::QueuedConfigLoader loader;
    // The controller receives the address of this member, so it has to stay alive until TearDown
    // has cleaned the controller. Members are destroyed after TearDown, which keeps that order.
    Token token;
    BoardPopUpsController* popups = nullptr;

    void SetUp() override {
        // A fatal assertion inside a helper returns from that helper alone. The macro makes SetUp
        // stop as well, so later steps don't run on content or state that failed to load.
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
        RegisterBankPopupContent();
        std::string error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/engine/catalogue.json", &error)) << error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + "/content/ui/worldpopups/catalogue.json", &error)) << error;
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
        ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        auto* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        // From 30 up and 30 back the view falls at 45 degrees onto the world origin. The test with
        // real presses aims at the origin through this camera.
        camera->GetTransform()->SetPosition(glm::vec3(0.0f, 30.0f, -30.0f));
        camera->GetTransform()->LookAt(glm::vec3(0.0f));
        Engine::GameObject* root = Engine::Object::Instantiate(Engine::Catalogue::Template("ui/worldpopups/WorldPopUps", &error));
        ASSERT_TRUE(root) << error;
        // The singleton has to be the component on the root just instantiated. The comparison
        // below catches a controller that lives on some other object.
        popups = BoardPopUpsController::Instance();
        ASSERT_EQ(root, popups->GetGameObject());
        // Both sources are handed over before CustomStart, so they are in place when the
        // controller starts.
        popups->SetTokenLandings(&token);
        popups->tapSource = &TileInfoController::Instance()->OnColliderHit;
        popups->CustomStart();
        player.StepFrames(2, kFrame);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at a failed assertion, and then the controller may
        // not exist yet. The catalogue is static state and would carry over into the next test.
        if (BoardPopUpsController::IsAlive()) BoardPopUpsController::Instance()->Clean();
        Engine::Catalogue::Clear();
    }
    // This is the live game state and no copy: what a test writes here is what the pop-ups read
    // next. It needs a loaded state, since the pointer is dereferenced unchecked.
    static DV::Model::GameState& State() { return *BoardStateSource::Game(); }
    WorldPopUp* TileInfo() const { return popups->popUpTileInfo.Get(); }
    WorldPopUp* Business() const { return popups->popUpBusiness.Get(); }
    WorldPopUp* Housing() const { return popups->popUpHousing.Get(); }
    // While the show animation runs, an active pop-up counts neither as Shown nor as Closed.
    // Waiting on one of the two therefore waits for the end of the movement.
    bool Shown(WorldPopUp* popUp) { return popUp->isOpened && !popUp->IsPlayShow() && popUp->GetGameObject()->ActiveSelf(); }
    bool Closed(WorldPopUp* popUp) { return !popUp->isOpened && !popUp->GetGameObject()->ActiveSelf(); }
    bool Settle(WorldPopUp* popUp) { return player.RunUntil([&] { return Shown(popUp); }, 5.0, "the pop-up", kFrame); }
    // Raises the hit event directly with the tile's tap box, which skips the mouse, the hold time
    // and the ray cast. AShortPressOnATapBoxReportsItsTile covers that part.
    void Tap(int tile) { TileInfoController::Instance()->OnColliderHit.Invoke(BoardTestSupport::TapBoxOf(PresenterController::Instance()->GetTile(tile))); }
    // The first business tile whose state matches.
    int BusinessTile(const std::function<bool(const DV::Model::BusinessState&)>& match) {
        // The order of the state's list decides which match is first, not the lowest tile index.
        // Null entries are passed over.
        for (const auto& b : *State().BusinessesState) {
            if (b && match(*b)) return b->TileIndex;
        }
        // No tile has the index -1, so a caller can tell a missing match with ASSERT_GE(tile, 0).
        return -1;
    }
    template <class T>
    T* Content(WorldPopUp* popUp) { return popUp->GetGameObject()->GetComponent<T>(); }
};

TEST_F(WorldPopUpTest, PopUpsStartHiddenAndRegistered) {
    EXPECT_TRUE(Closed(TileInfo()));
    EXPECT_TRUE(Closed(Business()));
    EXPECT_EQ(4u, popups->popUpsInBoard.size());
    Engine::ScopedLogCapture log;
    // The second registration of the same pop-up is refused with a log line, and the list keeps
    // its four entries.
    popups->AddPopUpItem(TileInfo());
    EXPECT_TRUE(log.Sink().Contains("An element with name TileInfo already exists in the list"));
    EXPECT_EQ(4u, popups->popUpsInBoard.size());
}

// Follows a landing from the token's event to the filled texts, twice in a row, so that the second
// landing has to replace the first one's content, and then checks what closing resets.
TEST_F(WorldPopUpTest, ALandingOpensTheTileInformation) {
    State().InFTUE = true;  // landings open pop-ups in the tutorial too
    token.Land(0);          // the HQ
    ASSERT_TRUE(Settle(TileInfo()));
    auto* info = Content<WorldPopUpTileInfo>(TileInfo());
    EXPECT_EQ(0, info->currentIdx);
    EXPECT_EQ("TileTitle_HQ", info->txtHeader->GetText());
    EXPECT_EQ("TileDesc_HQ", info->txtInfoLabelTop->GetText());  // the paying tiles write on top
    EXPECT_EQ("", info->txtInfoLabelBot->GetText());
    EXPECT_EQ("3", info->txtRewardAmount->GetText());            // the board's HQ diamonds
    EXPECT_TRUE(info->objRewardContainer->ActiveSelf());
    EXPECT_FALSE(info->imgIconInfo->GetGameObject()->ActiveSelf());
    EXPECT_EQ(*Engine::ColorUtility::ParseHtmlString("#546BFF"), info->imgButtonBG->GetColor());
    EXPECT_EQ(TileInfo(), popups->LastPopUpOpened());

    // The pub shows its icon and its colours, the text underneath.
    token.Land(5);
    // The pop-up may still be standing with the HQ's content when this wait begins, so Shown alone
    // could be true too early. The index ties the wait to the new content.
    ASSERT_TRUE(player.RunUntil([&] { return info->currentIdx == 5 && Shown(TileInfo()); }, 5.0, "the pub information", kFrame));
    EXPECT_EQ("TileTitle_PUB", info->txtHeader->GetText());
    EXPECT_EQ("TileDesc_PUB", info->txtInfoLabelBot->GetText());
    EXPECT_FALSE(info->objRewardContainer->ActiveSelf());
    EXPECT_TRUE(info->imgIconInfo->GetGameObject()->ActiveSelf());
    EXPECT_EQ(*Engine::ColorUtility::ParseHtmlString("#C891FF"), info->imgButtonBG->GetColor());
    // The comparison goes by content: arguments built afresh for tile 5 match what is on display.
    EXPECT_TRUE(info->CompareData(BoardPopUpsController::TileInfoArgs(TileInfoType::Pub, true, 5, 0)));
    TileInfo()->CloseBoardPopUp();
    ASSERT_TRUE(player.RunUntil([&] { return Closed(TileInfo()); }, 5.0, "the close", kFrame));
    // Closing gives up the tile, so the index no longer names the pub.
    EXPECT_EQ(-1, info->currentIdx);
}

TEST_F(WorldPopUpTest, TapsRefillBumpAndClose) {
    const int first = BusinessTile([](const auto& b) { return b.TileIndex < 28; });
    // Excluding the first tile guarantees that the later tap asks for different content. The same
    // tile again would give a bump.
    const int second = BusinessTile([&](const auto& b) { return b.TileIndex < 28 && b.TileIndex != first; });
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    token.Land(0);
    ASSERT_TRUE(Settle(TileInfo()));
    Tap(first);  // the tile information starts closing, the business shows
    ASSERT_TRUE(Settle(Business()));
    // The two pop-ups overlap for a while, one closing as the other shows, so the close gets a
    // wait of its own.
    ASSERT_TRUE(player.RunUntil([&] { return Closed(TileInfo()); }, 5.0, "the tile information's close", kFrame));
    auto* business = Content<WorldPopupBusiness>(Business());
    EXPECT_EQ(State().GetBusinessStateAtTileIndex(first)->UID.value_or(""), business->currentUID);
    // The close of the tile information neither clears this record nor sets it back.
    EXPECT_EQ(Business(), popups->LastPopUpOpened());

    {
        Engine::ScopedLogCapture log;
        Tap(first);  // the same business: bumped, not refilled
        // Five frames, about 83 ms, give a wrongly started close the time to write its log line
        // before its absence is checked.
        player.StepFrames(5, kFrame);
        EXPECT_TRUE(log.Sink().Contains("WPP -> BumpPopUp"));
        EXPECT_FALSE(log.Sink().Contains("WPP -> CloseBoardPopUp"));
        EXPECT_TRUE(Shown(Business()));
    }
    // Each entry takes the UID at the moment of its event, so the list shows the order of events
    // and of the data. The expected "closed " has nothing after it because the UID is already
    // cleared by then, and "opening " carries the new UID because the refill comes before that
    // event.
    std::vector<std::string> order;
    Business()->OnClosePopUp.Add([&] { order.push_back("closed " + business->currentUID); });
    Business()->OnOpeningPopUp.Add([&] { order.push_back("opening " + business->currentUID); });
    Tap(second);  // another business: closed, refilled and shown again
    // The pop-up is still up from the first business, so the wait also asks for both events before
    // it accepts Shown.
    ASSERT_TRUE(player.RunUntil([&] { return order.size() == 2 && Shown(Business()); }, 5.0, "the refill", kFrame));
    EXPECT_EQ((std::vector<std::string>{"closed ", "opening " + State().GetBusinessStateAtTileIndex(second)->UID.value_or("")}), order);
    EXPECT_EQ(State().GetBusinessStateAtTileIndex(second)->UID.value_or(""), business->currentUID);
    // anchored over the new building at its authored icon pivot
    auto* view = dynamic_cast<DV::ViewController::Business*>(PresenterController::Instance()->GetBuilding(second));
    // The cast gives null for a building of another type, so it is checked together with the pivot
    // before either is used.
    ASSERT_TRUE(view && view->iconPivot);
    EXPECT_EQ(view->iconPivot, Business()->worldUI->worldTarget.Get());

    // a tap on the ground closes it
    auto* taps = TileInfoController::Instance();
    const glm::vec2 sky(10.0f, 10.0f);
    // Press and release are queued in separate frames, so the input sees a button going down and
    // then up. The hold lasts about one frame, which is short enough for a tap.
    Engine::Input::QueueMouseButton(0, true, sky);
    player.Step(kFrame);
    Engine::Input::QueueMouseButton(0, false, sky);
    player.Step(kFrame);
    EXPECT_TRUE(taps->CanClickOnTile());
    ASSERT_TRUE(player.RunUntil([&] { return Closed(Business()); }, 5.0, "the ground tap's close", kFrame));
}

TEST_F(WorldPopUpTest, HudButtonsCloseUnlessTheTutorialLocksThePopUp) {
    token.Land(0);
    ASSERT_TRUE(Settle(TileInfo()));
    // The lock belongs to the pop-up itself. It has to hold against both ways of closing tried
    // below, the HUD's message and the direct call to CloseLastPop.
    TileInfo()->CanBeClosed(false);
    {
        Engine::ScopedLogCapture log;
        Notifier hud;
        hud.Notify("DicePressed");
        popups->CloseLastPop();
        // Nothing is expected to happen, so there is no condition to wait for. A fixed third of a
        // second gives a close the chance to start.
        player.StepFrames(20, kFrame);
        EXPECT_TRUE(log.Sink().Contains("LOCK CLOSE BY SUBSTEP: FTUE"));
        EXPECT_TRUE(Shown(TileInfo()));
    }
    TileInfo()->CanBeClosed(true);
    // This notifier is created on the spot and not connected to the pop-ups, so its message
    // reaches them without any wiring to this one object.
    Notifier hud;
    hud.Notify("CardsPressed");
    ASSERT_TRUE(player.RunUntil([&] { return Closed(TileInfo()); }, 5.0, "the close", kFrame));
}

TEST_F(WorldPopUpTest, TheTutorialAndRaidModeOpenNothing) {
    const int tile = BusinessTile([](const auto& b) { return b.TileIndex < 28; });
    // The tutorial blocks taps but not landings, which is why only a tap is tried here.
    // ALandingOpensTheTileInformation shows the other half.
    State().InFTUE = true;
    Tap(tile);
    player.StepFrames(20, kFrame);
    EXPECT_TRUE(Closed(Business()));
    // Each flag is lowered before the next case, so that one condition at a time has to do the
    // blocking.
    State().InFTUE = false;
    State().InRaidMode = true;
    // The tap would open the business and the landing the tile information, so both pop-ups are
    // checked afterwards.
    Tap(tile);
    token.Land(0);
    player.StepFrames(20, kFrame);
    EXPECT_TRUE(Closed(Business()));
    EXPECT_TRUE(Closed(TileInfo()));
    State().InRaidMode = false;
    // an unrevealed building opens nothing either
    PresenterController::Instance()->GetBuilding(tile)->isRevealed = false;
    Tap(tile);
    player.StepFrames(20, kFrame);
    EXPECT_TRUE(Closed(Business()));
}

// Fills the content directly through InjectData, without opening the pop-up. The choice of module
// and the button can then be read straight after the call, with no frames to step.
TEST_F(WorldPopUpTest, BusinessModulesFollowTheStateAndTheToken) {
    auto* business = Content<WorldPopupBusiness>(Business());
    const int owned = BusinessTile([](const auto& b) { return b.OwnedStatus == OwnedStatus::Owned && b.OperationalStatus == OperationalStatus::Operational; });
    ASSERT_GE(owned, 0);
    // This points at the entry in the game state, so the changes to level, status and owner
    // further down reach the pop-up with the next InjectData.
    auto state = State().GetBusinessStateAtTileIndex(owned);
    struct Case { const char* name; int playerAt; int soft; bool enabled; };
    // The first case meets both conditions for an upgrade and the other two take away one each.
    // The upgrade panel stays up in all three, and only its button changes.
    for (const Case c : {Case{"on the tile", owned, 10000000, true}, Case{"elsewhere", owned + 1, 10000000, false},
                         Case{"short of money", owned, 0, false}}) {
        SCOPED_TRACE(c.name);
        State().PlayerAtTile = c.playerAt;
        State().CurrencyState->SoftCurrency = c.soft;
        business->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
        EXPECT_TRUE(business->upgradeModule->m_Root->ActiveSelf());
        EXPECT_FALSE(business->repairModule->m_Root->ActiveSelf());
        EXPECT_FALSE(business->notOwnedModule->m_Root->ActiveSelf());
        EXPECT_EQ(c.enabled, business->upgradeModule->actionButton->IsBntEnable());
    }
    EXPECT_EQ("TileTitle_BUSINESS", business->upgradeModule->txt_Header->GetText());
    // The zero is part of the expected text, so level 2 reads "Txt_Lvl 02".
    EXPECT_EQ("Txt_Lvl 0" + std::to_string(state->Level), business->upgradeModule->txt_CurrLevel->GetText());
    // exactly the price is enough
    const int price = DV::ServerMediation::FormulaService::GetBusinessUpgradeCostAtLevel(business->m_CurrBusinessConfig.get(), state->Level);
    State().PlayerAtTile = owned;
    // The balance equals the price, so a comparison that asked for more than the price would fail
    // here. The price comes from the config the content found during the injections above.
    State().CurrencyState->SoftCurrency = price;
    business->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(business->upgradeModule->actionButton->IsBntEnable());

    // at the maximum and broken: repair with the max tag; repaired: the maximum panel
    state->Level = business->m_CurrBusinessConfig->MaxLevel();
    state->OperationalStatus = OperationalStatus::Broken;
    // Being broken goes before being at the maximum: the repair panel wins and the level shows
    // only in its tag.
    business->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(business->repairModule->m_Root->ActiveSelf());
    EXPECT_TRUE(business->repairModule->txt_Max->GetGameObject()->ActiveSelf());
    // The level stays at the maximum and only the status changes, which alone swaps the panel.
    state->OperationalStatus = OperationalStatus::Operational;
    business->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(business->upgradeMaxModule->m_Root->ActiveSelf());
    EXPECT_EQ("Popup_Tx_MaxLevel", business->upgradeMaxModule->txt_MaxFlavor->GetText());

    // a rival's business fought this turn: the battle button stays off on its tile
    state->OwnedStatus = OwnedStatus::NPC;
    // Equal turns block the battle and an earlier one frees it: in turn 7 a last combat in turn 7
    // keeps the button off, one in turn 6 leaves it on. The token still stands on this tile from
    // the step above, so position is no obstacle.
    state->LastCombatTurn = State().CurrentTurn;
    business->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(business->notOwnedModule->m_Root->ActiveSelf());
    EXPECT_FALSE(business->notOwnedModule->actionButton->IsBntEnable());
    state->LastCombatTurn = State().CurrentTurn - 1;
    business->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(business->notOwnedModule->actionButton->IsBntEnable());
}

TEST_F(WorldPopUpTest, HousingModulesAndTheTutorialKeepsTheUpgradeFlag) {
    auto* housing = Content<WorldPopUpHousing>(Housing());
    auto state = (*State().HousingsState)[0];
    State().PlayerAtTile = state->TileIndex;
    State().CurrencyState->SoftCurrency = 10000000;
    housing->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(housing->upgradeModule->m_Root->ActiveSelf());
    EXPECT_TRUE(housing->upgradeModule->actionButton->IsBntEnable());
    // The content keeps the very pointer it was given.
    EXPECT_EQ(state, housing->lastHousingState);
    EXPECT_EQ("Desc_Tile_House", housing->upgradeModule->txt_Info->GetText());
    // in the tutorial the looks follow the rule, the interactable flag stays
    State().InFTUE = true;
    // The flag is switched off by hand first. Outside the tutorial the next injection would switch
    // it on again, as the check above shows; here it must stay off while the enabled image
    // appears.
    housing->SetInteraction(false);
    State().CurrencyState->SoftCurrency = 10000000;
    housing->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_FALSE(housing->upgradeModule->actionButton->IsBntEnable());
    EXPECT_TRUE(housing->upgradeModule->actionButton->imgViewEnable->ActiveSelf());
    State().InFTUE = false;
    state->Status = OperationalStatus::Broken;
    housing->InjectData(DV::ViewController::PopUpArgs{std::any(state)});
    EXPECT_TRUE(housing->repairModule->m_Root->ActiveSelf());
    EXPECT_FALSE(housing->upgradeModule->m_Root->ActiveSelf());
    EXPECT_EQ("TileDesc_Building_Destroyed", housing->repairModule->txt_Info->GetText());
}

// The tutorial's mark hides the close button of the next housing pop-up opened, once: the opening
// after it shows the button again.
TEST_F(WorldPopUpTest, TheNextHousingOpeningWithoutItsCloseButton) {
    ASSERT_TRUE(HousingsController::IsAlive());
    auto* controller = HousingsController::Instance();
    auto* housing = Content<WorldPopUpHousing>(Housing());
    auto state = (*State().HousingsState)[0];
    State().PlayerAtTile = state->TileIndex;
    State().CurrencyState->SoftCurrency = 10000000;
    Engine::Button* close = housing->upgradeModule->btnClose.Get();
    ASSERT_TRUE(close);
    struct Case { bool marked; bool closeShown; };
    // The marked opening sits between two unmarked ones. The last case proves that the mark is
    // used up and doesn't hide the button a second time.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, true}}) {
        if (c.marked) controller->NextOpenPanlesDontShowCloseBtns();
        token.Land(state->TileIndex);
        ASSERT_TRUE(Settle(Housing())) << c.marked;
        EXPECT_EQ(c.closeShown, close->GetGameObject()->ActiveSelf()) << c.marked;
        EXPECT_TRUE(controller->showCloseBtns) << "taken by the opening";
        // The close button is hidden in the marked case, so the controller closes the pop-up.
        // Waiting for the end makes the next landing a full opening.
        popups->CloseAll();
        ASSERT_TRUE(player.RunUntil([&] { return Closed(Housing()); }, 5.0, "the close", kFrame));
    }
}

TEST_F(WorldPopUpTest, AShortPressOnATapBoxReportsItsTile) {
    auto* taps = TileInfoController::Instance();
    auto* box = Engine::GameObject::Create("TapBox");
    box->SetLayer(Engine::Layers::NameToLayer("TileInfo"));
    // The box stays at the world origin, where the press below is aimed, and its tile index 0
    // makes a hit ask for the HQ.
    box->AddComponent<Engine::BoxCollider>()->size = glm::vec3(4.0f);
    auto* comp = box->AddComponent<TileInfoComp>();
    comp->TileIndex = 0;
    comp->isRevealed = true;
    taps->AddComp(comp);
    std::vector<int> hits;
    // This listener sits beside the controller's own on the same event, so one press both fills
    // the list and opens the pop-up.
    taps->OnColliderHit.Add([&](TileInfoComp* hit) { hits.push_back(hit->TileIndex); });
    const glm::vec2 at = glm::vec2(Engine::Camera::main()->WorldToScreenPoint(glm::vec3(0.0f)));
    // The button is down for one frame plus the held time: 0.1 gives about 0.12 seconds, 0.5 about
    // 0.52. The first counts as a tap and the second doesn't, so the threshold lies between them.
    auto press = [&](double held) {
        Engine::Input::QueueMouseButton(0, true, at);
        player.Step(kFrame);
        player.RunFor(held, kFrame);
        Engine::Input::QueueMouseButton(0, false, at);
        player.Step(kFrame);
    };
    press(0.1);
    EXPECT_EQ(std::vector<int>{0}, hits);
    ASSERT_TRUE(Settle(TileInfo()));  // the controller answered with the HQ's information
    press(0.5);                       // too long: no tap
    EXPECT_EQ(std::vector<int>{0}, hits);
    // The battle context switches tile taps off, and the same short press that worked before adds
    // no hit until the board context returns.
    taps->HandleCanClick(GameContext::battle);
    press(0.1);
    EXPECT_EQ(std::vector<int>{0}, hits);
    taps->HandleCanClick(GameContext::board);
    press(0.1);
    EXPECT_EQ((std::vector<int>{0, 0}), hits);
    taps->Clean();
    player.Step(kFrame);
    EXPECT_TRUE(taps->m_TileInfoComps.empty());
}

TEST_F(WorldPopUpTest, AnActionClosesThePopUpAndHandsOver) {
    const int owned = BusinessTile([](const auto& b) {
        return b.OwnedStatus == OwnedStatus::Owned && b.OperationalStatus == OperationalStatus::Operational && b.TileIndex < 28;
    });
    ASSERT_GE(owned, 0);
    State().PlayerAtTile = owned;
    State().CurrencyState->SoftCurrency = 10000000;
    token.Land(owned);
    ASSERT_TRUE(Settle(Business()));
    auto* business = Content<WorldPopupBusiness>(Business());
    std::vector<std::string> upgrades;
    // The state arrives by reference, so what the test needs is written into a string during the
    // call.
    business->OnUpgrade.Add([&](const std::string& uid, const DV::Model::BusinessState& state) {
        upgrades.push_back(uid + " " + std::to_string(state.TileIndex));
    });
    ButtonComp* action = business->upgradeModule->actionButton.Get();
    ASSERT_TRUE(action->IsBntEnable());
    // No frame is stepped before the next two checks: the button has to be off and the event
    // raised by the time Press returns, well before the pop-up has closed.
    action->button->Press();
    EXPECT_FALSE(action->IsBntEnable());  // disabled at once
    // Exactly one entry is expected, the UID and the tile index with a space between them.
    EXPECT_EQ((std::vector<std::string>{State().GetBusinessStateAtTileIndex(owned)->UID.value_or("") + " " + std::to_string(owned)}), upgrades);
    ASSERT_TRUE(player.RunUntil([&] { return Closed(Business()); }, 5.0, "the close", kFrame));
    EXPECT_TRUE(business->currentUID.empty());
    EXPECT_TRUE(business->m_CurrBusinessState);  // kept for a refresh after the answer
    // the close button closes too
    token.Land(owned);
    ASSERT_TRUE(Settle(Business()));
    business->upgradeModule->btnClose->Press();
    ASSERT_TRUE(player.RunUntil([&] { return Closed(Business()); }, 5.0, "the close button", kFrame));
}

}  // namespace
