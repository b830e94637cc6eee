// The hand row and the carousel through the client's own set-up against the stand-in server, headless
// on the manual clock, driven by pointer positions in pixels: the row shows the first three cards and
// opens the carousel; the counter and the extra-slot offer; taps, swipes and the carry rule turn the
// strip; a release below the close threshold closes it unless locked; the centre card dragged above
// the use threshold plays (a move card replays the server's move and a club at its end draws again);
// a trickster card at the maximum asks first; a use clip without its end event still ends; a drag always ends, also when the window loses focus;
// a finger following the tutorial's slide over the centre card plays it.

#include <algorithm>

#include <boost/json.hpp>
#include <glm/vec2.hpp>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/turn/BoardController.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/tutorial/FTUEMediationService.h"
#include "src/tutorial/highlight/HighlightController.h"
#include "src/tutorial/steps/StepFile.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "app/HighlightPress.h"
#include "app/StepInput.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using DV::Cards::CardsHandController;
using DV::Cards::CardsHandUI;
using DV::Cards::CardsSystem;
using DV::Cards::CarousellController;
using DV::Pipeline::BoardReset;
using DV::ViewController::ButtonProtectorController;

constexpr int kCentre = 8;  // the strip's centre slot by order
constexpr int kClub = 20;
const glm::vec2 kCardAt{540.0f, 800.0f};  // the centre slot on a 1080 x 1920 screen

boost::json::array Hand(std::initializer_list<const char*> cards) {
    boost::json::array hand;
    for (const char* c : cards) hand.emplace_back(c);
    return hand;
}

bool Blocked() { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); }

class HandPaths : public ClientSetupTest {
protected:
    void Start(int tile, boost::json::array hand, int paidSlots, int tricksters = 0,
               AutomaticPlayer::Options options = {.moves = 1, .movePause = 1e6}) {
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", [&](boost::json::object& s) {
            s["playerAtTile"] = tile;
            boost::json::object& deck = s["deck"].as_object();
            deck["cards"] = std::move(hand);
            deck["paidSlots"] = paidSlots;
            deck["freeSlots"] = 3;
            deck["backupCard"] = "";
            if (auto* bank = s.if_contains("bank"); bank && bank->is_object()) bank->as_object()["trickster"] = tricksters;
        }));
        StartGame(options);
        ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && CardsSystem::IsAlive(); },
                        "the board"));
        if (!options.playCard) automatic->SetEnabled(false);
        ASSERT_TRUE(Row() && Carousel());
        ASSERT_TRUE(Run([] { return !Row()->LayoutPaused(); }, "the row's layout"));
    }
    static CardsHandUI* Row() { return CardsHandController::Instance()->cardsHandUI.Get(); }
    static CarousellController* Carousel() { return CardsHandController::Instance()->Carousell(); }
    static std::vector<std::string> Miniatures() {
        std::vector<std::string> ids;
        for (auto& m : Row()->miniaturesCardsPool) ids.push_back(m->CardId);
        return ids;
    }
    static std::string CardOn(int order) {
        DV::Cards::Carousell_SlotComp* slot = Carousel()->SlotByOrder(order);
        return slot && slot->m_HasCard ? slot->m_CurrCardId : std::string();
    }
    // The cards on the strip by order index, from the lowest occupied slot.
    static std::vector<std::string> Strip() {
        std::vector<std::string> ids;
        for (auto& [order, slot] : Carousel()->m_SlotsByOrder)
            if (slot->m_HasCard) ids.push_back(std::to_string(order) + ":" + slot->m_CurrCardId);
        return ids;
    }
    void Open() {
        ASSERT_TRUE(Engine::UITest::Click(Row()->btnCards.Get()).handled);
        ASSERT_TRUE(Carousel()->isOpened);
        player->StepFrames(2);
    }
    // A press at `from`, `moves` moves to `to` and the release there, one frame each.
    void Drag(glm::vec2 from, glm::vec2 to, int moves = 8) {
        Engine::Input::QueueMouseButton(0, true, from);
        player->Step();
        for (int i = 1; i <= moves; ++i) {
            Engine::Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
            player->Step();
        }
        Engine::Input::QueueMouseButton(0, false, to);
        player->Step();
    }
    bool Settled() const { return !Carousel()->EndOfDragRunning(); }
    size_t RequestsTo(const std::string& path) const {
        const auto requests = server->Requests();
        return static_cast<size_t>(
            std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == "/dunvarro/v1/" + path; }));
    }
    glm::vec2 CentreCardPosition() const {
        return glm::vec2(Carousel()->CardAtImportance(0)->GetTransform()->GetPosition());
    }
};

