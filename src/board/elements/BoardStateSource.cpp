/*
 * Answers each question about the board's state from either the player's game or the raid, chosen
 * anew on every call. InRaidMode decides first, and a raid without state gives empty results
 * rather than falling back to the player's own. Callers therefore need no mode check, but must
 * handle null or absent values.
 */
#include "src/board/elements/BoardStateSource.h"

#include "src/core/services/GameStateService.h"

namespace BoardStateSource {
namespace {
const IRaidBoardState* s_Raid = nullptr;
// These absent lists live as long as the program because Housings and Businesses return
// references, which must not point to a temporary.
const DV::Model::RefList<DV::Model::HousingState> kNoHousings;
const DV::Model::RefList<DV::Model::BusinessState> kNoBusinesses;
}  // namespace

void SetRaidSource(const IRaidBoardState* source) { s_Raid = source; }

DV::Model::GameState* Game() {
    if (!DV::ServerMediation::GameStateService::IsAlive()) return nullptr;
    return DV::ServerMediation::GameStateService::Instance()->GameState();
}

bool InRaidMode() {
    const auto* game = Game();
    return game && game->InRaidMode;
}

DV::Model::RaidStateResponse* Raid() { return InRaidMode() && s_Raid ? s_Raid->RaidState() : nullptr; }

const DV::Model::RefList<DV::Model::HousingState>& Housings() {
    if (InRaidMode()) return Raid() ? Raid()->housing : kNoHousings;
    return Game() ? Game()->HousingsState : kNoHousings;
}

const DV::Model::RefList<DV::Model::BusinessState>& Businesses() {
    if (InRaidMode()) return Raid() ? Raid()->businesses : kNoBusinesses;
    return Game() ? Game()->BusinessesState : kNoBusinesses;
}

DV::Model::BankState* Bank() {
    if (InRaidMode()) return Raid() ? Raid()->bank.get() : nullptr;
    return Game() ? Game()->BankState.get() : nullptr;
}

// Null means there is no state at all; a valid pointer may still lead to a list without a value,
// which the caller can create in place.
DV::Model::List<int32_t>* UnlockedTiles() {
    if (InRaidMode()) return Raid() ? &Raid()->unlockedTiles : nullptr;
    return Game() ? &Game()->UnlockedTiles : nullptr;
}

DV::Model::Text CurrentBoardID() {
    if (InRaidMode()) return Raid() ? Raid()->boardId : DV::Model::Text();
    return Game() ? Game()->CurrentBoardID : DV::Model::Text();
}

// Tile 0 is also the answer when no state exists.
int32_t PlayerAtTile() {
    if (InRaidMode()) return Raid() ? Raid()->playerAtTile : 0;
    return Game() ? Game()->PlayerAtTile : 0;
}

}  // namespace BoardStateSource
