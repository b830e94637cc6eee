// The cards through the client's own set-up against the stand-in server, headless on the manual
// clock: a club landing queues the draw, its four stages play and the automatic player's reclaim flies
// the card into the hand (the queue given back before the stage's own callback; a second draw waits for
// the first); a draw into a full hand offers discard and the extra slot, whose purchase raises the paid
// slots and ends through discard; a redraw swaps the face and offers the buttons again; a move card
// replays the server's move without the dice and a club at its end draws again; a trickster card adds a
// charge; a card use whose connection fails shows the retry dialog with input blocked and keeps the card
// in the hand until the server takes it; a card use answered without a move or of an unknown type gives
// input back.

#include <algorithm>

#include <boost/json.hpp>

#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/reset/BoardReset.h"
#include "src/board/turn/BoardController.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/queue/ContextQueueService.h"
#include "tests/e2e/ClientSetupFixture.h"
#include "tools/devserver/Faults.h"
#include "tools/devserver/play/PlayRules.h"

namespace {

using ClientSetupTesting::ClientSetupTest;
using DV::Cards::CardsHandController;
using DV::Cards::CardsSystem;
using DV::Cards::CardsWorldController;
using DV::Cards::DrawCardActionsController;
using DV::Pipeline::BoardReset;
using DV::ViewController::ButtonProtectorController;

constexpr int kTurn = 1287;  // the fixture's turn
// The club sits on tile 20 of a 40-tile board. Tests reach it by dice through From, or by a move
// card from tile 16.
constexpr int kClub = 20;

int DiceSum(int turn) {
    const auto rolls = DevServer::RollDice(7, turn);
    return rolls[0] + rolls[1];
}
// The tile from which the dice of `turn` land on `tile`.
int From(int tile, int turn = kTurn) { return ((tile - DiceSum(turn)) % 40 + 40) % 40; }

// Keeps the order of the ids, which matters because the tests compare the hand as an ordered list;
// Hand({}) gives an empty array.
boost::json::array Hand(std::initializer_list<const char*> cards) {
    boost::json::array hand;
    for (const char* c : cards) hand.emplace_back(c);
    return hand;
}

// IsAlive is tested first, so a controller that does not exist yet counts as not blocking and
// Instance() is not dereferenced.
bool Blocked() { return ButtonProtectorController::IsAlive() && ButtonProtectorController::Instance()->isProtecting(); }

// Shared set-up and probes for the card tests. Start has to come first in each test: the static
// accessors below follow Instance() without a check and rely on the board and CardsSystem being
// up. The probes read live state on each call, so they can be used as conditions for Run as well
// as in single checks.
class CardsPaths : public ClientSetupTest {
protected:
    // The server's player stands at `tile` holding `hand`, with `paidSlots` paid slots (3 free).
    void Start(int tile, boost::json::array hand, int paidSlots, AutomaticPlayer::Options options) {
        // The lambda edits the state before the game starts, so the client loads the prepared hand
        // as if it had always been there. It moves `hand` out of the parameter, so it can fill the
        // deck once; a second call would write an empty hand. The wrapper macro is needed because
        // a fatal assertion inside a helper returns from that helper alone.
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json", [&](boost::json::object& s) {
            s["playerAtTile"] = tile;
            boost::json::object& deck = s["deck"].as_object();
            deck["cards"] = std::move(hand);
            deck["paidSlots"] = paidSlots;
            deck["freeSlots"] = 3;
            deck["backupCard"] = "";
        }));
        StartGame(options);
        // Waits for the end of loading and for CardsSystem, because World() on the next check goes
        // through CardsSystem::Instance().
        ASSERT_TRUE(Run([] { return BoardReset::IsAlive() && !BoardReset::Instance()->busyLoading && CardsSystem::IsAlive(); },
                        "the board"));
        ASSERT_TRUE(World());
        // The test presses the card's buttons itself.
        if (pressByHand) automatic->SetEnabled(false);
    }
    // Has to be set before Start, which reads it once at its end; setting it later leaves the
    // automatic player pressing buttons alongside the test.
    bool pressByHand = false;
    static CardsWorldController* World() { return CardsSystem::Instance()->cardsWorldController.Get(); }
    static DrawCardActionsController* Actions() { return World()->cardsUI->redrawCardController.Get(); }
    // Accepts null, and asks for a button that is both visible through all its parents and
    // enabled. A false result therefore covers hidden as well as greyed out.
    static bool Usable(DV::ViewController::ButtonComp* button) {
        return button && button->button && button->GetGameObject()->ActiveInHierarchy() && button->IsBntEnable();
    }
    // The panel can be active before the reclaim step has been reached, so both are asked for
    // before a test looks at the buttons.
    bool ActionsShown() const { return World()->cardsUI->actionsPanel->ActiveInHierarchy() && World()->ReclaimButtonShowed(); }
    // Compares the whole path, so "player/extra-feature" does not count requests to
    // "player/extra-feature/reroll-card". The list is copied first, and the count is taken from
    // that snapshot.
    size_t RequestsTo(const std::string& path) const {
        const auto requests = server->Requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return r.path == "/dunvarro/v1/" + path;
        }));
    }
    // Returns a copy, so a later change to the state does not alter a value already taken. A
    // missing deck or a missing card list reads as an empty hand.
    std::vector<std::string> HandNow() const {
        return State().DeckState && State().DeckState->Cards ? *State().DeckState->Cards : std::vector<std::string>{};
    }
    // Writable access to the client's state. A change made here does not reach the server, whose
    // next answer can overwrite it.
    static DV::Model::GameState& Game() { return *DV::ServerMediation::GameStateService::Instance()->GameState(); }
    // Also true before a draw has begun, so a test first waits for a sign that the draw is running
    // and only then for this; otherwise the wait would end at once.
    bool DrawOver() const { return !CardsSystem::Instance()->OnRunningCardsSteps && !World()->StageRunning(); }
};

