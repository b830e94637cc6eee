/*
 * Fills the editors' copy from the live state: plain values are assigned, nested records go
 * through the model's clone helpers, and the tile indices those helpers drop are put back
 * afterwards. Cloning must come first, because the restoring step writes into the finished copy.
 */
#include "src/core/model/GameState.h"
#include "src/debug/admin/Debug_GameStateBody.h"

namespace DV::DevDebug {

namespace {

// The records' own copies leave out where a building stands; the editors need it (never sent).
template <class T>
void KeepTileIndices(const Model::RefList<T>& source, Model::RefList<T>& copy) {
    if (!source || !copy) return;
    // Pairs entries by position, so it relies on the clone keeping the source's order. Null
    // entries on either side are skipped.
    for (size_t i = 0; i < source->size() && i < copy->size(); ++i)
        if ((*source)[i] && (*copy)[i]) (*copy)[i]->TileIndex = (*source)[i]->TileIndex;
}

}  // namespace

void Debug_GameStateBody::Clone(const Model::GameState& source) {
    id = source.UserID;
    maxSc = source.MaxSC;
    turn = source.CurrentTurn;
    diceAmount = source.DiceAmount;
    playerAtTile = source.PlayerAtTile;
    nextDiceAt = source.StrNextDiceAt;
    serverTime = source.StrServerTime;
    level = source.CurrentStageID;
    boardId = source.CurrentBoardID;
    currentSkinId = source.CurrentSkinID;
    lastCombatResult = source.LastCombatResult;
    inRaid = source.InRaidMode;
    lastDrawnCard = source.LastDrawnCard;
    unlockedTiles = source.UnlockedTiles;
    currencies = Model::CloneRef(source.CurrencyState);
    housing = Model::CloneRefList(source.HousingsState);
    KeepTileIndices(source.HousingsState, housing);
    businesses = Model::CloneRefList(source.BusinessesState);
    KeepTileIndices(source.BusinessesState, businesses);
    boardTasks = Model::CloneRef(source.BoardTasksState);
    capos = Model::CloneRefList(source.CapoStates);
    // An empty list becomes an absent one, which lets the record's OmitWhenNull rule drop the
    // member from the JSON.
    raidResult = source.RaidResults && !source.RaidResults->empty() ? Model::CloneRefList(source.RaidResults) : std::nullopt;
    profile = Model::CloneRef(source.PlayerProfile);
    deck = Model::CloneRef(source.DeckState);
    bossStatus = source.BossStatus;
    bank = Model::CloneRef(source.BankState);
    if (bank) bank->TileIndex = source.BankState->TileIndex;
    gateDefense = Model::CloneRefList(source.GateDefenses);
    // Assigned, not cloned like the records above: changing the boost through this member would
    // change the running game's record too.
    nextCombatBoost = source.PendingCombatBoost;
}

}  // namespace DV::DevDebug