TEST_F(HandPaths, TheRowShowsTheFirstThreeCardsInHandOrderAndPausesItsLayoutOnceShorterAfterTheTutorialsForce) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_05", "card_02", "card_unknown", "card_04", "card_01"}), 2));
    EXPECT_EQ((std::vector<std::string>{"card_05", "card_02", "card_04"}), Miniatures()) << "the unknown card is skipped";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("\"card_unknown\" has no entry in the card catalogue: no miniature"));
    EXPECT_TRUE(Row()->btnCards->GetInteractable());
    EXPECT_TRUE(Row()->miniaturesCardsPool[0]->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(logs.Sink().Contains("[Cards Sys] refresh miniatures ends"));

    // The layout pauses 0.3 s; after the tutorial's force 0.1 s once, then 0.3 s again.
    struct Case {
        bool forced;
        double pause;
    };
    for (const Case& c : {Case{false, 0.3}, Case{true, 0.1}, Case{false, 0.3}}) {
        SCOPED_TRACE(c.pause);
        if (c.forced) CardsHandController::Instance()->ForceTimeUpdateLayout();
        CardsHandController::Instance()->RefreshMiniaturesCards();
        EXPECT_FALSE(Row()->horizontalLayoutGroup->IsEnabled());
        player->StepFrames(static_cast<int>(c.pause * 60.0) - 2);
        EXPECT_FALSE(Row()->horizontalLayoutGroup->IsEnabled());
        player->StepFrames(4);
        EXPECT_TRUE(Row()->horizontalLayoutGroup->IsEnabled());
    }

    // An empty hand: no miniature, the button off.
    DV::ServerMediation::GameStateService::Instance()->GameState()->DeckState->Cards = std::vector<std::string>{};
    CardsHandController::Instance()->RefreshMiniaturesCards();
    EXPECT_TRUE(Miniatures().empty());
    EXPECT_FALSE(Row()->btnCards->GetInteractable());
    EXPECT_FALSE(Row()->sparksOnRefreshMiniature->ActiveSelf());
}