TEST_F(CardsPaths, AClubLandingDrawsTheCardThroughFourStagesAndReclaimFliesItIntoTheHand) {
    // One move is allowed, and From(20) places the player so that the dice of turn 1287 end on the
    // club. The hand holds one card of three slots, so the drawn card fits and can be reclaimed.
    ASSERT_NO_FATAL_FAILURE(Start(From(kClub), Hand({"card_01"}), 0, {.moves = 1, .movePause = 0.5, .choicePause = 0.3}));
    CardsWorldController* world = World();
    EXPECT_TRUE(world->cardsDeck->GetGameObject()->ActiveInHierarchy()) << "the board has a club: the deck is on it";

    int animEnds = 0;
    // Starts as true so that the later check for false passes only if the listener ran and found
    // m_Busy cleared.
    bool busyAtEnd = true;
    world->OnCardAnimEnd.Add([&] {
        ++animEnds;
        busyAtEnd = CardsSystem::Instance()->m_Busy;
    });
    ASSERT_TRUE(Run([] { return CardsSystem::Instance()->OnRunningCardsSteps; }, "the draw"));
    EXPECT_EQ(kClub, State().PlayerAtTile);
    const std::string drawn = State().LastDrawnCard.value_or("");
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ((std::vector<std::string>{"card_01", drawn}), HandNow()) << "the server put the card into the hand";
    // The queue's turn is given back before the stage's own callback (which clears m_Busy).
    ASSERT_TRUE(world->OnFinishVisual);
    bool busyAtRelease = false;
    // Starts at -1, a value the listener's counter never has, so the expected 0 also proves that
    // the wrapper below was called.
    int animEndsAtRelease = -1;
    int shownAtRelease = 0;
    // The capture copies the original callback before the assignment replaces it, so `done` is the
    // original and not the wrapper itself. It has to be called, or the queue would never get its
    // turn back and the second draw would not start.
    world->OnFinishVisual = [&, done = world->OnFinishVisual] {
        // The values are taken before done() runs, because giving the queue back may start the
        // second draw and raise cardsShown from 1 to 2.
        busyAtRelease = CardsSystem::Instance()->m_Busy;
        shownAtRelease = world->cardsUI->cardsShown;
        animEndsAtRelease = animEnds;
        done();
    };
    // A second draw queued meanwhile waits for the first.
    world->CheckMustPlay();
    // Checked without a frame in between: queuing the second draw must not show its card at once.
    EXPECT_EQ(1, world->cardsUI->cardsShown);

    ASSERT_TRUE(Run([&] { return animEnds == 1; }, "the first card in the hand"));
    // Together with the two checks after it this fixes the order at the end of a draw: the queue
    // is released while m_Busy is still set and no end has been announced, then m_Busy is cleared,
    // then OnCardAnimEnd fires.
    EXPECT_TRUE(busyAtRelease);
    EXPECT_EQ(0, animEndsAtRelease);
    EXPECT_FALSE(busyAtEnd) << "OnCardAnimEnd comes after the stage's callback";
    EXPECT_EQ(1, shownAtRelease) << "the second draw starts only once the first card is in the hand";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Card draw: the automatic player takes the card"));
    EXPECT_TRUE(logs.Sink().Contains("[Cards] Card action: Reclaim"));

    // The end of the animation is not taken as the end of the draw; DrawOver also waits for the
    // steps and the stage to finish, so the checks below see the resting state.
    ASSERT_TRUE(Run([&] { return animEnds == 2 && DrawOver(); }, "the second draw"));
    EXPECT_EQ(2, world->cardsUI->cardsShown);
    EXPECT_FALSE(world->cardsUI->cardFace->ActiveInHierarchy()) << "the card flew into the hand";
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(DV::Cards::DrawAction::none, CardsSystem::Instance()->drawAction);
    EXPECT_FALSE(ContextQueueService::Instance()->IsBusy(GameContext::board));
    ASSERT_TRUE(Run([this] { return automatic->IsFinished(); }, "the run's end"));
    EXPECT_EQ(0, automatic->ExitCode());
}

