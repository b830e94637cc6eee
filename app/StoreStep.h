#pragma once
// The automatic player's visit of the store (--store-purchases): the menu's store button opens the
// window; once its sections have their cards, the first diamonds pack is bought (the stand-in store
// told to confirm it) and then the first dice pack the wallet can pay; the reward pop-ups are claimed
// by the automatic player's reveal press; the menu's board button closes the store. Each step waits a
// few seconds at most and is logged; nothing is done during the tutorial.

#include "platform/routines/Routine.h"

Engine::Routine VisitStore(double pause);
