#pragma once
// The automatic player's steps wait for what the screen shows, never for ever.

#include <functional>

#include "platform/routines/Routine.h"

// Ends once `condition` holds or `seconds` of game time have passed; `met` says which.
Engine::Routine WaitAtMost(std::function<bool()> condition, double seconds, bool& met);