TEST_F(CardsPaths, AFullHandOffersDiscardAndTheExtraSlotWhosePurchaseEndsTheDrawThroughDiscard) {
    pressByHand = true;
    // 3 free slots, none paid, 3 cards: the drawn card is the backup card; deckslot_1 (50 hc) sells slot 1.
    ASSERT_NO_FATAL_FAILURE(Start(From(kClub), Hand({"card_01", "card_02", "card_03"}), 0, {.moves = 1, .movePause = 0.5}));
    ASSERT_TRUE(Run([this] { return ActionsShown(); }, "the actions"));
    // With no slot left the drawn card is held apart as the backup card, which is why reclaim and
    // redraw are not usable and discard is.
    EXPECT_FALSE(DV::Model::IsNullOrEmpty(State().DeckState->BackupCard));
    DrawCardActionsController* actions = Actions();
    EXPECT_FALSE(Usable(actions->btnReclaim.Get()));
    EXPECT_FALSE(Usable(actions->btnRedraw.Get()));
    EXPECT_TRUE(Usable(actions->btnDiscard.Get()));
    ASSERT_TRUE(actions->btnExtraSlot->GetGameObject()->ActiveInHierarchy());

    // Read before the purchase so that the price can be checked as a difference: 312 becomes 262.
    const int hc = State().CurrencyState->HardCurrency;
    ASSERT_TRUE(Engine::UITest::Click(actions->btnExtraSlot.Get()).handled);
    DV::Cards::PopupBuyExtraSlot* offer = actions->popupBuyExtraSlot.Get();
    ASSERT_TRUE(Run([&] { return offer->CanBeClosed(); }, "the offer"));
    EXPECT_FALSE(offer->isIAP);
    EXPECT_EQ("50", offer->btnConfirm->txtAmount->GetText());
    ASSERT_TRUE(Usable(offer->btnConfirm.Get())) << "312 hc cover the price";
    ASSERT_TRUE(Engine::UITest::Click(offer->btnConfirm->button.Get()).handled);

    // Nothing is pressed after the confirmation. The purchase itself has to bring the draw to its
    // end, since the automatic player is switched off.
    ASSERT_TRUE(Run([this] { return DrawOver(); }, "the draw's end"));
    EXPECT_EQ(1u, RequestsTo("player/purchase-store-item"));
    EXPECT_EQ(1, State().DeckState->PaidSlots);
    EXPECT_EQ(hc - 50, State().CurrencyState->HardCurrency);
    EXPECT_TRUE(logs.Sink().Contains("[Cards] new slot bought"));
    EXPECT_TRUE(logs.Sink().Contains("[Cards] Card action: Discard"));
    // The paid slot raises the room to four, yet three cards remain, because the draw ended
    // through discard and the backup card did not join the hand.
    EXPECT_EQ(3u, HandNow().size());
    // If the callback were kept, the purchase event invoked below could act again on a draw that
    // has already ended.
    EXPECT_FALSE(actions->m_callback) << "the finished draw's callback is forgotten";
    // A late purchase announcement reaches no draw.
    CardsSystem::Instance()->OnExtraSlotBuy.Invoke();
    EXPECT_EQ(DV::Cards::DrawAction::none, CardsSystem::Instance()->drawAction);
    EXPECT_FALSE(Blocked());
}

