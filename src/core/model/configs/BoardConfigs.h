#pragma once
// Boards, their tiles and their task sets, as the configuration package describes them.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/JsonRules.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"

namespace DV::Model {

// One board (member "board"): its level, its tiles in board order and the tables it uses.
struct BoardConfig {
    Text BoardID;
    int32_t StageID = 0;
    List<std::string> TileIDs;
    Text DefaultSkinID;
    float HousingIncomeFactor = 0;
    float BusinessIncomeFactor = 0;
    Text DeckID;
    int32_t HqHCOnLand = 0;
    int32_t MaxSC = 0;
    int32_t OnPassSC = 0;
    int32_t OnLandSC = 0;
    Text BossId;
    Text GateId;
    int32_t LuckyFindFactor = 0;
    Text BusinessConfigID;
    Text HouseConfigID;
    Text TaskConfigID;
    Text BankConfigID;
    int32_t BossRetryCostInSC = 0;

    // Number of tiles; 0 (with an error log) when the board has no tile list.
    int32_t TileCount() const;
    // Index of the first tile with that id, -1 when none.
    int32_t GetTileIndexWithID(std::string_view tileId) const;
};
DV_RECORD(BoardConfig, BoardID, StageID, TileIDs, DefaultSkinID, HousingIncomeFactor, BusinessIncomeFactor, DeckID,
          HqHCOnLand, MaxSC, OnPassSC, OnLandSC, BossId, GateId, LuckyFindFactor, BusinessConfigID, HouseConfigID,
          TaskConfigID, BankConfigID, BossRetryCostInSC)
DV_JSON_RULES(BoardConfig,
    DV_MEMBER(BoardID).Name("id"),
    DV_MEMBER(StageID).Name("level"),
    DV_MEMBER(TileIDs).Name("boardTiles"),
    DV_MEMBER(DefaultSkinID).Name("defaultSkinId"),
    DV_MEMBER(HousingIncomeFactor).Name("houseIncomeFactor"),
    DV_MEMBER(BusinessIncomeFactor).Name("businessIncomeFactor"),
    DV_MEMBER(DeckID).Name("deckId"),
    DV_MEMBER(HqHCOnLand).Name("hqHcOnLand"),
    DV_MEMBER(MaxSC).Name("maxSc"),
    DV_MEMBER(OnPassSC).Name("scOnPass"),
    DV_MEMBER(OnLandSC).Name("scOnLand"),
    DV_MEMBER(BossId).Name("bossCombatTileId"),
    DV_MEMBER(GateId).Name("gateCombatTileId"),
    DV_MEMBER(LuckyFindFactor).Name("luckyFindFactor"),
    DV_MEMBER(BusinessConfigID).Name("businessId"),
    DV_MEMBER(HouseConfigID).Name("houseId"),
    DV_MEMBER(TaskConfigID).Name("boardTaskId"),
    DV_MEMBER(BankConfigID).Name("bankId"),
    DV_MEMBER(BossRetryCostInSC).Name("bossRetryScCost"))

// One tile (member "boardTile").
struct BoardTileConfig {
    Text ID;
    TileType Type = TileType::Empty;
    Text CombatTileID;
};
DV_RECORD(BoardTileConfig, ID, Type, CombatTileID)
DV_JSON_RULES(BoardTileConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(Type).Name("tileType"),
    DV_MEMBER(CombatTileID).Name("combatTileId"))

// The task layers of a board (member "boardTask").
struct BoardTaskConfig {
    Text ID;
    RefList<TaskLayer> TaskLayers;
};
DV_RECORD(BoardTaskConfig, ID, TaskLayers)
DV_JSON_RULES(BoardTaskConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(TaskLayers).Name("taskLayers"))

}  // namespace DV::Model
