#pragma once
// What each kind of skill effect does to the battle's editable turn, and the sound that tells it:
// one table for the skill presentation and for the battle's unanimated fallback.

#include <functional>
#include <span>
#include <string>

#include "src/battle/figures/SkillEffect.h"
#include "src/battle/skills/SkillSeams.h"
#include "src/ui/audio/AudioIDs.h"

namespace DV::BattleSkills {

struct SkillEffectStep {
    enum class Op { mod, damage, heal };
    Op op = Op::mod;
    DV::Model::SkillModType mod = DV::Model::SkillModType::atk;  // for Op::mod
    QRV::Audio::P_SfxID sound = QRV::Audio::P_SfxID::BATTLE_BUFF_ALL_CAPOS;
};

// The steps of a kind, in order; none for `none`.
std::span<const SkillEffectStep> SkillEffectSteps(SkillEffect kind);

// Applies one effect to the battle on its side; `sound` hears each step's sound, `overflowTurns`
// is asked for a heal's shield turns. False (and a log line) for a kind the battle does not know.
bool ApplySkillEffect(ISkillEffectTarget& battle, bool localTeam, const DV::Model::SkillEffectState& effect,
                      const std::function<int()>& overflowTurns, const std::function<void(QRV::Audio::P_SfxID)>& sound = {});

}  // namespace DV::BattleSkills