TEST_F(CardsPaths, ARedrawSwapsTheFaceOnItsStopEventAndOffersTheButtonsAgain) {
    pressByHand = true;
    ASSERT_NO_FATAL_FAILURE(Start(From(kClub), Hand({}), 0, {.moves = 1, .movePause = 0.5}));
    ASSERT_TRUE(Run([this] { return ActionsShown(); }, "the actions"));
    DV::Cards::CardsWorldUI* ui = World()->cardsUI.Get();
    // A copy, because the redraw changes currCardId and the old id is needed to recognise the new
    // card.
    const std::string first = ui->currCardId;
    EXPECT_EQ(1, ui->cardsShown);
    DrawCardActionsController* actions = Actions();
    // The player's feature states are asked for with the first offer, then the redraw is offered.
    ASSERT_TRUE(Run([&] { return Usable(actions->btnRedraw.Get()); }, "the redraw offer", 5.0));
    EXPECT_EQ(1u, RequestsTo("player/extra-feature"));
    EXPECT_FALSE(Usable(actions->btnDiscard.Get())) << "the card fits: no discard";
    std::string reloaded;
    actions->OnReloadCard.Add([&reloaded](const std::string& card) { reloaded = card; });
    ASSERT_TRUE(Engine::UITest::Click(actions->btnRedraw->button.Get()).handled);
    // All three conditions are needed: the changed id tells the new face from the old one, the
    // actions must be offered again, and the animation must be over before the next press.
    ASSERT_TRUE(Run([&] { return ui->currCardId != first && ActionsShown() && ui->animationDone; }, "the new card"));
    EXPECT_EQ(1u, RequestsTo("player/extra-feature/reroll-card"));
    EXPECT_EQ(reloaded, ui->currCardId);
    EXPECT_EQ(2, ui->cardsShown) << "one took-a-card per card shown";
    // The hand began empty, so one entry shows that the new card replaced the first one and was
    // not added beside it.
    EXPECT_EQ((std::vector<std::string>{ui->currCardId}), HandNow());
    EXPECT_EQ(ui->currCardId, DV::Model::TextOrEmpty(CardsSystem::Instance()->CacheCardConfig->ID));
    EXPECT_FALSE(Blocked()) << "the redraw's answer gives input back";
    // Counts errors over the whole run so far, so a second protection for the same press would
    // show up here as a logged error.
    EXPECT_EQ(0u, logs.Sink().Count(Engine::LogLevel::Error)) << "one protection per press";

    ASSERT_TRUE(Engine::UITest::Click(actions->btnReclaim->button.Get()).handled);
    ASSERT_TRUE(Run([this] { return DrawOver(); }, "the draw's end"));
    EXPECT_TRUE(logs.Sink().Contains("[Cards] Card action: Redraw"));
    EXPECT_TRUE(logs.Sink().Contains("[Cards] Card action: Reclaim"));
}

TEST_F(CardsPaths, AMoveCardReplaysTheServersMoveWithoutTheDiceAndAClubAtItsEndDrawsAgain) {
    // card_04 moves 4 tiles: from 16 to the club.
    ASSERT_NO_FATAL_FAILURE(Start(kClub - 4, Hand({"card_04", "card_03"}), 0, {.moves = 1, .movePause = 1e6, .choicePause = 0.3}));
    auto* board = DV::ViewController::BoardController::Instance();
    const auto diceBefore = State().DiceAmount;
    CardsHandController::Instance()->LaunchCurrentCard("card_04");
    // Checked before any frame is stepped, so the block has to be set inside LaunchCurrentCard
    // itself and leaves no frame in which a second press could get through.
    EXPECT_TRUE(Blocked()) << "input is blocked from the request on";
    ASSERT_TRUE(Run([&] { return CardsSystem::Instance()->OnRunningCardsSteps; }, "the draw at the move's end"));
    EXPECT_EQ(1u, RequestsTo("player/use-card"));
    EXPECT_EQ(0u, RequestsTo("player/next-move"));
    EXPECT_EQ(kClub, State().PlayerAtTile);
    EXPECT_EQ(diceBefore, State().DiceAmount);
    // The replay uses the same board move as a roll would, with the server's end tile in it; the
    // dice count and the absence of a next-move request show that no roll took place.
    ASSERT_TRUE(board->boardMove);
    EXPECT_EQ(kClub, board->boardMove->PlayerAtTile);
    ASSERT_TRUE(Run([this] { return DrawOver(); }, "the draw's end"));
    EXPECT_FALSE(Blocked());
    ASSERT_TRUE(DV::ViewController::DiceController::Instance()->diceUI->btnDiceRoll->GetInteractable());
    EXPECT_EQ("card_03", HandNow().front()) << "the move card left the hand";
}

