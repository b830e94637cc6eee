#pragma once
// Which player state the board shows: the player's own game state, or on a raided board (game state
// InRaidMode) the raid state that the raid service plugs in. Every list may be absent.

#include <vector>

#include "src/core/model/GameState.h"
#include "src/core/model/RaidRecords.h"

namespace BoardStateSource {

class IRaidBoardState {
public:
    virtual ~IRaidBoardState() = default;
    // The running raid's state; null while none is held.
    virtual DV::Model::RaidStateResponse* RaidState() const = 0;
};

// The source must outlive its plugging; null unplugs.
void SetRaidSource(const IRaidBoardState* source);

DV::Model::GameState* Game();
bool InRaidMode();
// The raid state while in raid mode (null otherwise or when none is plugged in).
DV::Model::RaidStateResponse* Raid();

const DV::Model::RefList<DV::Model::HousingState>& Housings();
const DV::Model::RefList<DV::Model::BusinessState>& Businesses();
DV::Model::BankState* Bank();
// The unlocked tiles; the list itself so that the presenter can add the raid tile to it.
DV::Model::List<int32_t>* UnlockedTiles();
DV::Model::Text CurrentBoardID();
int32_t PlayerAtTile();

}  // namespace BoardStateSource