TEST_F(HandPaths, TheRowsButtonOpensTheCarouselWithTheCounterTheOfferAndTheCardsFannedFromTheCentre) {
    // 3 free + 1 paid slots, 4 cards: full; deckslot_2 (sold by the phone's store) is active.
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_01", "card_02", "card_04", "card_05"}), 1));
    ASSERT_NO_FATAL_FAILURE(Open());
    CarousellController* carousel = Carousel();
    EXPECT_EQ("04/04", carousel->txtCardsCounter->GetText());
    EXPECT_TRUE(carousel->txtCardsCounter->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(carousel->btnExtraSlot->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(Row()->btnCards->GetGameObject()->ActiveInHierarchy()) << "the row hides while the carousel is open";
    EXPECT_TRUE(carousel->m_Dimmer->ActiveInHierarchy());
    // Importance fills the centre, then right and left.
    EXPECT_EQ((std::vector<std::string>{"7:card_04", "8:card_01", "9:card_02", "10:card_05"}), Strip());
    // The centre card is drawn above all, its neighbours above the cards farther out.
    Engine::Transform* container = carousel->m_CardsContainer.Get();
    const int last = container->ChildCount() - 1;
    EXPECT_EQ(carousel->CardAtImportance(0)->GetTransform(), container->GetChild(last));
    EXPECT_EQ(glm::vec2(carousel->SlotByOrder(kCentre)->GetTransform()->GetPosition()), CentreCardPosition());
    EXPECT_TRUE(carousel->m_Carousell_Drag->IsEnableDrag());

    // The top band closes it: the row comes back.
    ASSERT_TRUE(Engine::UITest::Click(carousel->m_BtnCloseScreenUp.Get()).handled);
    EXPECT_FALSE(carousel->isOpened);
    EXPECT_EQ(0, carousel->m_CardsCompPool.size());
    EXPECT_TRUE(Row()->btnCards->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(carousel->txtCardsCounter->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(carousel->m_Carousell_Drag->IsEnableDrag());
}

TEST_F(HandPaths, TapsAndSwipesTurnTheStripWithTheCarryRuleUntilAnEndCardSitsOnTheCentre) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_01", "card_02", "card_04", "card_05", "card_07", "card_08", "card_10"}), 4));
    ASSERT_NO_FATAL_FAILURE(Open());
    CarousellController* carousel = Carousel();
    const std::vector<std::string> start{"5:card_10", "6:card_07", "7:card_04", "8:card_01", "9:card_02", "10:card_05", "11:card_08"};
    ASSERT_EQ(start, Strip());

    // A tap three slots away turns three slots towards the tapped card; a tap on the centre nothing.
    carousel->CardAtImportance(5)->OnClickCard();  // order 11
    EXPECT_EQ("card_08", CardOn(kCentre));
    EXPECT_EQ((std::vector<std::string>{"2:card_10", "3:card_07", "4:card_04", "5:card_01", "6:card_02", "7:card_05", "8:card_08"}),
              Strip());
    carousel->CardAtImportance(0)->OnClickCard();
    EXPECT_EQ("card_08", CardOn(kCentre));
    // The last card on the centre: turning further back is refused.
    carousel->Prev();
    EXPECT_EQ("card_08", CardOn(kCentre));
    carousel->MoveCardsBySelection(2);  // the first card: six slots forward
    EXPECT_EQ("card_10", CardOn(kCentre));
    carousel->Next();
    EXPECT_EQ((std::vector<std::string>{"8:card_10", "9:card_07", "10:card_04", "11:card_01", "12:card_02", "13:card_05", "14:card_08"}),
              Strip());
    // Each card eases to its slot; the moves queue per card and end on the slot.
    ASSERT_TRUE(Run([&] { return !carousel->CardAtImportance(0)->Moving(); }, "the moves"));
    EXPECT_NEAR(carousel->SlotByOrder(kCentre)->GetTransform()->GetPosition().x, CentreCardPosition().x, 1.0f);

    // A sideways swipe to the left turns back by the laps its length gives; a short or steep one not.
    carousel->MoveCardsBySelection(11);  // card_01 back on the centre
    ASSERT_EQ("card_01", CardOn(kCentre));
    struct Case {
        glm::vec2 from, to;
        std::string centre;
    };
    const float dt = static_cast<float>(Engine::Player::DefaultStep);
    const int laps = DV::Cards::SwipeLaps(300.0f, carousel->m_Config, dt);
    ASSERT_EQ(1, laps);
    const int far = DV::Cards::SwipeLaps(700.0f, carousel->m_Config, dt);
    ASSERT_EQ(3, far);
    for (const Case& c : {Case{{800, 1000}, {500, 1000}, "card_02"},    // left 300 px: one lap back (the next card)
                          Case{{500, 1000}, {800, 1000}, "card_01"},    // right 300 px: one forward
                          Case{{600, 1000}, {520, 1000}, "card_01"},    // 80 px: no swipe
                          Case{{900, 1000}, {600, 400}, "card_01"},     // |dy| 600: the card is dragged and goes back
                          Case{{950, 1000}, {250, 1000}, "card_08"}}) {  // left 700 px: three laps, stopped at the last card
        SCOPED_TRACE(c.centre);
        Drag(c.from, c.to);
        ASSERT_TRUE(Run([&] { return Settled(); }, "the swipe"));
        player->StepFrames(2);
        EXPECT_EQ(c.centre, CardOn(kCentre));
        EXPECT_TRUE(carousel->isOpened);
    }
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[DECK] -> OnEndDrag mag:"));
    EXPECT_EQ(0u, RequestsTo("player/use-card"));
}

TEST_F(HandPaths, AReleaseBelowTheCloseThresholdClosesUnlessLockedAndTheBottomBandDoesNotDrag) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_01", "card_02"}), 0));
    ASSERT_NO_FATAL_FAILURE(Open());
    CarousellController* carousel = Carousel();
    const glm::vec2 home = CentreCardPosition();
    // Within 150 px of the bottom edge the card does not follow; the release there (below 380) closes,
    // unless the tutorial locked closing.
    carousel->LockCloseCardsCarousell();
    Engine::Input::QueueMouseButton(0, true, {540, 60});
    player->Step();
    Engine::Input::QueueMouseMove({540, 140});
    player->Step();
    EXPECT_EQ(home, CentreCardPosition());
    EXPECT_FALSE(carousel->m_DidDrag);
    Engine::Input::QueueMouseButton(0, false, {540, 140});
    player->Step();
    ASSERT_TRUE(Run([&] { return Settled(); }, "the release"));
    EXPECT_TRUE(carousel->isOpened) << "locked";
    carousel->m_LockCloseCardsCarousell = false;
    Drag({540, 100}, {545, 300}, 2);
    ASSERT_TRUE(Run([&] { return Settled(); }, "the release"));
    EXPECT_FALSE(carousel->isOpened);
    EXPECT_TRUE(Row()->btnCards->GetGameObject()->ActiveInHierarchy());
}

TEST_F(HandPaths, TheCentreCardDraggedAboveTheUseThresholdPlaysAndAClubAtTheMovesEndDrawsAgain) {
    // card_04 moves 4 tiles: from 16 to the club.
    ASSERT_NO_FATAL_FAILURE(Start(kClub - 4, Hand({"card_04", "card_03"}), 0));
    ASSERT_NO_FATAL_FAILURE(Open());
    CarousellController* carousel = Carousel();
    // Released below the use threshold the card goes back.
    Drag(kCardAt, {540, 1100});
    ASSERT_TRUE(Run([&] { return Settled(); }, "the release"));
    EXPECT_TRUE(carousel->isOpened);
    EXPECT_EQ(glm::vec2(carousel->SlotByOrder(kCentre)->GetTransform()->GetPosition()), CentreCardPosition());

    std::vector<std::string> used;
    carousel->OnUseCard.Add([&](const std::string& id) { used.push_back(id); });
    Engine::Input::QueueMouseButton(0, true, kCardAt);
    player->Step();
    Engine::Input::QueueMouseMove({540, 1200});
    player->Step();
    EXPECT_FLOAT_EQ(1200.0f, CentreCardPosition().y) << "the card follows the pointer's height";
    Engine::Input::QueueMouseMove({540, 1500});
    player->Step();
    Engine::Input::QueueMouseButton(0, false, {540, 1500});
    player->Step();
    ASSERT_TRUE(Run([&] { return carousel->IsBusy(); }, "the activation"));
    EXPECT_FALSE(carousel->m_Dimmer->ActiveSelf());
    EXPECT_FALSE(carousel->m_Carousell_Drag->IsEnableDrag());
    // Closed while it plays, the released card is still the one played.
    ASSERT_TRUE(Engine::UITest::Click(carousel->m_BtnCloseScreenBottom.Get()).handled);
    EXPECT_FALSE(carousel->isOpened);
    ASSERT_TRUE(Run([&] { return !used.empty(); }, "the card's use"));
    EXPECT_EQ((std::vector<std::string>{"card_04"}), used);
    EXPECT_FALSE(carousel->isOpened) << "a card use closes the carousel";
    EXPECT_TRUE(carousel->IsBusy()) << "busy until the next activation's intro ends";
    EXPECT_FALSE(logs.Sink().ContainsSubstring("clip never told its end")) << "a card given back plays no clip";
    ASSERT_TRUE(Run([&] { return CardsSystem::Instance()->OnRunningCardsSteps; }, "the draw at the move's end"));
    EXPECT_EQ(1u, RequestsTo("player/use-card"));
    EXPECT_EQ(0u, RequestsTo("player/next-move"));
    EXPECT_EQ(kClub, State().PlayerAtTile);
    const std::vector<std::string> row = Miniatures();
    ASSERT_FALSE(row.empty());
    EXPECT_EQ("card_03", row.front()) << "the row was rebuilt after the use";
}

TEST_F(HandPaths, ATricksterCardAtTheMaximumAsksFirstDecliningKeepsItAndConfirmingWastesEveryIcon) {
    constexpr int max = 3;  // the configuration's maximum
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_03", "card_01"}), 0, max));
    ASSERT_EQ(max, DV::ServerMediation::ConfigMediationService::Instance()->GameConfig()->MaxTricksterCharges);
    ASSERT_EQ(max, State().BankState->TricksterCharges);
    ASSERT_NO_FATAL_FAILURE(Open());
    CarousellController* carousel = Carousel();
    DV::Cards::PopUpCardsConfirm* confirm = carousel->popUpConfirm.Get();
    for (bool play : {false, true}) {
        SCOPED_TRACE(play);
        Drag(kCardAt, {540, 1500});
        ASSERT_TRUE(Run([&] { return confirm->CanBeClosed(); }, "the waste confirmation"));
        EXPECT_FALSE(carousel->m_Carousell_Drag->IsEnableDrag());
        // A use clip that never tells its end: the use goes on after the clip's length and a second.
        if (play) carousel->CardAtImportance(0)->m_ClipIntro = "Clip_Missing";
        ASSERT_TRUE(Engine::UITest::Click(play ? confirm->btnConfirm.Get() : confirm->btnClose.Get()).handled);
        if (!play) {
            ASSERT_TRUE(Run([&] { return Settled(); }, "the card back"));
            EXPECT_TRUE(carousel->isOpened);
            EXPECT_TRUE(carousel->m_Carousell_Drag->IsEnableDrag()) << "dragging is given back";
            EXPECT_EQ(glm::vec2(carousel->SlotByOrder(kCentre)->GetTransform()->GetPosition()), CentreCardPosition());
            EXPECT_EQ(0u, RequestsTo("player/use-card"));
        }
    }
    ASSERT_TRUE(Run([&] { return !carousel->isOpened && RequestsTo("player/use-card") == 1 && !Blocked() &&
                                 !CardsHandController::Instance()->EffectRunning(); },
                    "the trickster card"));
    EXPECT_EQ(max, State().BankState->TricksterCharges);
    EXPECT_TRUE(logs.Sink().Contains("*---------------- WASTE"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("the card's intro clip never told its end: the card's use goes on"));
}

TEST_F(HandPaths, ADragEndsWhenTheWindowLosesFocusAndAHandLongerThanTheStripLaysOutItsSlots) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_01", "card_02", "card_04", "card_05", "card_07"}), 2));
    CarousellController* carousel = Carousel();
    // A strip of four slots by importance: the fifth card is not laid out.
    auto kept = carousel->m_SlotsByImportancy;
    carousel->m_SlotsByImportancy.erase(carousel->m_SlotsByImportancy.find(4), carousel->m_SlotsByImportancy.end());
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(4u, carousel->m_CardsCompPool.size());
    EXPECT_TRUE(logs.Sink().ContainsSubstring("the hand holds 5 cards but the carousel has 4 slots: 4 are shown"));
    EXPECT_EQ("05/05", carousel->txtCardsCounter->GetText());

    // The centre card held above the threshold when the focus goes: the drag ends there and plays.
    Engine::Input::QueueMouseButton(0, true, kCardAt);
    player->Step();
    Engine::Input::QueueMouseMove({540, 1000});
    player->Step();
    EXPECT_TRUE(carousel->m_DidDrag);
    player->SetApplicationFocused(false);
    player->Step();
    ASSERT_TRUE(Run([&] { return Settled(); }, "the drag's end"));
    EXPECT_FALSE(carousel->m_Carousell_Drag->Pressed());
    EXPECT_TRUE(carousel->isOpened) << "released below the use threshold: back on its slot";
    EXPECT_EQ(glm::vec2(carousel->SlotByOrder(kCentre)->GetTransform()->GetPosition()), CentreCardPosition());
    player->SetApplicationFocused(true);
    Engine::Input::QueueMouseButton(0, false, {540, 1000});
    player->Step();
    EXPECT_FALSE(carousel->EndOfDragRunning()) << "the release after the drag's end reports nothing";
    carousel->CloseCarousell();
    carousel->m_SlotsByImportancy = kept;
}

TEST_F(HandPaths, TheAutomaticPlayerPlaysOneCardByDraggingTheCentreCardUpThroughThePointer) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_04", "card_02"}), 0, 0,
                                  {.moves = 2, .movePause = 0.5, .choicePause = 0.3, .playCard = true}));
    ASSERT_TRUE(Run([this] { return automatic->IsFinished(); }, "the run's end"));
    EXPECT_EQ(0, automatic->ExitCode());
    EXPECT_TRUE(logs.Sink().Contains("Cards: the automatic player opens the carousel"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Cards: the automatic player drags card_04 up from"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("[DECK] -> OnEndDrag mag:"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Cards: the automatic player played card_04"));
    EXPECT_EQ(1u, RequestsTo("player/use-card")) << "one card only";
    EXPECT_EQ(2u, RequestsTo("player/next-move"));
    EXPECT_FALSE(Carousel()->isOpened);
}

