#pragma once
// The automatic player's battles, through the real screens: the battle button of the business or bank
// pop-up it stands on (and, at a gameplay start, a tap on the fightable business under its token), the
// formation (each capo with energy dragged with the pointer onto a free attack slot, then the start
// button; the cancel button when none can fight) and the results pop-up's continue button.

#include "platform/routines/Routine.h"

namespace Engine {
class Button;
class Component;
}

namespace BattleStep {

// The battle button of the open business or bank pop-up on the player's tile; null when none.
Engine::Button* FightButton();
// A business pop-up offers its battle (also while it is still showing).
bool FightOffered();
// The results pop-up's continue button once it can be closed; null when none.
Engine::Button* ResultsButton();
// True while a formation waits for the player over a staged arena, the curtain lifted.
bool FormationWaiting();
// Drags the capos that can fight onto the slots, then presses start (or cancel when none can).
Engine::Routine PlayFormation();
// True once after the formation's start or cancel press met something over it: the formation is played again.
bool TakeFormationMiss();
// The token stands on a business of an NPC.
bool FightableBusinessUnderToken();
// The fightable business under the token, tapped as a person would; false when there is none.
bool TapBusinessUnderToken();
// A battle was cancelled for want of capos: no battle is offered again until the next move.
bool HeldBack();
void ReleaseHold();

}  // namespace BattleStep
