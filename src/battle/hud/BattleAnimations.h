#pragma once
// The turn-level figure animations of a whole side: idle, victory, the shots (one gunfire sound, each
// shooter turned to its target) and the faints (one sound per sex, each fainted capo announced).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/model/CombatRecords.h"

class CapoArenaSystem;

class BattleAnimations : public Engine::Component {
public:
    Engine::Event<int, const std::string&> OnCapoFaint;
    // The arena's figures (the scene's arena when not set).
    CapoArenaSystem* m_Arena = nullptr;

    using Team = DV::Model::RefList<DV::Model::CombatantState>;
    void AnimIdle(int side, const Team& team);
    void AnimVictory(int side, const Team& team);
    void AnimShooting(int side, const DV::Model::RefList<DV::Model::ShootingInfo>& shots);
    void AnimFaint(int side, const Team& team);

private:
    CapoArenaSystem* Arena() const;
};
DV_RECORD(BattleAnimations)
