#pragma once
// The running raid as the client holds it: the raid-state answer's fields plus the look-ups and the
// bindings of the raided board's buildings to its tiles. The board, the battles and the HUD read it
// through the raid service; the service is its only writer (apart from the raid board's battle outcome).

#include <cstdint>
#include <string_view>

#include "src/core/model/RaidRecords.h"
#include "src/core/model/configs/ConfigsResponse.h"

namespace DV::Model {

struct RaidState : RaidStateResponse {
    // First business or housing on the tile, or null.
    BusinessState* GetBusinessStateAtTileIndex(int32_t tileIndex) const;
    HousingState* GetHousingState(int32_t tileIndex) const;
    bool TileUnlocked(int32_t index) const;
    // First raid capo with that id, or null.
    RaidCapoState* GetCapoState(std::string_view capoId) const;

    // Takes the answer's fields; its lists and records become the state's ("currencies" is not kept).
    void Clone(const RaidStateResponse& source);

    // Binds the i-th business / housing tile of the board to the i-th business / housing of the state,
    // and the bank tile to the bank; tiles beyond a list's length stay unbound.
    void SyncStatesWithConfigs(const RefList<BoardTileConfig>& tilesConfig, const BoardConfig& boardConfig);
    // The building on the landing tile breaks: the first housing there, else the first business.
    void SyncLanding(int32_t tileIndex);
    // On the bank's tile: a win breaks the bank; either way its last combat turn becomes the current turn.
    void SyncCombat(bool win);
};

}  // namespace DV::Model
