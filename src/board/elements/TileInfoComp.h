#pragma once
// A tap box of the board builder on the "TileInfo" layer: it carries the tile index, type and revealed
// flag of the element it stands for and shows nothing itself. The tap handler reports the box a tap
// hits; the builder hands every box it makes to a tap box registry.

#include "src/board/elements/BoardElementBase.h"

namespace DV::ViewController {

class TileInfoComp : public BoardElementBase {
public:
    void Reveal() override {}
    void Hide() override {}
};

// Who takes the boxes of a build (the tap handler).
class ITapBoxRegistry {
public:
    virtual ~ITapBoxRegistry() = default;
    virtual void AddComp(TileInfoComp* comp) = 0;
};

}  // namespace DV::ViewController
