#pragma once
// Capos and their skills, as the configuration package describes them.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"

namespace DV::Model {

// One of a capo's skills and the capo level from which it works.
struct SkillInfo {
    Text id;
    int32_t activationLevel = 0;

    // Copies id and activation level; an absent source changes nothing.
    void Clone(const SkillInfo* source);
};
DV_RECORD(SkillInfo, id, activationLevel)

// One capo (member "capo").
struct CapoConfig {
    Text CapoId;
    Text CapoName;
    float STRFactor = 0;
    float VITFactor = 0;
    float STRBase = 0;
    float VITBase = 0;
    int32_t Rarity = 0;
    // Index 0 the role skill, index 1 the weapon skill.
    RefList<::DV::Model::SkillInfo> SkillInfo;
    Text Weapon;
    Text Role;
    int32_t UnlockedAtBoardLevel = 0;

    // Id of the skill entry at index (0 role, 1 weapon); absent, with an error log, when there is no such entry.
    Text GetSkillId(int32_t index) const;
    // Copies id, name, the four stat values, rarity, weapon and role, and the skills entry by entry into this
    // record's own skill entries; a source without skills leaves this record without skills. The unlock level
    // is not copied.
    void Clone(const CapoConfig* source);
};
DV_RECORD(CapoConfig, CapoId, CapoName, STRFactor, VITFactor, STRBase, VITBase, Rarity, SkillInfo, Weapon, Role,
          UnlockedAtBoardLevel)
DV_JSON_RULES(CapoConfig,
    DV_MEMBER(CapoId).Name("id"),
    DV_MEMBER(CapoName).Name("name"),
    DV_MEMBER(STRFactor).Name("strengthFactor"),
    DV_MEMBER(VITFactor).Name("vitalityFactor"),
    DV_MEMBER(STRBase).Name("strengthBase"),
    DV_MEMBER(VITBase).Name("vitalityBase"),
    DV_MEMBER(Rarity).Name("rarity"),
    DV_MEMBER(SkillInfo).Name("skills"),
    DV_MEMBER(Weapon).Name("weaponTag"),
    DV_MEMBER(Role).Name("roleTag"),
    DV_MEMBER(UnlockedAtBoardLevel).Name("unlockAtBoardLevel"))

// What a skill does; the names are the server's vocabulary.
struct SkillEffectConfig {
    Text type;
    Text target;
    float amount = 0;
    Text amountType;
    int32_t turns = 0;
    bool overflow = false;

    // "Type:{0} Target:{1} Amount:{2} AmountType:{3} Turns:{4} OverFlow:{5}".
    std::string ToString() const;
};
DV_RECORD(SkillEffectConfig, type, target, amount, amountType, turns, overflow)

// One skill (member "skill").
struct SkillConfig {
    Text ID;
    Ref<SkillEffectConfig> EffectConfig;
    Text Trigger;
    float TriggerThreshold = 0;
    int32_t StartingCooldown = 0;
    int32_t RecursiveCooldown = 0;
    bool Recharge = false;
    bool PassiveMode = false;
};
DV_RECORD(SkillConfig, ID, EffectConfig, Trigger, TriggerThreshold, StartingCooldown, RecursiveCooldown, Recharge,
          PassiveMode)
DV_JSON_RULES(SkillConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(EffectConfig).Name("effect"),
    DV_MEMBER(Trigger).Name("trigger"),
    DV_MEMBER(TriggerThreshold).Name("triggerThreshold"),
    DV_MEMBER(StartingCooldown).Name("startingCooldown"),
    DV_MEMBER(RecursiveCooldown).Name("cooldown"),
    DV_MEMBER(Recharge).Name("recharge"),
    DV_MEMBER(PassiveMode).Name("passiveMode"))

}  // namespace DV::Model
