#pragma once
// A capo's figure in the arena: an animated body with a weapon, particle effects and anchors for the
// HUD and the skill effects.
//
// Each battle event sets one parameter of the body's animator; the operations that report their clip
// extend the arena's animation clock (ReportClipDuration), so the replay can wait for every figure.
// A stun lives on the figure: set by a stun effect, counted down by every later effect it receives
// and cleared by the effect that finds the counter at 0.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"
#include "src/core/model/SharedRecords.h"

// Where figures report how long their animations run.
class ICapoAnimationClock {
public:
    virtual ~ICapoAnimationClock() = default;
    virtual void ReportCapoAnimation(float seconds) = 0;
};

class Capo3d : public Engine::Component {
public:
    // --- Animator parameters ---
    static constexpr const char* ANIM_TRIGGER_RESET = "Reset";
    static constexpr const char* ANIM_BOOL_BASICATTACK = "BasicAttack";
    static constexpr const char* ANIM_BOOL_STUNED = "Stuned";
    static constexpr const char* ANIM_TRIGGER_FAINT = "Faint";
    static constexpr const char* ANIM_TRIGGER_FINCH = "Finch";
    static constexpr const char* ANIM_TRIGGER_REVIVE = "Revive";
    static constexpr const char* ANIM_TRIGGER_DEBUFF = "Debuff";
    static constexpr const char* ANIM_TRIGGER_SELFBUFFATK = "SelfBuffATK";
    static constexpr const char* ANIM_TRIGGER_SELFBUFFHP = "SelfBuffHP";
    static constexpr const char* ANIM_TRIGGER_GIVEBUFFHP = "GiveBuffHP";
    static constexpr const char* ANIM_TRIGGER_HEALALLY = "HealAlly";
    static constexpr const char* ANIM_TRIGGER_SKILLATKALL = "SkillATKAll";
    static constexpr const char* ANIM_TRIGGER_SKILLSHIELD = "Skill_Shield";
    static constexpr const char* ANIM_TRIGGER_SKILLSHIELDALL = "Skill_ShieldAll";
    static constexpr const char* ANIM_TRIGGER_SKILLREVIVE = "Skill_Revive";
    static constexpr const char* ANIM_TRIGGER_SKILLSTUN = "Skill_Stun";
    static constexpr float kFaintDefeatDelay = 1.0f;
    static constexpr float kWeaponHideDelay = 0.2f;

    // --- Authored ---
    Engine::Ref<Engine::ParticleSystem> particlesWhenSpawned;
    Engine::Ref<Engine::ParticleSystem> particlesOnGetDamageBullet;
    Engine::Ref<Engine::ParticleSystem> particlesCapoDefeat;
    Engine::Ref<Engine::ParticleSystem> particlesShootFlash;
    Engine::Ref<Engine::ParticleSystem> particlesOnAttackUp;
    Engine::Ref<Engine::ParticleSystem> particlesOnAttackUp_Single;
    Engine::Ref<Engine::ParticleSystem> particlesOnBuffUp;
    Engine::Ref<Engine::ParticleSystem> particlesOnDebuffDown;
    Engine::Ref<Engine::ParticleSystem> particlesOnHealingUp;
    Engine::Ref<Engine::ParticleSystem> particlesOnShieldUp;
    Engine::Ref<Engine::Transform> meshDefeat;
    Engine::Ref<Engine::Animator> animator;  // the body's; its object hides while meshDefeat shows
    Engine::Ref<Engine::Transform> weaponMesh;
    bool isShowWeapon = true;
    bool isFemale = false;
    Engine::Ref<Engine::BoxCollider> goCollider;
    Engine::Ref<Engine::Transform> internalScaler;
    glm::vec3 regularScale{1.0f};
    glm::vec3 bossScale{1.25f};
    Engine::Ref<Engine::Transform> pivotStatsLocal;
    Engine::Ref<Engine::Transform> pivotStatsEnemy;
    Engine::Ref<Engine::Transform> pivotHPDelta;
    Engine::Ref<Engine::Transform> pivotIconSkill;
    Engine::Ref<Engine::Transform> pivotSkillParticles;

    // --- Runtime ---
    std::string capoID;
    DV::Model::CombatPosition combatPosition;
    bool isStunned = false;
    int stunnedTurns = 0;
    ICapoAnimationClock* clock = nullptr;

    bool IsCapoAlive() const;
    void ShowStylized();
    void ShowWeapon(bool show);
    void SetScale(bool isBoss);
    void SetInteractable(bool interactable);
    void Destroy();  // stops the faint routine; the caller destroys the object

