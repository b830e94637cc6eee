/*
 * Turns a skill effect from the server into calls on the battle. SkillEffectSteps looks up the
 * fixed steps for a kind, and ApplySkillEffect parses the effect's type, walks those steps in
 * order and sounds each one after its call. The tables hold only the operation, the mod type and
 * the sound; capo, amount and turns come from the effect itself.
 */
#include "src/battle/skills/SkillEffectTable.h"

#include <array>

#include "platform/core/Debug.h"

namespace DV::BattleSkills {

namespace {

using Op = SkillEffectStep::Op;
using DV::Model::SkillModType;
using QRV::Audio::P_SfxID;

// A debuff goes as an "atk" mod with the amount as the server sent it.
constexpr std::array<SkillEffectStep, 1> kStun{{{Op::mod, SkillModType::stun, P_SfxID::BATTLE_SKILL_CAPTAIN}}};
constexpr std::array<SkillEffectStep, 1> kAtkBuff{{{Op::mod, SkillModType::atk, P_SfxID::BATTLE_BUFF_ALL_CAPOS}}};
constexpr std::array<SkillEffectStep, 1> kDebuff{{{Op::mod, SkillModType::atk, P_SfxID::BATTLE_DEBUFF_ALL_CAPOS}}};
constexpr std::array<SkillEffectStep, 1> kShield{{{Op::mod, SkillModType::shield, P_SfxID::BATTLE_SHIELD_ALL_CAPOS}}};
constexpr std::array<SkillEffectStep, 1> kDamage{{{Op::damage, SkillModType::atk, P_SfxID::BATTLE_DAMAGE_ALL_CAPOS}}};
constexpr std::array<SkillEffectStep, 1> kHeal{{{Op::heal, SkillModType::hp, P_SfxID::BATTLE_HEAL_ALL_CAPOS}}};
// A revive takes the same path as a heal and differs only in its sound.
constexpr std::array<SkillEffectStep, 1> kRevive{{{Op::heal, SkillModType::hp, P_SfxID::BATTLE_REVIVE_ALL_CAPOS}}};
// Unlike a heal, this adds an hp mod that carries the effect's turns.
constexpr std::array<SkillEffectStep, 1> kHpBuff{{{Op::mod, SkillModType::hp, P_SfxID::BATTLE_HEAL_ALL_CAPOS}}};
// Both steps receive the same values: amount 10 for 2 turns adds an atk mod of 10 for 2 turns,
// then an hp mod of 10 for 2 turns, with two sounds.
constexpr std::array<SkillEffectStep, 2> kAtkAndHpBuff{{{Op::mod, SkillModType::atk, P_SfxID::BATTLE_BUFF_ALL_CAPOS},
                                                        {Op::mod, SkillModType::hp, P_SfxID::BATTLE_HEAL_ALL_CAPOS}}};

}  // namespace

// The spans point at constants with static storage, so callers may keep them.
std::span<const SkillEffectStep> SkillEffectSteps(SkillEffect kind) {
    switch (kind) {
        case SkillEffect::stun: return kStun;
        case SkillEffect::atkBuff: return kAtkBuff;
        case SkillEffect::debuff: return kDebuff;
        case SkillEffect::shield: return kShield;
        case SkillEffect::damage: return kDamage;
        case SkillEffect::heal: return kHeal;
        case SkillEffect::revive: return kRevive;
        case SkillEffect::hpBuff: return kHpBuff;
        case SkillEffect::atkAndHpBuff: return kAtkAndHpBuff;
        case SkillEffect::none: break;
    }
    return {};
}

bool ApplySkillEffect(ISkillEffectTarget& battle, bool localTeam, const DV::Model::SkillEffectState& effect,
                      const std::function<int()>& overflowTurns, const std::function<void(QRV::Audio::P_SfxID)>& sound) {
    const std::string capo(DV::Model::TextOrEmpty(effect.capoId));
    // A type that cannot be parsed becomes none, whose empty step list leads to the refusal below.
    const std::span<const SkillEffectStep> steps = SkillEffectSteps(ParseSkillEffect(DV::Model::TextOrEmpty(effect.type)).value_or(SkillEffect::none));
    if (steps.empty()) {
        Engine::Debug::Log("COMSTATS-> Trying to apply an unsupported skill effect type: " + std::string(DV::Model::TextOrEmpty(effect.type)));
        return false;
    }
    for (const SkillEffectStep& step : steps) {
        switch (step.op) {
            case Op::mod: battle.AddModToCapo(localTeam, step.mod, capo, effect.amount, effect.turns); break;
            case Op::damage: battle.ApplyDamageToCapo(localTeam, capo, effect.amount); break;
            // A heal ignores the effect's own turns; the count is asked for at each heal step, and
            // is 0 when no callback was given.
            case Op::heal: battle.ApplyHealToCapo(localTeam, capo, effect.amount, overflowTurns ? overflowTurns() : 0); break;
        }
        if (sound) sound(step.sound);
    }
    return true;
}

}  // namespace DV::BattleSkills
