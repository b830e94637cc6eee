#pragma once
// The gameplay scene's views and their controllers in the load pipeline: the turn loop, the dice panel
// and the 3D dice's landing spots, the currency HUD, the menu bar, the canvases, the world pop-ups with
// the taps' tile information, the new-capo window and the player's profile. Each hook calls its
// controller's own CustomAwake, CustomStart, Clean and ShowUI; a view is built from its template the
// first time one of its hooks runs (a content without it logs once and the board goes on without it).

#include "src/board/reset/BoardReset.h"

namespace DiceRoller {
class DieThrower;
}

namespace DV::BoardWiring {

// Builds an authored template once: true when `alive` or once built; false when the content lacks the
// template (told once per template) or it cannot be built (logged).
bool BringUpTemplate(bool alive, const char* name, const char* what);

// `dice`: the scene's 3D dice, given the built board's landing spots (null: none).
void RegisterGameplayViewsHooks(Pipeline::BoardReset& reset, DiceRoller::DieThrower* (*dice)());

}  // namespace DV::BoardWiring
