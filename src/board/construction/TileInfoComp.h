#pragma once
// What a tap box on the "TileInfo" layer tells about the tile it stands for, and the registry the tap
// handler reads them from.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "src/core/model/Enums.h"

namespace DV::Construction {

class TileInfoComp : public Engine::Component {
public:
    bool isRevealed = false;
    int32_t tileIndex = 0;
    Model::TileType tileType = Model::TileType::Empty;
};

// The tap handler's side: it receives every box made at a build (the world pop-ups plug theirs in).
class ITapBoxRegistry {
public:
    virtual ~ITapBoxRegistry() = default;
    virtual void AddComp(TileInfoComp* comp) = 0;
};

}  // namespace DV::Construction
