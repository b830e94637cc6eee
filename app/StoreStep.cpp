/*
 * Drives the store through its on-screen buttons, with routines that await one another. Both
 * public routines open the window from the menu, scroll to a section, press the first card that
 * can be bought, wait until the game state or the card shows the purchase, and close through the
 * menu's board button. Result flags live in the awaiting routine and are passed by reference, so a
 * started routine is awaited before its flag is read or reused. Once the window has opened, a
 * failed purchase is only logged and the run still goes on to the close.
 */
#include "app/StoreStep.h"

#include <fmt/format.h>

#include <functional>

#include "app/StepWaits.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/json/Json.h"
#include "platform/routines/Wait.h"
#include "platform/ui/UITest.h"
#include "src/core/services/GameStateService.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/window/StoreUi_Item_DailyOffer.h"
#include "src/store/window/StoreController.h"
#include "src/store/wiring/StoreWiring.h"
#include "src/ui/menu/MenuController.h"

namespace {

using DV::ServerMediation::GameStateService;
using DV::Store::PurchaseInProgressController;
using DV::Store::StoreController;
using DV::Store::StoreUI_Item;
using DV::ViewController::MenuCategory;
using DV::ViewController::MenuController;

// False covers both a button that cannot be pressed and one that is covered. Each case logs its
// own warning, so callers need not report a failed press again.
bool Press(Engine::Button* button, const char* what) {
    if (!button || !button->GetInteractable()) {
        Engine::Debug::LogWarning(std::string("Automatic player: ") + what + " cannot be pressed");
        return false;
    }
    const Engine::UITest::ClickResult click = Engine::UITest::Click(button);
    if (!click.ReachedTarget())
        Engine::Debug::LogWarning(std::string("Automatic player: ") + what + " is covered by " +
                                  (click.hit ? click.hit->GetName() : std::string("nothing")));
    return click.ReachedTarget();
}

// Only the first link of the category that has a button is tried. Without one the result is false
// and nothing is logged.
bool PressMenu(MenuCategory category, const char* what) {
    for (const auto& link : MenuController::Instance()->menuButtonLinks)
        if (link.menuCategory == category && link.menuButton) return Press(link.menuButton->button.Get(), what);
    return false;
}

// Missing state reads as 0, so a wait for a rise above an earlier balance stays unmet while the
// state is absent.
int Hc() {
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    return state && state->CurrencyState ? state->CurrencyState->HardCurrency : 0;
}

int Dice() {
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    return state ? state->DiceAmount : 0;
}

// The first card of the section whose buy button can be pressed.
StoreUI_Item* FirstBuyable(DV::Store::StoreUI_Section* section) {
    if (!section) return nullptr;
    for (auto& item : section->items)
        if (item && item->BuyEnabled() && item->GetGameObject()->ActiveInHierarchy()) return item.Get();
    return nullptr;
}

// The first daily-offer card, not bought, paid in a currency the wallet holds enough of.
DV::Store::StoreUi_Item_DailyOffer* FirstPayableOffer(DV::Store::StoreUI* window) {
    DV::Store::StoreUI_Section_DailyOffer* section = window->storeSection_DailyOffer.Get();
    if (!section || !section->GetGameObject()->ActiveInHierarchy()) return nullptr;
    for (DV::Store::StoreUi_Item_DailyOffer* card : section->Cards())
        if (card && card->myType != DV::Model::PriceType::ad && !card->GetCachedDataOffer().purchased && card->BuyEnabled())
            return card;
    return nullptr;
}

// The spawned sections are part of the test because the routines read the sections' cards once
// this holds.
bool StoreShown() {
    if (!StoreController::IsAlive() || !StoreController::Instance()->storeUI) return false;
    DV::Store::StoreUI* window = StoreController::Instance()->storeUI.Get();
    return window->CanBeClosed() && !window->IsClosed() && window->SectionsSpawned();
}

// Outside the tutorial: the menu's store button, then the window open with its sections' cards.
Engine::Routine OpenStoreFromMenu(double pause, bool& opened) {
    // Cleared first, so that each early exit below leaves the caller with false: no state, the
    // tutorial, no menu, or a press that failed.
    opened = false;
    const DV::Model::GameState* state = GameStateService::Instance()->GameState();
    if (!state || state->InFTUE || !MenuController::IsAlive()) co_return;
    co_await Engine::Wait::Seconds(pause);
    if (!PressMenu(MenuCategory::store, "the menu's store button")) co_return;
    auto open = Engine::Routines::Start(WaitAtMost([] { return StoreShown(); }, 8.0, opened));
    co_await open;
    if (!opened) Engine::Debug::LogWarning("Automatic player: the store did not open");
}

// The store scrolled to a section (8 s at most), as a person would before pressing its cards.
Engine::Routine ScrollTo(DV::ViewController::StoreSection section) {
    StoreController::Instance()->GoToSection(section);
    bool met = false;
    // The outcome is not passed on: if the store is still opening after 8 s, the caller carries on
    // and searches the section anyway.
    auto scrolled = Engine::Routines::Start(WaitAtMost([] { return !StoreController::Instance()->Opening(); }, 8.0, met));
    co_await scrolled;
}

// The menu's board button, pressed again while a reward reveal or a new capo's window still covers
// it; then the window closed.
Engine::Routine CloseStoreFromMenu(double pause, DV::Store::StoreUI* window) {
    bool reached = false;
    // Each attempt waits one pause first, so the limit scales with it: with a pause of 0.5, the 40
    // attempts take about 20 s before giving up.
    for (int attempt = 0; attempt < 40 && !reached; ++attempt) {
        co_await Engine::Wait::Seconds(pause);
        // Clicked directly rather than through Press, which would log a warning for each attempt
        // that finds the button covered.
        for (const auto& link : MenuController::Instance()->menuButtonLinks)
            if (link.menuCategory == MenuCategory::board && link.menuButton && link.menuButton->button)
                reached = Engine::UITest::Click(link.menuButton->button.Get()).ReachedTarget();
    }
    if (!reached) {
        Engine::Debug::LogWarning("Automatic player: the menu's board button stayed covered");
        co_return;
    }
    bool met = false;
    auto closed = Engine::Routines::Start(WaitAtMost([window] { return window->IsClosed(); }, 5.0, met));
    co_await closed;
    Engine::Debug::Log(met ? "Automatic player: store closed" : "Automatic player: the store did not close");
}

}  // namespace

