#pragma once
// Links the buildings of a player state to the tiles of its board.

#include <vector>

#include "src/core/model/GameState.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/BoardConfigs.h"

namespace DV::Model {

// Walks the board's tiles in board order (`tilesConfig`, one entry per tile index) and hands each Business
// tile the next business record and each Housing tile the next housing record, by array position (not by
// their Index), while records remain; a Bank tile gets the bank. Each linked record stores its tile
// configuration and tile index and builds its UID (businesses and the bank with the board id, housings
// with the board's level); businesses and the bank derive their owned status, housings take their
// landing income at their level on the state's board. Other tiles are skipped. Without a board
// configuration nothing is linked (logged).
void SyncStatesWithConfigs(GameState& state, const std::vector<Ref<BoardTileConfig>>& tilesConfig, const BoardConfig* boardConfig);

}  // namespace DV::Model
