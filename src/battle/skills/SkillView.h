#pragma once
// One skill as the player sees it, on a pooled copy of the skill view template:
//   1. the caster plays its skill animation and the skill's icon pops up over it;
//   2. after skillIconDelay (or the icon's whole animation) the effects reach their targets: at
//      once (particles, the target's reaction, the effect callback), or carried by projectiles
//      from the caster (the target braces; on arrival the particles, the reaction and the callback);
//      with projectiles the view then waits projectileDelay;
//   3. the manual step, when the battle asks for one; then skillCompletionDelay and the completion;
//   4. releaseDelay later (and once every projectile has landed) the spawned objects and the view go
//      back to the pool.
// A missing caster or target figure skips its part of the show; the effect is applied all the same.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"
#include "src/battle/capos/CapoSkillsProvider.h"
#include "src/battle/figures/Capo3d.h"
#include "src/battle/skills/SkillIcon.h"
#include "src/battle/skills/SkillObjectPool.h"
#include "src/battle/skills/SkillSeams.h"
#include "src/battle/skills/SkillTeam.h"
#include "src/core/model/CombatRecords.h"

// What a skill view reaches while it runs; owned by its manager.
struct SkillViewServices {
    SkillObjectPool* pool = nullptr;
    DV::Capos::CapoSkillsProvider* skills = nullptr;
    ISkillEffectTarget* battle = nullptr;  // the manual step switch
    Engine::Ref<Engine::Camera> camera;    // the icons follow the arena through it
    std::function<Capo3d*(int side, std::string_view capoId)> figures;
};

class SkillView : public Engine::Component {
public:
    using EffectCallback = std::function<void(const DV::Model::SkillEffectState&, const DV::Model::SkillState&)>;

    // --- Authored ---
    Engine::Ref<SkillIcon> skillIcon;
    float skillIconDelay = 0.3f;
    bool waitForIconAnimation = false;
    float projectileDelay = 1.0f;
    float skillCompletionDelay = 1.0f;
    float releaseDelay = 2.0f;

    // --- Runtime ---
    EffectCallback OnEffectDeployed;
    std::vector<Engine::Ref<Engine::GameObject>> spawnedObjects;
    const SkillViewServices* services = nullptr;

    void DeploySkill(const DV::Model::SkillState& skill, EffectCallback onEffect, std::function<void()> completion);
    int ProjectilesInFlight() const { return m_InFlight; }

private:
    Engine::Routine Routine(DV::Model::SkillState skill, std::function<void()> completion);
    void ApplyAtOnce(const DV::Model::SkillState& skill, const DV::Capos::SkillData& data, SkillTeam targetSide);
    void LaunchProjectiles(const DV::Model::SkillState& skill, const DV::Capos::SkillData& data, Capo3d* caster,
                           SkillTeam targetSide);
    void Arrive(const DV::Model::SkillEffectState& effect, const DV::Model::SkillState& skill, Capo3d* target,
                Engine::GameObject* particles);
    Engine::GameObject* SpawnParticles(const DV::Capos::SkillData& data, Capo3d* target);
    Capo3d* Figure(SkillTeam side, std::string_view capoId) const;
    void ReleaseSpawned();

    Engine::RunningRoutine m_Routine;
    int m_InFlight = 0;
};
DV_RECORD(SkillView, skillIcon, skillIconDelay, waitForIconAnimation, projectileDelay, skillCompletionDelay, releaseDelay)