TEST_F(CardsPaths, ATricksterCardAddsAChargeOrWastesItAtTheMaximum) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_03", "card_06", "card_09"}), 0, {.moves = 1, .movePause = 1e6}));
    const int max = DV::ServerMediation::ConfigMediationService::Instance()->GameConfig()->MaxTricksterCharges;
    // With a maximum of 3 the uses run as follows: the client shows 0, the server goes from 1 to 2
    // and the client takes over 2; the second use gives 3; the third stays at 3 and is wasted.
    Game().BankState->TricksterCharges = 0;  // the server's fixture has one; the answer tells
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        const int before = State().BankState->TricksterCharges;
        // Each use removes the front card, so the next pass finds a new one there and the hand is
        // empty after the third.
        CardsHandController::Instance()->LaunchCurrentCard(HandNow().front());
        ASSERT_TRUE(Run([] { return !Blocked() && !CardsHandController::Instance()->EffectRunning(); }, "the trickster card"));
        const int after = State().BankState->TricksterCharges;
        EXPECT_LE(after, max);
        // Holds in both directions: previousTrickster equals the new count exactly when the use
        // added nothing. In the first pass 0 is not 2, in the last 3 equals 3.
        EXPECT_EQ(after == before, CardsHandController::Instance()->previousTrickster == after);
    }
    EXPECT_EQ(max, State().BankState->TricksterCharges);
    EXPECT_TRUE(HandNow().empty());
    EXPECT_EQ(3u, RequestsTo("player/use-card"));
}

TEST_F(CardsPaths, AUseWhoseConnectionFailsShowsTheRetryDialogAndTheCardStaysInTheHandUntilTheServerTakesIt) {
    // The dialogPause of one second leaves time to check the blocked input and the hand before the
    // automatic player presses Retry.
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({"card_03", "card_02"}), 0, {.moves = 1, .movePause = 1e6, .dialogPause = 1.0}));
    std::string error;
    // The rule drops the first use-card request and leaves later ones alone, so the second launch
    // below goes through without the rule being removed.
    const auto fault = DevServer::FaultRule::Parse("POST player/use-card#1=drop", &error);
    ASSERT_TRUE(fault) << error;
    server->Faults().Add(*fault);
    const int charges = State().BankState->TricksterCharges;
    // Loading the game already asked for the state, so the reload is checked as one more than this
    // number.
    const size_t reloads = RequestsTo("player/game-state");
    CardsHandController::Instance()->LaunchCurrentCard("card_03");
    ASSERT_TRUE(Run([this] { return logs.Sink().ContainsSubstring("Message dialog: Connection problem"); }, "the retry dialog", 5.0));
    EXPECT_TRUE(Blocked()) << "input stays blocked while the dialog asks";
    EXPECT_EQ((std::vector<std::string>{"card_03", "card_02"}), HandNow()) << "the card stays in the hand";
    // The automatic player presses Retry: the state is reloaded, the server never took the card.
    ASSERT_TRUE(Run([] { return !Blocked() && !CardsHandController::Instance()->EffectRunning(); }, "the retry", 10.0));
    EXPECT_EQ(reloads + 1, RequestsTo("player/game-state"));
    // The dropped request is still in the server's list. The count of 1 is that request, so Retry
    // reloaded the state without sending the use again.
    EXPECT_EQ(1u, RequestsTo("player/use-card")) << "a lost action is not sent again";
    EXPECT_EQ((std::vector<std::string>{"card_03", "card_02"}), HandNow());
    EXPECT_EQ(charges, State().BankState->TricksterCharges);
    // The card plays once the server answers.
    CardsHandController::Instance()->LaunchCurrentCard("card_03");
    ASSERT_TRUE(Run([] { return !Blocked() && !CardsHandController::Instance()->EffectRunning(); }, "the second use", 10.0));
    EXPECT_EQ((std::vector<std::string>{"card_02"}), HandNow()) << "the server took the card";
    EXPECT_EQ(charges + 1, State().BankState->TricksterCharges);
}

