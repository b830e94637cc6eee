#pragma once
// The battle rules of the stand-in, shared by the board battle (LocalCombat.cpp) and the boss battle
// (BossFight.cpp). The side with the greater level sum wins (the attackers on a tie); the fight is then
// played out turn by turn so that every turn agrees with that outcome:
// - a fighter of level L has 100 L HP and 10 L attack;
// - each turn the first living fighter of each side casts, in rotation, a shield on its team (20 % for
//   2 turns), a damage skill on the first living enemy (twice its attack) or a heal on its weakest
//   living team mate (its attack, never above the maximum HP);
// - then every living fighter shoots the first living enemy for its attack, less the target's shield;
// - the losing side never brings a winner below 1 HP; the winners finish the fight by turn kMaxFightTurns.
// Turns are numbered 1..N; both teams list the same fighters in the given order in every turn.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/devserver/play/PlayJson.h"

namespace DevServer {


constexpr int64_t kMaxFightTurns = 30;
constexpr int64_t kShieldPercent = 20;
constexpr int64_t kShieldTurns = 2;

struct Fighter {
    std::string capoId;
    int64_t level = 1;
};

bool AttackWins(const std::vector<Fighter>& attack, const std::vector<Fighter>& defense);
// The turns of a fight whose outcome is `attackWins`, in turn order.
json::array FightTurns(const std::vector<Fighter>& attack, const std::vector<Fighter>& defense, bool attackWins);
// The last turn first, then the others in order (3, 1, 2 ...), to test a client's sorting.
json::array LastTurnFirst(json::array turns);
// Fighters of a team record list ({"capoId", "level"}), in list order.
std::vector<Fighter> TeamOf(const json::array* records);

// The body's combatants checked against the player's capos: each owned and named once, at most
// `slots` of them (no limit when negative). The error text when the body is refused.
struct Combatants {
    std::vector<Fighter> fighters;
    std::vector<std::string> ids;
};
std::optional<Combatants> ReadCombatants(const json::value& body, const json::object& state, int64_t slots, std::string* error);
// Each fighting capo spends one energy (none below 0); an energy timer starts when none runs.
// The capos after the battle, for the answer.
json::array SpendEnergy(json::object& state, const std::vector<std::string>& ids, const json::object& game, SystemTime now);

}  // namespace DevServer
