#pragma once
// Shows a turn's activated skills and applies each effect that reaches its target to the battle.
//
// The skills that are activated and have effects are grouped by the type of their first effect and
// shown type by type in a fixed order: stun, atkBuff, hpBuff, atkAndHpBuff, debuff, shield, damage,
// heal, revive. Stuns and damage go off together and their type ends at the first completion; every
// other skill is shown and awaited before the next. A skill whose first effect has any other type is
// not shown. SkillsExecuted turns true when the last type is done (at once when nothing is shown).
//
// Each shown skill runs on a pooled skill view (SkillView); its effects come back through
// OnEffectDeployed, which turns them into damage, heals and mods on the battle's editable turn.
// One manager per battle screen; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routines/Routine.h"
#include "src/battle/skills/SkillObjectPool.h"
#include "src/battle/skills/SkillSeams.h"
#include "src/battle/skills/SkillTeam.h"
#include "src/battle/skills/SkillView.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/ui/audio/AudioIDs.h"

class SkillViewManager : public ISkillPresenter, public Engine::RoutineOwner {
public:
    using SkillConfigLookup = std::function<DV::Model::Ref<DV::Model::SkillConfig>(std::string_view skillId)>;
    using SfxPlayer = std::function<void(QRV::Audio::P_SfxID)>;

    struct Neighbours {
        ISkillEffectTarget* battle = nullptr;             // where effects are applied
        DV::Capos::CapoSkillsProvider* skills = nullptr;  // the skills' look
        Engine::Camera* camera = nullptr;                 // the arena's camera, for the icons
        std::function<Capo3d*(int side, std::string_view capoId)> figures;
        SkillConfigLookup skillConfigs;  // the configured skills (heal overflow)
        SfxPlayer playSfx;
        Engine::Transform* container = nullptr;  // where the views and their objects live
    };

    explicit SkillViewManager(Neighbours neighbours);
    ~SkillViewManager() override;
    SkillViewManager(const SkillViewManager&) = delete;
    SkillViewManager& operator=(const SkillViewManager&) = delete;

    bool skillDeployed = false;
    std::vector<DV::Model::SkillState> skills;

    // --- The turn's skills ---
    void ExecuteSkills(const DV::Model::CombatTurn& turn) override;
    bool SkillsExecuted() const override { return m_SkillsExecuted; }
    void ExecuteActivatedSkills(std::vector<DV::Model::SkillState> list, std::function<void()> completion);
    void DeploySkill(const DV::Model::SkillState& skill);

    // --- Effects on the battle ---
    void OnEffectDeployed(const DV::Model::SkillEffectState& effect, const DV::Model::SkillState& skill);
    void ApplyDamageEffect(SkillTeam team, const std::string& capoId, int amount);
    void ApplyHealEffect(SkillTeam team, const std::string& capoId, int amount, std::string_view skillId);
    void AddShieldMod(SkillTeam team, const std::string& capoId, int amount, int turns);
    void AddAtkBuffMod(SkillTeam team, const std::string& capoId, int amount, int turns);
    void AddDebuffMod(SkillTeam team, const std::string& capoId, int amount, int turns);
    void AddStunMod(SkillTeam team, const std::string& capoId, int amount, int turns);
    void AddHpBuffMod(SkillTeam team, const std::string& capoId, int amount, int turns);

    // --- Pools and clean-up ---
    // Copies made ahead of the turns: views, and of every authored effect and projectile template.
    void WarmPools(int views, int perTemplate);
    // Stops the pipeline and every view, and gives everything back to the pool.
    void Clean();
    SkillObjectPool& Pool() { return m_Pool; }
    int ActiveViews() const;

private:
    Engine::Routine Pipeline(std::vector<DV::Model::SkillState> list, std::function<void()> completion);
    Engine::GameObject* ViewTemplate();
    void Sound(QRV::Audio::P_SfxID id);
    void AddMod(SkillTeam team, DV::Model::SkillModType type, const std::string& capoId, int amount, int turns);
    // A heal's shield turns: its configured effect's when it overflows.
    int OverflowTurns(std::string_view skillId) const;

    Neighbours m_Neighbours;
    SkillViewServices m_Services;
    SkillObjectPool m_Pool;
    Engine::Ref<Engine::GameObject> m_BareViewTemplate;  // when no view template is authored
    bool m_SkillsExecuted = false;
    Engine::RunningRoutine m_Pipeline;
};
