#pragma once
// The automatic player's hands: a press that must reach its button, and a finger dragged across the
// screen, shared by its steps.

#include <glm/vec2.hpp>

#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"

// Clicks an interactable button where it shows; false (with a warning naming what covers it) when the
// click does not reach it.
bool PressReached(Engine::Button* button);
// A finger from one point to another over a few frames.
Engine::Routine FingerDrag(glm::vec2 from, glm::vec2 to);
