/*
 * Turns a raid-state answer into the raid the client plays on: the answer's fields are copied in,
 * its building records are bound to the tiles of the raided board, and landings and bank battles
 * then change their statuses in place. The tile look-ups compare each record's TileIndex, so
 * SyncStatesWithConfigs has to follow Clone before they or SyncLanding can be relied on to find a
 * building.
 */
#include "src/raid/service/RaidState.h"

#include <algorithm>

#include "src/core/rules/FormulaService.h"

namespace DV::Model {

namespace {

// Null lists and null entries are passed over. The result is borrowed: it points into a record the
// list holds, so it must not be kept beyond that record.
template <class T, class Match>
T* FirstOf(const RefList<T>& list, Match match) {
    if (!list) return nullptr;
    for (const Ref<T>& entry : *list)
        if (entry && match(*entry)) return entry.get();
    return nullptr;
}

// Every status but NotOwned counts as owned, Broken included, so a broken building still has its
// owner.
OwnedStatus OwnedFrom(OperationalStatus status) {
    return status == OperationalStatus::NotOwned ? OwnedStatus::NPC : OwnedStatus::Owned;
}

}  // namespace

BusinessState* RaidState::GetBusinessStateAtTileIndex(int32_t tileIndex) const {
    return FirstOf(businesses, [tileIndex](const BusinessState& b) { return b.TileIndex == tileIndex; });
}

HousingState* RaidState::GetHousingState(int32_t tileIndex) const {
    return FirstOf(housing, [tileIndex](const HousingState& h) { return h.TileIndex == tileIndex; });
}

bool RaidState::TileUnlocked(int32_t index) const {
    return unlockedTiles && std::find(unlockedTiles->begin(), unlockedTiles->end(), index) != unlockedTiles->end();
}

RaidCapoState* RaidState::GetCapoState(std::string_view capoId) const {
    return FirstOf(capos, [capoId](const RaidCapoState& c) { return c.CapoID && *c.CapoID == capoId; });
}

// Assigning through the base reference replaces all the answer's fields at once, absent ones too,
// so nothing of an earlier raid survives.
void RaidState::Clone(const RaidStateResponse& source) {
    RaidStateResponse& self = *this;
    self = source;
    currencies = nullptr;
}

void RaidState::SyncStatesWithConfigs(const RefList<BoardTileConfig>& tilesConfig, const BoardConfig& boardConfig) {
    if (!tilesConfig) return;
    size_t businessAt = 0;
    size_t housingAt = 0;
    for (size_t index = 0; index < tilesConfig->size(); ++index) {
        const Ref<BoardTileConfig>& tile = (*tilesConfig)[index];
        if (!tile) continue;
        const auto tileIndex = static_cast<int32_t>(index);
        switch (tile->Type) {
            case TileType::Business: {
                // The counter moves on even when the record is missing, which keeps later pairs
                // aligned. Tiles Business, Housing, Business give businesses[0] tile 0, housing[0]
                // tile 1 and businesses[1] tile 2, even if businesses[0] is null.
                const size_t at = businessAt++;
                if (!businesses || at >= businesses->size() || !(*businesses)[at]) break;
                BusinessState& business = *(*businesses)[at];
                business.CacheRelativeData(tile, tileIndex);
                business.BuildUID(boardConfig.BoardID);
                business.OwnedStatus = OwnedFrom(business.OperationalStatus);
                break;
            }
            case TileType::Bank: {
                if (!bank) break;
                bank->CacheRelativeData(tile, tileIndex);
                bank->BuildUID(boardConfig.BoardID);
                bank->OwnedStatus = OwnedFrom(bank->OperationalStatus);
                break;
            }
            case TileType::Housing: {
                const size_t at = housingAt++;
                if (!housing || at >= housing->size() || !(*housing)[at]) break;
                HousingState& house = *(*housing)[at];
                house.CacheRelativeData(tile, tileIndex, ServerMediation::FormulaService::GetHousingIncome(house.Level, std::string_view()));
                house.BuildUID(boardConfig.StageID);
                break;
            }
            default:
                break;
        }
    }
}

void RaidState::SyncLanding(int32_t tileIndex) {
    if (HousingState* house = GetHousingState(tileIndex)) {
        house->Status = OperationalStatus::Broken;
        return;
    }
    if (BusinessState* business = GetBusinessStateAtTileIndex(tileIndex)) business->OperationalStatus = OperationalStatus::Broken;
}

void RaidState::SyncCombat(bool win) {
    // Compares with the token's tile, so playerAtTile must already hold the battle's tile and the
    // bank must be bound.
    if (!bank || bank->TileIndex != playerAtTile) return;
    if (win) bank->OperationalStatus = OperationalStatus::Broken;
    bank->LastCombatTurn = turn;
}

}  // namespace DV::Model
