#pragma once
// Capo figures on the board: a pooled holder placed, scaled and turned on the board that receives the
// capo's 3D view once the capo views are loaded.

#include <functional>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/routines/Routine.h"

namespace DV::ViewController {

// The yaw of a turn from y0 towards `target` at curve value c (clamped to 0..1), taken numerically
// (never by the shorter arc).
float TurnYaw(float y0, float target, float c);
// Euler angles (degrees, each in 0..360) that look from `from` towards `to` with the world up axis.
glm::vec3 LookEuler(glm::vec3 from, glm::vec3 to);

// The capo's 3D view. Its animation parameters are fixed names; a view without an animator plays
// nothing but still keeps the timing of the boss's attack.
class CapoView : public Engine::Component {
public:
    Engine::Animator* m_Animator = nullptr;  // the view's own when not set
    Engine::Transform* m_Transform = nullptr;

    void SetParent(Engine::Transform* parent);

    void PlayIdle() { Trigger("Reset"); }
    void PlayBasicAttack() { Flag("BasicAttack", true); }
    void DisableBasicAttack() { Flag("BasicAttack", false); }
    void PlayFaint() { Trigger("Faint"); }
    void PlayFinch() { Trigger("Finch"); }
    void PlayEffectRevive() { Trigger("Revive"); }
    void PlayEffectStuned() { Flag("Stuned", true); }
    void DisableEffectStuned() { Flag("Stuned", false); }
    void PlayEffectDebuff() { Trigger("Debuff"); }
    void PlayEffectSelfBuffATK() { Trigger("SelfBuffATK"); }
    void PlayEffectSelfBuffHP() { Trigger("SelfBuffHP"); }
    void PlayEffectBuffHp() { Trigger("GiveBuffHP"); }
    void PlaySkillHealAlly() { Trigger("HealAlly"); }
    void PlaySkillATKAll() { Trigger("SkillATKAll"); }
    void PlaySkillShield() { Trigger("Skill_Shield"); }
    void PlaySkillShieldAll() { Trigger("Skill_ShieldAll"); }
    void PlaySkillRevive() { Trigger("Skill_Revive"); }
    void PlaySkillStun() { Trigger("Skill_Stun"); }
    // The boss's attack on the buildings: "HealAlly" then "SkillATKAll", and the callback 2 seconds later.
    void AnimBossDestroy(std::function<void()> callback);

protected:
    void Awake() override;

private:
    void Trigger(std::string_view name);
    void Flag(std::string_view name, bool value);
    Engine::Routine PlayAnimations(std::function<void()> callback);
};

class BoardCapo : public Engine::Component {
public:
    Engine::Transform* m_ViewContainer = nullptr;  // the child "ViewContainer" when not set
    Engine::AnimationCurve m_RotationCurve;         // linear 0..1 when empty
    float m_RotationSpeed = 1.0f;                   // turns per second
    Engine::GameObject* m_IconBoss = nullptr;       // the child "IconBoss" when not set
    Engine::ParticleSystem* onBossLanding_Particles = nullptr;  // the child "BossParticles" when not set
    CapoView* m_View = nullptr;
    std::string m_CapoId;
    glm::vec3 m_CachedDirection{0.0f};
    bool m_VisualReady = false;
    int32_t TileIndex = 0;
    bool showCapo = true;

    void LoadVisual(const std::string& capoId);
    void Spawn(glm::vec3 localPosition, int32_t tileIndex);
    void ShowCapo(bool show);
    void SetScale(glm::vec3 scale) { GetTransform()->SetLocalScale(scale); }
    void ShowIconBoss(bool show);
    void PlayBossParticles();
    // The boss's attack through its view; without a view the callback comes at once.
    void AnimDestroyBuildings(std::function<void()> callback);
    void LookAtDirection(glm::vec3 direction);
    void LookAtDirection() { StartTurn(m_CachedDirection); }
    void LookAtTarget(const Engine::Transform& target);
    void Clean();

protected:
    void Awake() override;

private:
    void StartTurn(glm::vec3 euler);
    Engine::Routine Turn(glm::vec3 euler);
    Engine::Routine LoadView();
};

}  // namespace DV::ViewController