    // --- Animation operations ---
    void PlayIdle() { PlayBareTrigger(ANIM_TRIGGER_RESET); }
    void PlayAnim_Idle() { PlayIdle(); }
    void PlacedCapo() { PlayIdle(); }
    void Play_Victory() { PlayIdle(); }
    void PlayAnim_BasicAttack();
    void PlayAnim_Faint();
    void PlayAnim_Finch();
    void PlayAnim_EffectRevive();
    void PlayAnim_EffectStuned(int turns);
    void PlayAnim_EffectDebuff();
    void PlayAnim_EffectSelfBuffATK();
    void PlayAnim_EffectSelfBuffHP();
    void PlayAnim_EffectBuffHp();
    void PlayAnim_SkillHealAlly();
    void PlayAnim_SkillATKAll();
    void PlayAnim_SkillShield();
    void PlayAnim_SkillShieldAll();
    void PlayAnim_SkillRevive();
    void PlayAnim_SkillStun();
    void Play_ParticlesBoost() { PlayParticles(particlesOnBuffUp); }
    // The caster's side of a skill; unknown types are logged and play nothing.
    void Play_SkillActivate(std::string_view effectType);
    // The target's side of an effect, with its sound; counts a stun down first.
    void Play_EffectAppliedAndSFX(std::string_view effectType, int turns);

    // --- Bare setters ---
    void PlayBasicAttack() { SetBool(ANIM_BOOL_BASICATTACK, true); }
    void DisableBasicAttack() { SetBool(ANIM_BOOL_BASICATTACK, false); }
    void PlayFaint() { PlayBareTrigger(ANIM_TRIGGER_FAINT); }
    void PlayFinch() { PlayBareTrigger(ANIM_TRIGGER_FINCH); }
    void PlayEffectRevive() { PlayBareTrigger(ANIM_TRIGGER_REVIVE); }
    void PlayEffectStuned() { SetBool(ANIM_BOOL_STUNED, true); }
    void DisableEffectStuned() { SetBool(ANIM_BOOL_STUNED, false); }
    void PlayEffectDebuff() { PlayBareTrigger(ANIM_TRIGGER_DEBUFF); }
    void PlayEffectSelfBuffATK() { PlayBareTrigger(ANIM_TRIGGER_SELFBUFFATK); }
    void PlayEffectSelfBuffHP() { PlayBareTrigger(ANIM_TRIGGER_SELFBUFFHP); }
    void PlayEffectBuffHp() { PlayBareTrigger(ANIM_TRIGGER_GIVEBUFFHP); }
    void PlaySkillHealAlly() { PlayBareTrigger(ANIM_TRIGGER_HEALALLY); }
    void PlaySkillATKAll() { PlayBareTrigger(ANIM_TRIGGER_SKILLATKALL); }
    void PlaySkillShield() { PlayBareTrigger(ANIM_TRIGGER_SKILLSHIELD); }
    void PlaySkillShieldAll() { PlayBareTrigger(ANIM_TRIGGER_SKILLSHIELDALL); }
    void PlaySkillRevive() { PlayBareTrigger(ANIM_TRIGGER_SKILLREVIVE); }
    void PlaySkillStun() { PlayBareTrigger(ANIM_TRIGGER_SKILLSTUN); }
    void PlayParticlesMuzzleFlash();
    void PlayParticlesBulletImpacts();
    void StopParticlesMuzzleFlash();
    void StopParticlesBulletImpacts();
    void DisableBasicAttackAndParticles();

    // The length of the clip playing on the body now (0 without one); the first also reports it.
    float ReportClipDuration();
    float GetCurrentClipDuration() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void PlayBareTrigger(const char* name);
    void SetBool(const char* name, bool value);
    void TriggerAndReport(const char* name);
    void PlayParticles(const Engine::Ref<Engine::ParticleSystem>& particles);
    void HideWeaponByClipDuration(float seconds);
    void PlaySfx(int id);
    Engine::Routine StopAttackAfter(float seconds);
    Engine::Routine FaintRoutine();
    Engine::Routine HideWeaponRoutine(float seconds);

    // An effect's particle systems with their children's, listed at first use: the shots of every
    // turn play and stop them without walking the hierarchy.
    struct ParticleGroup {
        const Engine::ParticleSystem* root = nullptr;
        std::vector<Engine::Ref<Engine::ParticleSystem>> systems;
    };
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& Systems(ParticleGroup& group, const Engine::Ref<Engine::ParticleSystem>& root);
    void PlayGroup(ParticleGroup& group, const Engine::Ref<Engine::ParticleSystem>& root);
    void StopGroup(ParticleGroup& group, const Engine::Ref<Engine::ParticleSystem>& root);

    Engine::RunningRoutine handle;  // the running faint routine
    ParticleGroup m_FlashGroup, m_ImpactGroup;
};
DV_RECORD(Capo3d, particlesWhenSpawned, particlesOnGetDamageBullet, particlesCapoDefeat, particlesShootFlash,
          particlesOnAttackUp, particlesOnAttackUp_Single, particlesOnBuffUp, particlesOnDebuffDown, particlesOnHealingUp,
          particlesOnShieldUp, meshDefeat, animator, weaponMesh, isShowWeapon, isFemale, goCollider, internalScaler,
          regularScale, bossScale, pivotStatsLocal, pivotStatsEnemy, pivotHPDelta, pivotIconSkill, pivotSkillParticles)
