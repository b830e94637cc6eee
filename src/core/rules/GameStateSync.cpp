/*
 * Pairs the player's building records with board tiles in one pass over the tiles. Two cursors,
 * one for businesses and one for housings, move forward as tiles of their kind come up, so the
 * order of the records decides which tile each one gets. The records are changed in place through
 * the state.
 */
#include "src/core/rules/GameStateSync.h"

#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"

namespace DV::Model {

void SyncStatesWithConfigs(GameState& state, const std::vector<Ref<BoardTileConfig>>& tilesConfig, const BoardConfig* boardConfig) {
    if (!boardConfig) {
        Engine::Debug::LogError("GameState.SyncStatesWithConfigs: no board configuration");
        return;
    }
    // 1. One counter per kind of building.
    size_t businesses = 0;
    size_t housings = 0;
    const Text& boardId = boardConfig->BoardID;
    const ServerMediation::ConfigId incomeBoard(state.CurrentBoardID);
    // 2. Each tile in board order.
    for (size_t index = 0; index < tilesConfig.size(); ++index) {
        const Ref<BoardTileConfig>& tile = tilesConfig[index];
        // A null tile uses up no record, but index still counts it, so the tiles after it keep
        // their board position.
        if (!tile) continue;
        const auto tileIndex = static_cast<int32_t>(index);
        switch (tile->Type) {
            case TileType::Business: {
                // The break leaves only the switch: when the business records run out, later bank
                // and housing tiles are still linked.
                if (!state.BusinessesState || businesses >= state.BusinessesState->size()) break;
                // The cursor moves before the null check, so with records A, null, C the second
                // Business tile stays unlinked and the third gets C.
                const Ref<BusinessState>& business = (*state.BusinessesState)[businesses++];
                if (!business) break;
                business->CacheRelativeData(tile, tileIndex);
                business->BuildUID(boardId);
                business->SetOwnedStatus();
                break;
            }
            case TileType::Bank: {
                BankState* bank = state.BankState.get();
                if (!bank) break;
                bank->CacheRelativeData(tile, tileIndex);
                bank->BuildUID(boardId);
                bank->SetOperationalStatus();
                break;
            }
            case TileType::Housing: {
                if (!state.HousingsState || housings >= state.HousingsState->size()) break;
                const Ref<HousingState>& housing = (*state.HousingsState)[housings++];
                if (!housing) break;
                const int32_t income = ServerMediation::FormulaService::GetHousingIncome(housing->Level, incomeBoard);
                housing->CacheRelativeData(tile, tileIndex, income);
                housing->BuildUID(boardConfig->StageID);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace DV::Model