// Calls ExecuteEffectCard directly with hand-made answers, which reaches branches that the
// server's normal answers would not produce.
TEST_F(CardsPaths, AUseWithoutAMoveOrOfAnUnknownTypeGivesInputBack) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({}), 0, {.moves = 1, .movePause = 1e6}));
    CardsHandController* hand = CardsHandController::Instance();
    struct Case {
        const char* type;
        int moveAmount;
        const char* log;
    };
    // The first two types are known but carry no move; the last two carry an amount but are not
    // known. "Freemove" beside "freemove" shows that the type is compared with its case.
    for (const Case& c : {Case{"freemove", 0, "was answered without a move: nothing is replayed"},
                          Case{"tilemove", 0, "was answered without a move: nothing is replayed"},
                          Case{"teleport", 3, "Cards effect of type teleport isn't defined yet"},
                          Case{"Freemove", 3, "Cards effect of type Freemove isn't defined yet"}}) {
        SCOPED_TRACE(c.type);
        // Sets up the two locks that the effect has to undo, the input block and the disabled dice
        // button. Without this the checks below would pass even if ExecuteEffectCard did nothing.
        ButtonProtectorController::Instance()->Protect();
        DV::ViewController::DiceController::Instance()->SetInteraction_BtnDice(false);
        DV::Model::UseCardResponse answer;
        answer.moveAmount = c.moveAmount;
        // Clears any move kept from earlier, which could otherwise be replayed in place of the
        // missing one.
        DV::ServerMediation::ClientAPIService::Instance()->CachedBoardMoveInfo = nullptr;
        hand->ExecuteEffectCard(&answer, c.type);
        EXPECT_FALSE(Blocked());
        EXPECT_TRUE(DV::ViewController::DiceController::Instance()->diceUI->btnDiceRoll->GetInteractable());
        EXPECT_TRUE(logs.Sink().ContainsSubstring(c.log));
        EXPECT_FALSE(DV::ViewController::BoardController::Instance()->IsPresenting()) << "nothing replays";
    }
}

TEST_F(CardsPaths, ADrawWhoseCardCannotBeShownGivesTheQueueBack) {
    ASSERT_NO_FATAL_FAILURE(Start(3, Hand({}), 0, {.moves = 1, .movePause = 1e6}));
    for (const char* card : {"card_unknown", ""}) {
        SCOPED_TRACE(card);
        Game().LastDrawnCard = std::string(card);
        bool released = false;
        // The callback stands for giving the queue back. It is checked with no frame in between,
        // so a draw that cannot be shown has to release the queue within OnDequeue; a draw that
        // kept it would hold up whatever waits behind.
        World()->OnDequeue([&] { released = true; });
        EXPECT_TRUE(released);
        EXPECT_FALSE(CardsSystem::Instance()->OnRunningCardsSteps);
        EXPECT_TRUE(logs.Sink().ContainsSubstring("has no configuration: the draw is not shown"));
    }
    // A configured card missing from the catalogue.
    auto& infos = CardsSystem::Instance()->cardData->cardsInfo;
    // A full copy, since `infos` refers to the live catalogue that the next line shortens.
    const auto kept = infos;
    // card_02 still has its configuration, so the draw passes the check tested above and stops at
    // the catalogue lookup instead.
    infos.erase(std::remove_if(infos.begin(), infos.end(), [](const auto& i) { return i.cardID == "card_02"; }), infos.end());
    Game().LastDrawnCard = std::string("card_02");
    bool released = false;
    World()->OnDequeue([&] { released = true; });
    // The release is immediate, so the catalogue can be put back right after the call and before
    // the checks.
    infos = kept;
    EXPECT_TRUE(released);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("\"card_02\" has no entry in the card catalogue"));
}

}  // namespace
