#pragma once
// The client's arithmetic of a turn's skill effects on the editable copy of the turn: damage against
// shields and HP pools, heal with its overflow into a shield, timed mods; and which battle operation
// each kind of skill effect is, in the order the skills of a turn are shown.

#include <functional>
#include <string_view>
#include <vector>

#include "src/battle/figures/SkillEffect.h"
#include "src/battle/skills/SkillSeams.h"
#include "src/core/model/CombatRecords.h"

namespace BattleReplay {

// The damage left after the combatant's largest shield (a percentage, rounded in the shield's favour)
// and its HP pools in list order (each pool absorbs what it can and stays in the list at 0).
int ConfrontDamageWithMods(DV::Model::CombatantState& combatant, int damage);

// What a heal did: the HP shown as healed and the part above the maximum.
struct HealOutcome {
    int shown = 0;
    int over = 0;
    bool revived = false;
};
// Heals up to the maximum; with overflow turns the excess becomes a "shield" mod for that many turns.
HealOutcome Heal(DV::Model::CombatantState& combatant, int heal, int overflowTurns);

// Appends a timed mod (the list is created when missing).
void AddMod(DV::Model::CombatantState& combatant, DV::Model::SkillModType type, int amount, int turns);

// The first combatant with that capo id in the addressed team, or null.
DV::Model::CombatantState* FindCombatant(DV::Model::CombatTurn& turn, bool localTeam, std::string_view capoId);

// The side a skill's team text names: "defense" is the enemy's, anything else the player's.
bool IsLocalTeam(std::string_view team);

// The kinds of shown skills in their order; stun and damage skills of a turn are shown together.
inline constexpr SkillEffect kSkillShowOrder[] = {SkillEffect::stun,  SkillEffect::atkBuff, SkillEffect::hpBuff,
                                                  SkillEffect::atkAndHpBuff, SkillEffect::debuff, SkillEffect::shield,
                                                  SkillEffect::damage, SkillEffect::heal, SkillEffect::revive};
bool ShownTogether(SkillEffect type);

// The turn's activated skills with at least one effect, grouped by kind in the show order; a skill
// whose first effect's kind is not in the order is not shown.
struct SkillGroup {
    SkillEffect type = SkillEffect::none;
    std::vector<const DV::Model::SkillState*> skills;
};
std::vector<SkillGroup> SkillsToShow(const DV::Model::CombatTurn& turn);

// The overflow turns a heal of that skill gives (the configured effect's turns when it overflows).
using OverflowTurns = std::function<int(const DV::Model::SkillState& skill)>;

// Applies one effect that reached its target to the battle: the one table of effect kinds.
void DeployEffect(ISkillEffectTarget& battle, const DV::Model::SkillEffectState& effect, const DV::Model::SkillState& skill,
                  const OverflowTurns& overflowTurns);

// Applies every shown skill of the turn at once, in the show order (no presentation plugged).
void ApplySkillsDirectly(ISkillEffectTarget& battle, const DV::Model::CombatTurn& turn, const OverflowTurns& overflowTurns);

}  // namespace BattleReplay