Engine::Routine BuyDailyOfferInStore(double pause) {
    bool met = false;
    auto open = Engine::Routines::Start(OpenStoreFromMenu(pause, met));
    co_await open;
    if (!met) co_return;
    // Read only after a successful open, since that wait has already checked that the controller
    // is alive and has its window.
    DV::Store::StoreUI* window = StoreController::Instance()->storeUI.Get();
    auto toOffers = Engine::Routines::Start(ScrollTo(DV::ViewController::StoreSection::DailyOffer));
    co_await toOffers;
    // The flag this wait sets is not read. The search is run again below, which yields the card
    // itself or null after a time-out.
    auto payable = Engine::Routines::Start(WaitAtMost([window] { return FirstPayableOffer(window) != nullptr; }, 4.0, met));
    co_await payable;
    DV::Store::StoreUi_Item_DailyOffer* card = FirstPayableOffer(window);
    if (!card) {
        Engine::Debug::Log("Automatic player: no daily offer can be paid now");
    } else {
        // Offer, cost and currency are copied before the purchase for the closing log line, since
        // the card may be gone or changed by then.
        const DV::Model::DailyOfferData offer = card->GetCachedDataOffer();
        const int cost = card->costData;
        const std::string currency(Engine::Json::EnumToName(card->myType));
        co_await Engine::Wait::Seconds(pause);
        if (Press(card->btnBuy.Get(), "the daily offer's buy button")) {
            auto* detail = DV::Capos::CapoManagementController::Instance();
            // The pop-up is fetched anew on each poll because it may not be there yet when the
            // wait starts. The wait holds only once the panel and its button exist and the button
            // is enabled, which is what lets the press below reach through them.
            auto shown = Engine::Routines::Start(WaitAtMost([detail] {
                DV::Capos::CapoManagementPopup* popup = detail->capoManagementUI.Get();
                return popup && popup->CanBeClosed() && !popup->IsClosed() && popup->panelBuyCapoDailyOffer &&
                       popup->panelBuyCapoDailyOffer->btnBuy && popup->panelBuyCapoDailyOffer->btnBuy->IsBntEnable();
            }, 8.0, met));
            co_await shown;
            co_await Engine::Wait::Seconds(pause);
            if (met && Press(detail->capoManagementUI->panelBuyCapoDailyOffer->btnBuy->button.Get(), "the capo detail's offer button")) {
                // The wait tests this reference as well as the purchased flag, so a card that no
                // longer exists counts as bought too.
                Engine::Ref<DV::Store::StoreUi_Item_DailyOffer> bought(card);
                auto done = Engine::Routines::Start(WaitAtMost([bought] { return !bought || bought->GetCachedDataOffer().purchased; }, 10.0, met));
                co_await done;
                if (met)
                    Engine::Debug::Log(fmt::format("Automatic player: daily offer {} bought ({} x{} for {} {})", offer.order,
                                                   offer.capoId.value_or(""), offer.amount, cost, currency));
                else
                    Engine::Debug::LogWarning("Automatic player: the daily offer was not granted");
            } else if (!met) {
                // Only the time-out is reported here, as a failed press has already logged its own
                // warning.
                Engine::Debug::LogWarning("Automatic player: the capo detail did not offer the daily offer");
            }
        }
    }
    // Reached whether the offer was bought, failed or was never found, so the window does not stay
    // open over the board.
    auto close = Engine::Routines::Start(CloseStoreFromMenu(pause, window));
    co_await close;
}

