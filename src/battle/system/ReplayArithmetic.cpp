/*
 * Works out the effects of a turn's skills on the combatants' records, without drawing anything.
 * SkillsToShow filters and groups the skills, and ApplySkillsDirectly walks those groups and hands
 * each effect to DeployEffect, which passes it to the shared effect table with the target side
 * resolved. The other functions change or look up single combatants, and they meet in the mod
 * list: AddMod writes the entries that ConfrontDamageWithMods later reads and drains.
 */
#include "src/battle/system/ReplayArithmetic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/battle/skills/SkillEffectTable.h"

namespace BattleReplay {

using DV::Model::CombatantMod;
using DV::Model::CombatantState;
using DV::Model::SkillModType;

// Damage 50 against a shield of 25 and pools of 10 and 40: 12.5 rounds up to 13, which leaves 37.
// The first pool takes 10 and the second 27, keeping 13, and the result is 0. CurrentHP is not
// touched, so the caller must subtract what is returned.
int ConfrontDamageWithMods(CombatantState& combatant, int damage) {
    if (!combatant.Mods) return damage;
    int shield = 0;
    // Shields don't add up: 20 and 30 reduce by 30 percent.
    for (const auto& mod : *combatant.Mods)
        if (mod && DV::Model::TextOrEmpty(mod->stat) == "shield") shield = std::max(shield, mod->amount);
    if (shield >= 1) {
        // The product in single precision times 0.01f, rounded up: the damage left is rounded down.
        const float reduction = static_cast<float>(damage * shield) * 0.01f;
        damage -= static_cast<int>(std::ceil(reduction));
    }
    for (const auto& mod : *combatant.Mods) {
        if (!mod || DV::Model::TextOrEmpty(mod->stat) != "hp") continue;
        if (mod->amount >= damage) {
            mod->amount -= damage;
            return 0;
        }
        damage -= mod->amount;
        mod->amount = 0;
    }
    return damage;
}

// A heal of 50 at 80 of 100 HP ends at 100, with 20 shown and 30 over. The excess is reported even
// when no overflow turns turn it into a mod.
HealOutcome Heal(CombatantState& combatant, int heal, int overflowTurns) {
    HealOutcome outcome;
    const int old = combatant.CurrentHP;
    combatant.CurrentHP = old + heal;
    const int over = old + heal - combatant.MaxHP;
    if (over > 0) {
        combatant.CurrentHP = combatant.MaxHP;
        if (overflowTurns > 0) AddMod(combatant, SkillModType::shield, over, overflowTurns);
        outcome.over = over;
    }
    // Below the maximum the excess is negative, and the clamp to 0 keeps the whole heal as shown.
    outcome.shown = heal - std::max(over, 0);
    outcome.revived = old == 0;
    return outcome;
}

void AddMod(CombatantState& combatant, SkillModType type, int amount, int turns) {
    if (!combatant.Mods) combatant.Mods.emplace();
    auto mod = std::make_shared<CombatantMod>();
    // Stored as text because ConfrontDamageWithMods picks mods by their stat text.
    mod->stat = std::string(Engine::Json::EnumToName(type));
    mod->turns = turns;
    mod->amount = amount;
    combatant.Mods->push_back(std::move(mod));
}

// The pointer is owned by the turn and is valid only while the turn's list holds that combatant.
CombatantState* FindCombatant(DV::Model::CombatTurn& turn, bool localTeam, std::string_view capoId) {
    const auto& team = localTeam ? turn.LocalTeam : turn.EnemyTeam;
    if (!team) return nullptr;
    for (const auto& combatant : *team)
        if (combatant && DV::Model::TextOrEmpty(combatant->CapoId) == capoId) return combatant.get();
    return nullptr;
}

bool IsLocalTeam(std::string_view team) { return team != "defense"; }

bool ShownTogether(SkillEffect type) { return type == SkillEffect::stun || type == SkillEffect::damage; }

// Skills heal, stun, heal give two groups: stun with one skill, then heal with two in list order.
// The groups point into the turn, which must outlive them.
std::vector<SkillGroup> SkillsToShow(const DV::Model::CombatTurn& turn) {
    std::vector<SkillGroup> groups;
    if (!turn.Skills) return groups;
    for (SkillEffect type : kSkillShowOrder) {
        SkillGroup group{type, {}};
        for (const auto& skill : *turn.Skills) {
            if (!skill || !skill->activated || !skill->effects || skill->effects->empty()) continue;
            const auto& first = skill->effects->front();
            if (first && DV::Model::TextOrEmpty(first->type) == SkillEffectName(type)) group.skills.push_back(skill.get());
        }
        if (!group.skills.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

void DeployEffect(ISkillEffectTarget& battle, const DV::Model::SkillEffectState& effect, const DV::Model::SkillState& skill,
                  const OverflowTurns& overflowTurns) {
    // The turns are looked up only if the table asks for them. Without a lookup they are 0, so no
    // overflow is granted.
    DV::BattleSkills::ApplySkillEffect(battle, IsLocalTeam(DV::Model::TextOrEmpty(skill.targetTeam)), effect,
                                       [&] { return overflowTurns ? overflowTurns(skill) : 0; });
}

void ApplySkillsDirectly(ISkillEffectTarget& battle, const DV::Model::CombatTurn& turn, const OverflowTurns& overflowTurns) {
    for (const SkillGroup& group : SkillsToShow(turn))
        for (const DV::Model::SkillState* skill : group.skills)
            for (const auto& effect : *skill->effects)
                if (effect) DeployEffect(battle, *effect, *skill, overflowTurns);
}

}  // namespace BattleReplay
