#pragma once
// The automatic player's visit of the capos after its moves: the menu's capos button opens the
// collection; when an owned capo can be upgraded, its portrait opens the detail pop-up and the
// upgrade button upgrades it (the skill information a new level opens is closed with its button);
// then the pop-up's close button and the menu's board button close both. Each press waits at
// most a few seconds for its screen (10 s for the server's answer) and is logged; nothing is done
// during the tutorial.

#include "platform/routines/Routine.h"

Engine::Routine VisitCapos(double pause);
