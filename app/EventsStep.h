#pragma once
// The automatic player's visit of the live event after its moves (when told to): the menu's events
// button opens the events window, its rewards tab is chosen and every claimable reward cell is pressed
// in turn, each waiting for its claim's answer (and the reveal, which the automatic player answers);
// then the menu's board button closes the window. Each step waits at most a few seconds and is logged;
// nothing is done without a running event or during the tutorial.

#include "platform/routines/Routine.h"

Engine::Routine VisitEvents(double pause);
