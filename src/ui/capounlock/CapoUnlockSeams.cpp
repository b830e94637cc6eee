/*
 * Holds the one shared set, created with null pointers on first use and filled through the
 * returned reference.
 */
#include "src/ui/capounlock/CapoUnlockSeams.h"

namespace DV::ViewController {
CapoUnlockNeighbourSet& CapoUnlockNeighbours() {
    static CapoUnlockNeighbourSet set;
    return set;
}
}  // namespace DV::ViewController
