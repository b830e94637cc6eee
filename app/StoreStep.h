#pragma once
// The automatic player's visit of the store (--store-purchases): the menu's store button opens the
// window; once its sections have their cards, it scrolls to the diamonds and the first pack is bought
// (the stand-in store told to confirm it), then to the dice and the first pack the wallet can pay; the reward pop-ups are claimed
// by the automatic player's reveal press; the menu's board button closes the store. Each step waits a
// few seconds at most and is logged; nothing is done during the tutorial.

#include "platform/routines/Routine.h"

Engine::Routine VisitStore(double pause);

// The automatic player's daily offer (--buy-daily-offer): the menu's store button opens the window at
// its daily offers; the first offer the wallet pays in hard or soft currency is pressed, and the buy
// button of the capo detail it opens; the shard reveal is claimed by the reveal press; the menu's
// board button closes the store. Nothing happens without an offer to pay or during the tutorial.
Engine::Routine BuyDailyOfferInStore(double pause);
