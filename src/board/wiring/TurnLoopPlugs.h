#pragma once
// The turn loop's board neighbours filled by the built board: the player's token, the board cameras,
// the pass and landing labels and the 3D dice. Each adapter looks its board object up at the call, so
// a board rebuilt by a reload or a soft reset is the one that moves. Main thread only.

namespace DV::BoardWiring {

// Plugs the token, cameras and labels into the board controller (before it starts), and the dice
// thrower into the dice panel's world once the panel exists (again after each gameplay start).
void PlugTurnLoopNeighbours();
void PlugDiceThrower();

}  // namespace DV::BoardWiring
