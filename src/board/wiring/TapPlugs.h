#pragma once
// The board builder's tap boxes reach the scene's tap handler.

#include "src/board/elements/TileInfoComp.h"

namespace DV::BoardWiring {

// Hands each box to the gameplay scene's TileInfoController, looked up at the call (a box made while
// there is none stays with the builder, whose clean removes it).
ViewController::ITapBoxRegistry* SceneTapBoxes();

}  // namespace DV::BoardWiring
