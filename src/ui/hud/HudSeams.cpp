/*
 * Holds the single set of neighbour pointers, created on the first call and shared by reference.
 */
#include "src/ui/hud/HudSeams.h"

namespace DV::ViewController {

HudNeighbours& Neighbours() {
    static HudNeighbours neighbours;
    return neighbours;
}

}  // namespace DV::ViewController
