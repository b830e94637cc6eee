#pragma once
// The live events in the client: the components that authored scenes name, and the narrow interfaces
// of the built pieces (the game-state store's premium hook, the menu bar's events tab) filled with
// the events' real classes.

namespace DV::EventsWiring {

// The events' components for authored scenes and templates.
void RegisterEventsContent();
// Fills every events interface; idempotent.
void PlugEvents();
void UnplugEvents();

}  // namespace DV::EventsWiring
