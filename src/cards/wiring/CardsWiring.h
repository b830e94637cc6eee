#pragma once
// The cards in the running client: their authored components, the draw scene and the hand's card use
// in the board's load pipeline (the draw scene is built from its template at the first board load),
// the board construction's deck placement, and the reward reveal's card look-up.

#include "src/board/reset/BoardReset.h"

namespace DV::CardsWiring {

// The cards' component types, for the content that names them.
void RegisterCardsContent();
// Registers the hooks of "CardsWorldController" and "CardsHandController" (once) and plugs the
// board construction and the reward reveal into the cards.
void RegisterCardsHooks(Pipeline::BoardReset& reset);

}  // namespace DV::CardsWiring
