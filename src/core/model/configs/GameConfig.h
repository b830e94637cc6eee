/*
 * Holds the game-wide numbers and tables as plain data, filled from JSON under the key names
 * listed in the rules at the end. Two methods derive values from that data: one takes the capo
 * level cap from the length of a price table, the other turns the dice refill time into seconds.
 * Both compute afresh on each call, so they follow any change to the fields.
 */
#pragma once
// The global settings of the configuration package (member "game").

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// Numbers start at 0 and switches at false, so an unset value looks the same as a configured 0 or
// false. Lists and references can be absent, which differs from being empty.
struct GameConfig {
    Text Version;
    // In minutes; TimeForFreeDiceSecs widens it to 64 bits before multiplying, so 30 gives 1800,
    // and values from 35791395 up would pass the 32-bit limit and are held at it.
    int32_t TimeForFreeDiceMins = 0;
    // Read from the key "gameLastLevel".
    int32_t TotalLevels = 0;
    int32_t MaxRefillableDiceStack = 0;
    int32_t FreeDicesOverTime = 0;
    float GlobalIncomeFactor = 0;
    List<float> ClubRarityProbs;
    RefList<CapoState> InitialCapos;
    // A wallet record, so its JSON object uses the short keys "sc" and "hc".
    Ref<CurrencyState> InitialCurrencies;
    int32_t RaidMatchMakingRange = 0;
    int32_t DailyResetUtcHour = 0;
    int32_t MaxRaidVendettaList = 0;
    int32_t VendettaExpirationInMins = 0;
    // The lists A, B and C come from keys numbered 1 to 3, the same numbering as the three titles
    // of PlayerProfile.
    List<std::string> ProfileKeywordsA;
    List<std::string> ProfileKeywordsB;
    List<std::string> ProfileKeywordsC;
    List<std::string> ProfileAvatarKeys;
    List<int32_t> CapoEnergyCaps;
    int32_t CapoEnergyRecoveryTimeMins = 0;
    // The length of this table is also the capo level cap: 20 prices make CapoMaxLevel return 20,
    // so adding or removing an entry moves the cap.
    List<int32_t> CapoUpgradeSCCost;
    // Takes no part in CapoMaxLevel, so a length different from the soft-currency table goes
    // unnoticed there.
    List<int32_t> CapoUpgradeShardCost;
    bool InterstitialEnabled = false;
    int32_t RaidExtraLapAdAmount = 0;
    List<int32_t> RaidExtraLapHcCost;
    // A board level, read from "raidMinBoardLevel".
    int32_t RaidUnlockedAtLevel = 0;
    int32_t MaxTricksterCharges = 0;
    float ExtraRepairAllCostFactor = 0;
    int32_t BossTurnsToAttack = 0;
    int32_t BossMaxAttackBuildings = 0;
    float RaidBankLandEnhancedChance = 0;

    // The capo maximum level: one entry of the soft-currency price table per level; 0 without a table.
    int32_t CapoMaxLevel() const;
    // Minutes between free dice refills, in seconds (kept inside the 32-bit range).
    int32_t TimeForFreeDiceSecs() const { return ClampToInt32(static_cast<int64_t>(TimeForFreeDiceMins) * 60); }
};
// The struct, this list and the rules below name the same members, so a new setting belongs in all
// three. The JSON keys are spelled out separately, and many differ from the member names.
DV_RECORD(GameConfig, Version, TimeForFreeDiceMins, TotalLevels, MaxRefillableDiceStack, FreeDicesOverTime,
          GlobalIncomeFactor, ClubRarityProbs, InitialCapos, InitialCurrencies, RaidMatchMakingRange, DailyResetUtcHour,
          MaxRaidVendettaList, VendettaExpirationInMins, ProfileKeywordsA, ProfileKeywordsB, ProfileKeywordsC,
          ProfileAvatarKeys, CapoEnergyCaps, CapoEnergyRecoveryTimeMins, CapoUpgradeSCCost, CapoUpgradeShardCost,
          InterstitialEnabled, RaidExtraLapAdAmount, RaidExtraLapHcCost, RaidUnlockedAtLevel, MaxTricksterCharges,
          ExtraRepairAllCostFactor, BossTurnsToAttack, BossMaxAttackBuildings, RaidBankLandEnhancedChance)
DV_JSON_RULES(GameConfig,
    DV_MEMBER(Version).Name("version"),
    DV_MEMBER(TimeForFreeDiceMins).Name("timeForFreeDiceMins"),
    DV_MEMBER(TotalLevels).Name("gameLastLevel"),
    DV_MEMBER(MaxRefillableDiceStack).Name("maxDiceAmount"),
    DV_MEMBER(FreeDicesOverTime).Name("freeDiceAmount"),
    DV_MEMBER(GlobalIncomeFactor).Name("globalIncomeFactor"),
    DV_MEMBER(ClubRarityProbs).Name("clubRarityProbs"),
    DV_MEMBER(InitialCapos).Name("initialCapos"),
    DV_MEMBER(InitialCurrencies).Name("initialCurrencies"),
    DV_MEMBER(RaidMatchMakingRange).Name("raidLevelRange"),
    DV_MEMBER(DailyResetUtcHour).Name("dailyResetUtcHour"),
    DV_MEMBER(MaxRaidVendettaList).Name("maxRaidVendettaList"),
    DV_MEMBER(VendettaExpirationInMins).Name("raidVendettaExpirationTimeMins"),
    DV_MEMBER(ProfileKeywordsA).Name("profileTitle1List"),
    DV_MEMBER(ProfileKeywordsB).Name("profileTitle2List"),
    DV_MEMBER(ProfileKeywordsC).Name("profileTitle3List"),
    DV_MEMBER(ProfileAvatarKeys).Name("profileAvatars"),
    DV_MEMBER(CapoEnergyCaps).Name("capoEnergyCaps"),
    DV_MEMBER(CapoEnergyRecoveryTimeMins).Name("capoEnergyRecoveryTimeMins"),
    DV_MEMBER(CapoUpgradeSCCost).Name("capoUpgradeScCost"),
    DV_MEMBER(CapoUpgradeShardCost).Name("capoUpgradeShardCost"),
    DV_MEMBER(InterstitialEnabled).Name("enableInterstitial"),
    // The server's key ends in one blank.
    DV_MEMBER(RaidExtraLapAdAmount).Name("raidExtraLapAdAmount "),
    DV_MEMBER(RaidExtraLapHcCost).Name("raidExtraLapHcCost"),
    DV_MEMBER(RaidUnlockedAtLevel).Name("raidMinBoardLevel"),
    DV_MEMBER(MaxTricksterCharges).Name("maxTricksterCharges"),
    DV_MEMBER(ExtraRepairAllCostFactor).Name("extraRepairAllFactor"),
    DV_MEMBER(BossTurnsToAttack).Name("bossAttackTurns"),
    DV_MEMBER(BossMaxAttackBuildings).Name("bossAttackBuildingAmount"),
    DV_MEMBER(RaidBankLandEnhancedChance).Name("raidBankLandEnhancedChance"))

}  // namespace DV::Model
