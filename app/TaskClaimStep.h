#pragma once
// The automatic player's task claims, as a small step after each move: every slot of the task HUD that
// shows its claim view is claimed through the screen (its claim button, then the info pop-up's collect
// button, each after `pause` game seconds), waiting for the server's answer to move the layer on.
// Nothing is claimed during the tutorial, whose steps drive the HUD. Each claim is logged; a press that
// does not reach its button, or an answer that does not come within 10 s, ends the step (logged).

#include "platform/routines/Routine.h"

Engine::Routine ClaimCompletedTasks(double pause);
