#pragma once
// The automatic player's rewarded ads (--watch-ads): one video for each ad button the board offers
// (its small diamonds and free-card buttons, and the out-of-dice pop-up's free dice when it is open),
// each pressed as a finger would; the reward reveals are claimed by the automatic player's reveal press.
// Each step waits a few seconds at most and is logged; nothing is done during the tutorial.

#include "platform/routines/Routine.h"

Engine::Routine WatchAds(double pause);
