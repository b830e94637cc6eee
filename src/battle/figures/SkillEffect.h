#pragma once
// The kinds of a skill's effect, as the server names them (exact case).

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/json/JsonRules.h"

enum class SkillEffect : int32_t { none = 0, stun, atkBuff, debuff, shield, damage, heal, revive, hpBuff, atkAndHpBuff };
DV_ENUM(SkillEffect, none, stun, atkBuff, debuff, shield, damage, heal, revive, hpBuff, atkAndHpBuff)

// The effect named exactly `text`; absent for any other text.
std::optional<SkillEffect> ParseSkillEffect(std::string_view text);
std::string_view SkillEffectName(SkillEffect effect);
