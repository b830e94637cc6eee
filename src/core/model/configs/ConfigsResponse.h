/*
 * Gathers the record types of the included configuration headers into one aggregate, so the whole
 * package is held as a single object. It has no logic of its own; the operations on the records
 * are implemented in ConfigRecords.cpp. Records point to each other by id text, as a board does to
 * its deck and building tables, so a user has to look the target up in the matching list.
 */
#pragma once
// The configuration package: the server's description of the game's content and balance, as GET "configs"
// answers it. Every member is absent when the answer lacks it; arrays hold the records in package order.

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/configs/BoardConfigs.h"
#include "src/core/model/configs/BuildingConfigs.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/core/model/configs/CardConfigs.h"
#include "src/core/model/configs/CombatTileConfig.h"
#include "src/core/model/configs/EventConfigs.h"
#include "src/core/model/configs/FTUEConfig.h"
#include "src/core/model/configs/GameConfig.h"
#include "src/core/model/configs/RewardConfigs.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/core/model/configs/TranslationConfig.h"

namespace DV::Model {

// Game, shardRoster, ftue and dailyOffer are single records and the other members are lists. Test
// a member for absence before using it, and test list entries for null as well.
struct ConfigsResponse {
    Ref<GameConfig> game;
    RefList<BoardConfig> board;
    RefList<CapoConfig> capo;
    Ref<ShardRosterConfig> shardRoster;
    RefList<ChestConfig> chest;
    RefList<StoreItemConfig> storeItem;
    RefList<CardConfig> card;
    RefList<AdControlConfig> adControl;
    RefList<DeckConfig> deck;
    RefList<BusinessConfig> business;
    RefList<CombatTileConfig> combatTile;
    RefList<GachaPackConfig> gachaPack;
    RefList<BoardTileConfig> boardTile;
    RefList<BoardTaskConfig> boardTask;
    RefList<HouseConfig> house;
    RefList<SkillConfig> skill;
    RefList<TranslationConfig> translation;
    RefList<BankConfig> bank;
    Ref<FTUEConfig> ftue;
    RefList<ExtraFeatureConfig> extraFeature;
    Ref<DailyOfferConfig> dailyOffer;
    RefList<SoloEventConfig> soloEvent;
    RefList<RaidEventScoringConfig> raidEventScoring;
};
// Names every member of the struct; a new member has to be added here too.
DV_RECORD(ConfigsResponse, game, board, capo, shardRoster, chest, storeItem, card, adControl, deck, business,
          combatTile, gachaPack, boardTile, boardTask, house, skill, translation, bank, ftue, extraFeature, dailyOffer,
          soloEvent, raidEventScoring)

}  // namespace DV::Model
