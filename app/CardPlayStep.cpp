/*
 * Plays one card through simulated pointer input and reports whether it left the carousel.
 * HandOffersACard is the gate: PlayACard asks it after its pause, then works through the same hand
 * controller and carousel. Control passes through waits for the opening, the release, the
 * confirmation and the effect, each with a time limit, so a screen that does not answer cannot
 * hang the step. CardPlayOver decides when the effect has ended.
 */
#include "app/CardPlayStep.h"

#include <functional>
#include <string>

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "app/StepWaits.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/routines/Wait.h"
#include "platform/ui/UITest.h"
#include "src/board/turn/BoardController.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"

namespace {

using DV::Cards::CardsHandController;
using DV::Cards::CarousellController;

constexpr int kDragMoves = 12;

// Null when there is no hand controller, so callers test the result before using it.
CarousellController* Carousel() { return CardsHandController::IsAlive() ? CardsHandController::Instance()->Carousell() : nullptr; }

// The card's play has ended: no use, effect, replay or draw under way and input free.
bool CardPlayOver() {
    // A controller that is not alive counts as idle: with none of the four present, the play is
    // over at once.
    if (CardsHandController::IsAlive() && CardsHandController::Instance()->EffectRunning()) return false;
    if (DV::ViewController::ButtonProtectorController::IsAlive() && DV::ViewController::ButtonProtectorController::Instance()->isProtecting())
        return false;
    if (DV::ViewController::BoardController::IsAlive() && DV::ViewController::BoardController::Instance()->IsPresenting()) return false;
    return !(DV::Cards::CardsSystem::IsAlive() && DV::Cards::CardsSystem::Instance()->OnRunningCardsSteps);
}

}  // namespace

bool HandOffersACard() {
    const DV::Model::GameState* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    // A missing state counts as no offer, just as the tutorial does.
    if (!state || state->InFTUE || !CardsHandController::IsAlive()) return false;
    const auto* row = CardsHandController::Instance()->cardsHandUI.Get();
    return row && row->btnCards && row->btnCards->GetInteractable() && !row->miniaturesCardsPool.empty() && Carousel();
}

// The routine writes to played across many frames, so the caller's variable must outlive it.
Engine::Routine PlayACard(double pause, bool& played) {
    // Cleared first, so that each early exit below reports that no card was played.
    played = false;
    auto wait = Engine::Wait::Seconds(pause);
    co_await wait;
    // Asked after the pause, because the hand can change while it runs. A yes also means that the
    // carousel and the button used below are not null.
    if (!HandOffersACard()) co_return;
    CarousellController* carousel = Carousel();
    Engine::Button* open = CardsHandController::Instance()->cardsHandUI->btnCards.Get();
    Engine::Debug::Log("Cards: the automatic player opens the carousel");
    if (!Engine::UITest::Click(open).ReachedTarget()) {
        Engine::Debug::LogWarning("Automatic player: the press on the hand row's button did not reach it");
        co_return;
    }
    // Set by each WaitAtMost: true when its condition held, false when the time ran out.
    bool met = false;
    auto opened = Engine::Routines::Start(
        WaitAtMost([carousel] { return carousel->isOpened && carousel->m_Carousell_Drag->IsEnableDrag(); }, 3.0, met));
    co_await opened;
    auto settle = Engine::Wait::Frames(2);
    co_await settle;
    DV::Cards::Carousell_CardComp* card = carousel->CardAtImportance(0);
    if (!met || !card || !carousel->m_ThresholdUseCard) {
        Engine::Debug::LogWarning("Automatic player: the carousel shows no card to play");
        // Closed again so that a failed attempt does not leave the carousel over the board.
        carousel->CloseCarousell();
        co_return;
    }
    // Copied before the drag, since the last log line needs the id after the card has been played.
    const std::string cardId = carousel->SlotByOrder(carousel->m_ActionSlotIndex)->m_CurrCardId;
    // Drag the centre card from its middle to well above the use threshold, one move a frame.
    const glm::vec2 from = Engine::UITest::ScreenCentre(card->GetGameObject());
    // The same x makes the drag vertical. With the threshold at y 600, the release point is y 850.
    const glm::vec2 to(from.x, carousel->m_ThresholdUseCard->GetTransform()->GetPosition().y + 250.0f);
    Engine::Debug::Log(fmt::format("Cards: the automatic player drags {} up from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", cardId,
                                   from.x, from.y, to.x, to.y));
    Engine::Input::QueueMouseButton(0, true, from);
    for (int i = 1; i <= kDragMoves; ++i) {
        auto frame = Engine::Wait::Frame();
        co_await frame;
        // Each move covers a twelfth of the way: from y 250 to y 850 the steps are 50, giving 300,
        // 350 and so on, and the twelfth lands on the target.
        Engine::Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(kDragMoves)));
    }
    auto last = Engine::Wait::Frame();
    co_await last;
    Engine::Input::QueueMouseButton(0, false, to);
    // A trickster card the bank cannot take asks first: the automatic player plays it anyway.
    DV::Cards::PopUpCardsConfirm* confirm = carousel->popUpConfirm.Get();
    // Two outcomes end this wait: the carousel closed, or the confirmation opened. The code below
    // tells them apart by looking at the carousel again, not by met.
    auto used = Engine::Routines::Start(WaitAtMost(
        [carousel, confirm] { return !carousel->isOpened || (confirm && confirm->CanBeClosed() && !confirm->IsClosed()); }, 10.0, met));
    co_await used;
    if (carousel->isOpened && confirm && confirm->CanBeClosed()) {
        Engine::Debug::Log("Cards: the bank holds every trickster; the automatic player plays the card anyway");
        Engine::UITest::Click(confirm->btnConfirm.Get());
        auto closed = Engine::Routines::Start(WaitAtMost([carousel] { return !carousel->isOpened; }, 10.0, met));
        co_await closed;
    }
    // A carousel still open after both waits means that the card was not accepted, so played stays
    // false.
    if (carousel->isOpened) {
        Engine::Debug::LogWarning("Automatic player: the dragged card was not played");
        carousel->CloseCarousell();
        co_return;
    }
    // The limit only bounds the wait: the card has left the carousel by now, so played becomes
    // true even if the effect is still running after 30 seconds.
    auto effect = Engine::Routines::Start(WaitAtMost([] { return CardPlayOver(); }, 30.0, met));
    co_await effect;
    played = true;
    const DV::Model::GameState* state = DV::ServerMediation::GameStateService::Instance()->GameState();
    Engine::Debug::Log(fmt::format("Cards: the automatic player played {}; tile {}, {} cards in the hand", cardId, state->PlayerAtTile,
                                   state->DeckState && state->DeckState->Cards ? state->DeckState->Cards->size() : 0));
}
