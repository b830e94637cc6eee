#pragma once
// The developer tools' private copy of the player state: taken from the live state when a tab opens,
// edited there, and sent whole to replace the player's state on the development server.

#include <cstdint>

#include "platform/json/JsonRules.h"
#include "src/core/model/Enums.h"
#include "src/core/model/GameState.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::DevDebug {

struct Debug_GameStateBody {
    Model::Text id;
    int32_t maxSc = 0;
    int32_t turn = 0;
    int32_t diceAmount = 0;
    int32_t playerAtTile = 0;
    Model::Text nextDiceAt;
    Model::Text serverTime;
    int32_t level = 0;
    Model::Text boardId;
    Model::Text currentSkinId;
    Model::CombatResult lastCombatResult = Model::CombatResult::Lose;
    bool inRaid = false;
    Model::Text lastDrawnCard;
    Model::List<int32_t> unlockedTiles;
    Model::Ref<Model::CurrencyState> currencies;
    Model::RefList<Model::HousingState> housing;
    Model::RefList<Model::BusinessState> businesses;
    Model::Ref<Model::BoardTasksState> boardTasks;
    Model::RefList<Model::CapoState> capos;
    Model::RefList<Model::RaidResult> raidResult;  // left out when absent (an empty list is made absent)
    Model::Ref<Model::PlayerProfile> profile;
    Model::Ref<Model::DeckState> deck;
    Model::Text bossStatus;
    Model::Ref<Model::BankState> bank;
    Model::RefList<Model::DefenseData> gateDefense;
    Model::Ref<Model::CombatBoostData> nextCombatBoost;  // the live record itself; left out when absent
    Model::Text lastClientVersion;                       // set when the copy is sent
    Model::Text lastConfigVersion;                       // set when the copy is sent

    // Fills every member from the live state; parts the state lacks stay absent.
    void Clone(const Model::GameState& source);
};
DV_RECORD(Debug_GameStateBody, id, maxSc, turn, diceAmount, playerAtTile, nextDiceAt, serverTime, level, boardId, currentSkinId,
          lastCombatResult, inRaid, lastDrawnCard, unlockedTiles, currencies, housing, businesses, boardTasks, capos, raidResult,
          profile, deck, bossStatus, bank, gateDefense, nextCombatBoost, lastClientVersion, lastConfigVersion)
DV_JSON_RULES(Debug_GameStateBody, DV_MEMBER(raidResult).OmitWhenNull(), DV_MEMBER(nextCombatBoost).OmitWhenNull())

}  // namespace DV::DevDebug
