#pragma once
// The turn loop's board neighbours filled by the built board: the player's token, the board cameras,
// the pass and landing labels and the 3D dice. Each adapter looks its board object up at the call, so
// a board rebuilt by a reload or a soft reset is the one that moves. Main thread only.

namespace DV::BoardWiring {

// Plugs the token, cameras and labels into the board controller (before it starts), and the dice
// thrower into the dice panel's world once the panel exists (again after each gameplay start).
void PlugTurnLoopNeighbours();
void PlugDiceThrower();
// Gives the world pop-ups (once built in the gameplay scene) the token's landings and the taps on the
// board's tap boxes, and starts them.
void PlugWorldPopUps();

}  // namespace DV::BoardWiring