Engine::Routine VisitStore(double pause) {
    bool met = false;
    auto open = Engine::Routines::Start(OpenStoreFromMenu(pause, met));
    co_await open;
    if (!met) co_return;
    DV::Store::StoreUI* window = StoreController::Instance()->storeUI.Get();
    Engine::Debug::Log(fmt::format("Automatic player: store open at frame {}, {} diamonds packs, {} dice packs, {} briefcases",
                                   Engine::Time::FrameCount(),
                                   window->storeUI_Section_Diamonds ? window->storeUI_Section_Diamonds->items.size() : 0,
                                   window->storeSection_Dices ? window->storeSection_Dices->items.size() : 0,
                                   window->storeSection_Briefcase ? window->storeSection_Briefcase->items.size() : 0));
    // A diamonds pack, confirmed at the stand-in store, once the store has scrolled to the diamonds.
    auto toDiamonds = Engine::Routines::Start(ScrollTo(DV::ViewController::StoreSection::HC));
    co_await toDiamonds;
    if (StoreUI_Item* pack = FirstBuyable(window->storeUI_Section_Diamonds.Get())) {
        // The balance is taken before the press because a rise above it is the only sign of the
        // grant. Taken later, it could already include the pack, and the wait would run out.
        const int before = Hc();
        if (auto* phone = DV::StoreWiring::StandIn()) phone->QueueOutcome(pack->itemData.id, Engine::Purchasing::PurchaseOutcome::Success);
        co_await Engine::Wait::Seconds(pause);
        if (Press(pack->btnBuy.Get(), "the diamonds pack's buy button")) {
            // Both parts must hold in the same poll: from 50 diamonds, a balance of 150 counts
            // only once the purchase pop-up is no longer open. The size of the rise is not checked
            // against the pack.
            auto bought = Engine::Routines::Start(WaitAtMost([before] { return Hc() > before && !PurchaseInProgressController::Instance()->IsOpen(); }, 10.0, met));
            co_await bought;
            if (met) Engine::Debug::Log(fmt::format("Automatic player: diamonds pack {} bought ({} -> {} hc)", pack->itemData.id, before, Hc()));
            else Engine::Debug::LogWarning("Automatic player: the diamonds pack was not granted");
        }
    }
    // A dice pack the wallet pays, in view.
    auto toDice = Engine::Routines::Start(ScrollTo(DV::ViewController::StoreSection::Dices));
    co_await toDice;
    // Up to 8 s for a card to become buyable; as with the next wait, running out of time does not
    // end the visit.
    auto buttons = Engine::Routines::Start(WaitAtMost([window] { return FirstBuyable(window->storeSection_Dices.Get()) != nullptr; }, 8.0, met));
    co_await buttons;
    // The diamonds pop-up and the purchase pop-up gone first.
    auto clear = Engine::Routines::Start(WaitAtMost([] { return PurchaseInProgressController::Instance()->IsClosed(); }, 10.0, met));
    co_await clear;
    // Searched again after both waits, since the first buyable card may have changed meanwhile.
    // Null leads to the log line in the else branch, and the visit still closes the store.
    if (StoreUI_Item* pack = FirstBuyable(window->storeSection_Dices.Get())) {
        const int before = Dice();
        // The diamonds reveal may still cover the store: pressed again until the press reaches the button.
        bool reached = false;
        for (int attempt = 0; attempt < 20 && !reached; ++attempt) {
            co_await Engine::Wait::Seconds(pause);
            // A missing or disabled button counts as a failed attempt like a covered one, so it is
            // tried again after the next pause.
            reached = pack->btnBuy && pack->btnBuy->GetInteractable() && Engine::UITest::Click(pack->btnBuy.Get()).ReachedTarget();
        }
        if (!reached) Engine::Debug::LogWarning("Automatic player: the dice pack's buy button stayed covered");
        if (reached) {
            auto bought = Engine::Routines::Start(WaitAtMost([before] { return Dice() > before && !PurchaseInProgressController::Instance()->IsOpen(); }, 10.0, met));
            co_await bought;
            if (met) Engine::Debug::Log(fmt::format("Automatic player: dice pack {} bought ({} -> {} dice)", pack->itemData.id, before, Dice()));
            else Engine::Debug::LogWarning("Automatic player: the dice pack was not granted");
        }
    } else {
        Engine::Debug::Log("Automatic player: no dice pack can be paid now");
    }
    // The close begins with a pause of its own, so with a pause of 2 the board button is first
    // pressed after about 8 s.
    co_await Engine::Wait::Seconds(pause * 3);
    auto close = Engine::Routines::Start(CloseStoreFromMenu(pause, window));
    co_await close;
}
