#pragma once
// The side of a skill's caster or targets: "attack" is the player's side (0), "defense" the enemy's
// (1); any other text counts as attack.

#include <string_view>

enum class SkillTeam : int { attack = 0, defense = 1 };

inline SkillTeam ParseSkillTeam(std::string_view text) { return text == "defense" ? SkillTeam::defense : SkillTeam::attack; }
inline int SideOf(SkillTeam team) { return static_cast<int>(team); }
