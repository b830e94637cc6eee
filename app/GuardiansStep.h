#pragma once
// The automatic player's visit of the gate's guardians after its moves: the menu's defense button
// opens the guardians screen over the gate's arena; with a free defense slot, the first capo of the
// bar that guards neither place is dragged onto it with a finger and applied (the confirmation, if
// any, confirmed); without one the screen is closed. Each step waits at most a few seconds and is
// logged; nothing is done during the tutorial or in a raid.

#include "platform/routines/Routine.h"

Engine::Routine SetGateGuardian(double pause);
