/*
 * Converts effect names to SkillEffect values and back through one table.
 */
#include "src/battle/figures/SkillEffect.h"

#include <array>

namespace {
// A name's index is its enum value, so both orders must match: "heal" is at 6, as is
// SkillEffect::heal.
constexpr std::array<std::string_view, 10> kNames{"none",   "stun", "atkBuff", "debuff", "shield",
                                                  "damage", "heal", "revive",  "hpBuff", "atkAndHpBuff"};
}

std::optional<SkillEffect> ParseSkillEffect(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<SkillEffect>(i);
    }
    return std::nullopt;
}

std::string_view SkillEffectName(SkillEffect effect) {
    // A negative value wraps to a huge index and gives empty text.
    const auto index = static_cast<size_t>(effect);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}