// The tutorial's routine over the open carousel lifts the centre card with the pointer below it, sliding
// from the card's lower reference to its upper one, past the use threshold; a finger that follows the
// slide (the automatic player's press on what the pointer shows) drags the lifted card and plays it.
TEST_F(HandPaths, TheTutorialsSlideOverTheCentreCardFollowedByAFingerPlaysIt) {
    ASSERT_NO_FATAL_FAILURE(Start(kClub - 1, Hand({"card_13", "card_02"}), 0));
    ASSERT_NO_FATAL_FAILURE(Open());
    CarousellController* carousel = Carousel();
    DV::Steps::Steps_Interpreter* interpreter = DV::Tutorial::FTUEMediationService::Instance()->m_StepsInterpreter();
    ASSERT_TRUE(interpreter);
    std::string error;
    const auto step = DV::Steps::ReadSubStep(
        boost::json::parse(R"({"kind": "SpecificRoutines", "name": "r", "routine": "FocusCardCarousell"})"), &error);
    ASSERT_TRUE(step) << error;
    Engine::RectTransform* card = carousel->GetActionCard();
    ASSERT_TRUE(card);
    const glm::vec2 lower = Engine::UITest::ScreenCentre(carousel->GetCardPointer(true)->GetGameObject());
    const glm::vec2 upper = Engine::UITest::ScreenCentre(carousel->GetCardPointer(false)->GetGameObject());
    interpreter->executorSpecificRoutines.Execute(*step);
    EXPECT_TRUE(interpreter->executorSpecificRoutines.Fault.empty()) << interpreter->executorSpecificRoutines.Fault;
    EXPECT_TRUE(interpreter->executorSpecificRoutines.Done());

    auto* highlight = DV::Steps::HighlightController::Instance();
    EXPECT_EQ(card, highlight->currHighlightObject.Get()) << "the centre card is lifted";
    EXPECT_EQ(DV::Steps::IndicatorMode::down, highlight->indicatorMode);
    const std::optional<glm::vec3> end = highlight->DragHintEnd();
    ASSERT_TRUE(end);
    EXPECT_NEAR(upper.x, end->x, 1.0f);
    EXPECT_NEAR(upper.y, end->y, 1.0f);
    EXPECT_LT(lower.y, end->y) << "the slide goes up";
    EXPECT_GT(end->y, carousel->m_ThresholdUseCard->GetTransform()->GetPosition().y) << "and ends past the use threshold";

    std::vector<std::string> used;
    carousel->OnUseCard.Add([&](const std::string& id) { used.push_back(id); });
    std::vector<Engine::RunningRoutine> fingers;
    HighlightPress press(0.2, [&](glm::vec2 from, glm::vec2 to) { fingers.push_back(Engine::Routines::Start(FingerDrag(from, to))); });
    ASSERT_TRUE(Run([&] {
        press.Update();
        return !used.empty();
    }, "the card's play"));
    EXPECT_EQ(1, press.Drags());
    EXPECT_EQ(0, press.Presses());
    EXPECT_EQ((std::vector<std::string>{"card_13"}), used);
    EXPECT_FALSE(carousel->isOpened);
    highlight->Defocus();
    ASSERT_TRUE(Run([&] { return CardsSystem::Instance()->OnRunningCardsSteps; }, "the draw on the club"));
    EXPECT_EQ(1u, RequestsTo("player/use-card"));
    EXPECT_EQ(kClub, State().PlayerAtTile);
}

}  // namespace

