/*
 * Plays out a battle whose winner is fixed beforehand, and checks and charges the player's capos
 * for it. FightTurns turns both fighter lists into working teams and, turn by turn, ages shields,
 * lets both sides cast and then shoot, and records the result as JSON. Casts and shots both take
 * HP off through Hit, which bends the damage towards the chosen outcome. ReadCombatants yields the
 * ids that SpendEnergy expects, and of these two only SpendEnergy changes the player's state.
 */
#include "tools/devserver/play/FightRules.h"

#include <algorithm>
#include <set>

namespace DevServer {

namespace {

// One fighter's running state within a single FightTurns call. hp stays between 0 and maxHp,
// because Hit clamps damage to what is left and a heal stops at the maximum; 0 means down.
struct Unit {
    std::string id;
    int64_t hp = 0;
    int64_t maxHp = 0;
    int64_t atk = 0;
    int64_t shieldTurns = 0;
};

using Team = std::vector<Unit>;

std::vector<Unit> Units(const std::vector<Fighter>& fighters) {
    std::vector<Unit> units;
    for (const auto& f : fighters) {
        // A level below 1 counts as 1, so every unit starts alive: level 0 gives 100 HP and 10
        // attack, level 3 gives 300 and 30.
        const int64_t level = std::max<int64_t>(1, f.level);
        units.push_back(Unit{f.capoId, 100 * level, 100 * level, 10 * level, 0});
    }
    return units;
}

Unit* FirstAlive(Team& team) {
    for (auto& unit : team) {
        if (unit.hp > 0) return &unit;
    }
    return nullptr;
}

bool AllDown(const Team& team) {
    // none_of also holds for an empty team, so a losing side without fighters ends the fight after
    // its first turn.
    return std::none_of(team.begin(), team.end(), [](const Unit& u) { return u.hp > 0; });
}

// Damage to `target` after its shield; a losing side leaves a winner at 1 HP at least.
int64_t Hit(Unit& target, int64_t amount, bool fromLoser, bool finishing) {
    // Integer division rounds down; a shielded hit of 50 becomes 50 * 80 / 100 = 40.
    int64_t dmg = target.shieldTurns > 0 ? amount * (100 - kShieldPercent) / 100 : amount;
    if (finishing) dmg = std::max(dmg, target.hp);
    // A hit of 40 on a winner with 30 HP is cut to 29, and on one with 1 HP to 0.
    if (fromLoser) dmg = std::min(dmg, std::max<int64_t>(0, target.hp - 1));
    dmg = std::clamp<int64_t>(dmg, 0, target.hp);
    target.hp -= dmg;
    return dmg;
}

json::array TeamJson(const Team& team) {
    json::array list;
    for (const auto& u : team) {
        json::object c{{"capoId", u.id}, {"curHp", u.hp}, {"maxHp", u.maxHp}, {"maxAtk", u.atk}};
        if (u.shieldTurns > 0)
            c["mods"] = json::array{json::object{{"stat", "shield"}, {"turns", u.shieldTurns}, {"amount", kShieldPercent}}};
        else
            c["mods"] = nullptr;
        list.push_back(std::move(c));
    }
    return list;
}

json::object Effect(const std::string& target, const char* type, int64_t turns, int64_t amount) {
    return json::object{{"capoId", target}, {"type", type}, {"turns", turns}, {"amount", amount}};
}

// The skill of `side`'s first living fighter in turn `turn`; null when the side is down.
json::value CastSkill(Team& own, Team& other, bool ownIsAttack, bool ownLoses, int64_t turn, int64_t order) {
    // Looked up at cast time: the defense casts second, so its caster is the next unit if the
    // attackers' damage skill has just felled the first.
    Unit* caster = FirstAlive(own);
    if (!caster) return nullptr;
    const char* team = ownIsAttack ? "attack" : "defense";
    const char* otherTeam = ownIsAttack ? "defense" : "attack";
    json::object skill{{"capoId", caster->id}, {"activated", true}, {"cooldown", 3}, {"order", order}, {"team", team}};
    json::array effects;
    // Turns 1, 4, 7 shield, turns 2, 5, 8 damage and turns 3, 6, 9 heal; both sides share the turn
    // number and so cast the same kind.
    switch ((turn - 1) % 3) {
    case 0:
        skill["skillId"] = "skill_shield";
        skill["targetTeam"] = team;
        for (auto& unit : own) {
            if (unit.hp <= 0) continue;
            unit.shieldTurns = kShieldTurns;
            effects.push_back(Effect(unit.id, "shield", kShieldTurns, kShieldPercent));
        }
        break;
    case 1: {
        skill["skillId"] = "skill_damage";
        skill["targetTeam"] = otherTeam;
        if (Unit* target = FirstAlive(other)) {
            const int64_t dmg = Hit(*target, 2 * caster->atk, ownLoses, false);
            effects.push_back(Effect(target->id, "damage", 0, dmg));
        }
        break;
    }
    default: {
        skill["skillId"] = "skill_heal";
        skill["targetTeam"] = team;
        Unit* weakest = nullptr;
        for (auto& unit : own) {
            if (unit.hp <= 0) continue;
            // Compares HP shares by cross-multiplying, without fractions: 120 of 300 is weaker
            // than 50 of 100, as 120 * 100 < 50 * 300. On a tie the earlier unit stays.
            if (!weakest || unit.hp * weakest->maxHp < weakest->hp * unit.maxHp) weakest = &unit;
        }
        // weakest is set here because the living caster is itself in own. At full HP the heal is 0
        // and is still listed as an effect.
        const int64_t healed = std::min(caster->atk, weakest->maxHp - weakest->hp);
        weakest->hp += healed;
        effects.push_back(Effect(weakest->id, "heal", 0, healed));
        break;
    }
    }
    skill["effects"] = std::move(effects);
    return skill;
}

json::array Shoot(Team& shooters, Team& targets, bool shootersLose, bool finishing) {
    json::array shots;
    for (auto& shooter : shooters) {
        if (shooter.hp <= 0) continue;
        // Chosen anew for each shot, so fire moves on once a target falls. A winner stays above 0
        // HP, so the losers' shots all land on the first winner.
        Unit* target = FirstAlive(targets);
        if (!target) break;
        const int64_t dmg = Hit(*target, shooter.atk, shootersLose, finishing && !shootersLose);
        shots.push_back(json::object{{"capoId", shooter.id}, {"target", target->id}, {"dmg", dmg}});
    }
    return shots;
}

}  // namespace

bool AttackWins(const std::vector<Fighter>& attack, const std::vector<Fighter>& defense) {
    int64_t a = 0, d = 0;
    for (const auto& f : attack) a += f.level;
    for (const auto& f : defense) d += f.level;
    // Sums the levels as given, without the minimum of 1 that Units applies; 3 + 2 against 5 is a
    // tie and goes to the attackers.
    return a >= d;
}

json::array FightTurns(const std::vector<Fighter>& attackers, const std::vector<Fighter>& defenders, bool attackWins) {
    Team attack = Units(attackers);
    Team defense = Units(defenders);
    // A reference, not a copy, so the check at the end of each turn sees the HP the turn has left.
    Team& losers = attackWins ? defense : attack;
    json::array turns;
    for (int64_t turn = 1; turn <= kMaxFightTurns; ++turn) {
        for (auto* team : {&attack, &defense}) {
            // Shields age before the casts, so a new one covers its own turn and the next: cast in
            // turn 1 with 2, it stands at 1 in turn 2 and is gone in turn 3.
            for (auto& unit : *team) unit.shieldTurns = std::max<int64_t>(0, unit.shieldTurns - 1);
        }
        const bool finishing = turn == kMaxFightTurns;
        json::array skills;
        json::value a = CastSkill(attack, defense, true, !attackWins, turn, 0);
        if (!a.is_null()) skills.push_back(std::move(a));
        json::value d = CastSkill(defense, attack, false, attackWins, turn, 1);
        if (!d.is_null()) skills.push_back(std::move(d));
        // The attackers shoot first, so a defender felled here no longer shoots back in this turn.
        json::array attackShots = Shoot(attack, defense, !attackWins, finishing);
        json::array defenseShots = Shoot(defense, attack, attackWins, finishing);
        // The team lists are taken after the shots and hold the HP at the end of the turn.
        turns.push_back(json::object{{"turn", turn},
                                     {"attackTeam", TeamJson(attack)},
                                     {"defenseTeam", TeamJson(defense)},
                                     {"attackShooting", std::move(attackShots)},
                                     {"defenseShooting", std::move(defenseShots)},
                                     {"skills", std::move(skills)}});
        if (AllDown(losers)) break;
    }
    return turns;
}

json::array LastTurnFirst(json::array turns) {
    // Also keeps back() below from being called on an empty list.
    if (turns.size() < 2) return turns;
    json::array ordered;
    ordered.push_back(turns.back());
    for (size_t i = 0; i + 1 < turns.size(); ++i) ordered.push_back(turns[i]);
    return ordered;
}

std::vector<Fighter> TeamOf(const json::array* records) {
    std::vector<Fighter> team;
    if (!records) return team;
    for (const auto& record : *records) {
        if (!record.is_object()) continue;
        team.push_back(Fighter{TextAt(record.as_object(), "capoId"), IntAt(record.as_object(), "level", 1)});
    }
    return team;
}

// Stops at the first failed check and writes its text through error, which must not be null.
std::optional<Combatants> ReadCombatants(const json::value& body, const json::object& state, int64_t slots, std::string* error) {
    if (!body.is_array()) {
        *error = "the body must be the list of combatants";
        return std::nullopt;
    }
    const json::array& entries = body.as_array();
    if (entries.empty()) {
        *error = "a battle needs at least one combatant";
        return std::nullopt;
    }
    if (slots >= 0 && static_cast<int64_t>(entries.size()) > slots) {
        *error = "more combatants than the battle has attack slots";
        return std::nullopt;
    }
    const json::array* capos = FindArray(state, "capos");
    std::set<std::string> seen;
    Combatants combatants;
    for (const auto& entry : entries) {
        const std::string id = entry.is_object() ? TextAt(entry.as_object(), "capoId") : "";
        // insert reports false for an id already in the set, which refuses a capo named twice.
        if (id.empty() || !seen.insert(id).second) {
            *error = "each combatant must name a different capo";
            return std::nullopt;
        }
        const json::object* owned = nullptr;
        if (capos) {
            for (const auto& capo : *capos) {
                if (capo.is_object() && TextAt(capo.as_object(), "id") == id) owned = &capo.as_object();
            }
        }
        if (!owned) {
            *error = "the player has no capo \"" + id + "\"";
            return std::nullopt;
        }
        // The level comes from the player's own record; one sent in the body is ignored.
        combatants.fighters.push_back(Fighter{id, IntAt(*owned, "level", 1)});
        combatants.ids.push_back(id);
    }
    return combatants;
}

json::array SpendEnergy(json::object& state, const std::vector<std::string>& ids, const json::object& game, SystemTime now) {
    json::array used;
    json::array& capos = ArrayAt(state, "capos");
    for (const auto& id : ids) {
        for (auto& capo : capos) {
            if (!capo.is_object() || TextAt(capo.as_object(), "id") != id) continue;
            json::object& record = capo.as_object();
            // A capo without energy is charged nothing and starts no timer, but still appears in
            // the answer.
            if (IntAt(record, "energy") > 0) {
                AddClamped(record, "energy", -1);
                // A running timer keeps its due time, so another battle does not push the recharge
                // back.
                if (TextAt(record, "nextEnergyChargeAt").empty())
                    Set(record, "nextEnergyChargeAt", json::string(FormatDate(now + std::chrono::minutes(IntAt(game, "capoEnergyRecoveryTimeMins", 60)))));
            }
            // Copied after the charge, so the answer shows the lowered energy and the new timer.
            used.push_back(record);
            break;
        }
    }
    return used;
}

}  // namespace DevServer
