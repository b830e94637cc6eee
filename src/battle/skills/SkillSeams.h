#pragma once
// The two sides of a turn's skills: the battle flow asks the presentation to show a turn's skills
// and waits until they are done; the presentation applies each effect that reaches its target to the
// battle's editable turn. The battle director implements the effect side; the wiring hands it the
// presentation.

#include <string>

#include "src/core/model/CombatRecords.h"
#include "src/core/model/Enums.h"

class ISkillEffectTarget {
public:
    virtual ~ISkillEffectTarget() = default;
    // localTeam addresses the player's side.
    virtual void ApplyDamageToCapo(bool localTeam, const std::string& capoId, int damage) = 0;
    virtual void ApplyHealToCapo(bool localTeam, const std::string& capoId, int heal, int overflowTurns) = 0;
    virtual void AddModToCapo(bool localTeam, DV::Model::SkillModType type, const std::string& capoId, int amount, int turns) = 0;
    // The manual step switch: when on, each shown skill waits until the continue flag is raised.
    virtual bool ManualSequence() const = 0;
    // True (and the flag cleared) when the continue flag was raised.
    virtual bool TakeContinue() = 0;
};

class ISkillPresenter {
public:
    virtual ~ISkillPresenter() = default;
    // Shows the turn's activated skills; SkillsExecuted turns true when they are all done.
    virtual void ExecuteSkills(const DV::Model::CombatTurn& turn) = 0;
    virtual bool SkillsExecuted() const = 0;
};
