#pragma once
// The live events in the client: the components that authored scenes and templates name, the events
// rig (window, pictures, pop-ups) brought up from content, and the narrow interfaces of the built
// pieces (the game-state store's premium hook, the menu bar's events tab, the service's opening of the
// rewards tab) filled with the events' real classes.

#include "src/board/reset/BoardReset.h"

namespace DV::EventsWiring {

// The events' components for authored scenes and templates.
void RegisterEventsContent();
// The game-state store's premium hook; idempotent.
void PlugEvents();
void UnplugEvents();
// The events window's set-up and clean in the board's lifecycle lists, and the menu bar's events tab;
// idempotent.
void RegisterBoardHooks(Pipeline::BoardReset& reset);
// The events rig from "events/Events", once per scene; false (logged) when the content lacks it.
bool BringUpEvents();

}  // namespace DV::EventsWiring
