/*
 * Drives one battle figure: it maps skill and effect names to animator triggers, particles and
 * sounds. Play_SkillActivate handles the figure that uses a skill, Play_EffectAppliedAndSFX the
 * one that receives it, and both end in the PlayAnim methods or in TriggerAndReport. Most
 * animation paths report the current clip's length to the clock, if one is set. Delayed steps such
 * as ending an attack, showing the defeat mesh or hiding the weapon run as routines, and the stun
 * state carries over from one effect to the next.
 */
#include "src/battle/figures/Capo3d.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/battle/figures/SkillEffect.h"
#include "src/ui/audio/AudioManager.h"

using QRV::Audio::AudioManager;
using QRV::Audio::P_SfxID;

namespace {
void Show(const Engine::Ref<Engine::Transform>& part, bool show) {
    if (Engine::Transform* transform = part.Get()) transform->GetGameObject()->SetActive(show);
}
}  // namespace

// The figure starts hidden until ShowStylized switches it on.
void Capo3d::Awake() { GetGameObject()->SetActive(false); }

void Capo3d::Start() {
    PlayBareTrigger(ANIM_TRIGGER_RESET);
    ShowWeapon(isShowWeapon);
}

// Life is read from the defeat mesh, not from a flag of its own: a fainting figure still counts as
// alive until FaintRoutine shows the mesh, and one without a defeat mesh always does.
bool Capo3d::IsCapoAlive() const {
    const Engine::Transform* defeat = meshDefeat.Get();
    return !defeat || !defeat->GetGameObject()->ActiveSelf();
}

void Capo3d::ShowStylized() {
    GetGameObject()->SetActive(true);
    PlayParticles(particlesWhenSpawned);
    PlaySfx(static_cast<int>(P_SfxID::BATTLE_PREP_CAPOSELECT_ONDROP));
}

void Capo3d::ShowWeapon(bool show) { Show(weaponMesh, show); }

void Capo3d::SetScale(bool isBoss) {
    // Scaling the inner part leaves the figure's root scale alone; the root is used only when no
    // inner part is set.
    Engine::Transform* scaler = internalScaler.Get() ? internalScaler.Get() : GetTransform();
    scaler->SetLocalScale(isBoss ? bossScale : regularScale);
}

void Capo3d::SetInteractable(bool interactable) {
    if (Engine::BoxCollider* collider = goCollider.Get()) collider->SetEnabled(interactable);
}

// The handle holds only the faint routine; the attack and weapon routines are not stopped here.
void Capo3d::Destroy() { handle.Stop(); }

// --- Animation operations ---

void Capo3d::PlayAnim_BasicAttack() {
    // A stunned figure does not attack, but it still reports a clip length below.
    if (isStunned) {
        DisableBasicAttackAndParticles();
    } else {
        // The effects loop for as long as the attack lasts; DisableBasicAttackAndParticles clears
        // the flags again.
        if (Engine::ParticleSystem* flash = particlesShootFlash.Get()) flash->main.loop = true;
        if (Engine::ParticleSystem* impacts = particlesOnGetDamageBullet.Get()) impacts->main.loop = true;
        PlayParticlesMuzzleFlash();
        PlayParticlesBulletImpacts();
        PlayBasicAttack();
    }
    const float length = ReportClipDuration();
    // The length just reported also times the end of the attack, so the firing stops with the
    // clip.
    if (GetGameObject()->ActiveInHierarchy()) StartRoutine(StopAttackAfter(length));
}

Engine::Routine Capo3d::StopAttackAfter(float seconds) {
    co_await Engine::Wait::Seconds(seconds);
    DisableBasicAttackAndParticles();
}

void Capo3d::PlayAnim_Faint() {
    DisableBasicAttackAndParticles();
    TriggerAndReport(ANIM_TRIGGER_FAINT);
    // A second faint within the delay restarts the wait, so the defeat effect does not play twice.
    handle.Stop();
    if (GetGameObject()->ActiveInHierarchy()) handle = StartRoutine(FaintRoutine());
}

Engine::Routine Capo3d::FaintRoutine() {
    co_await Engine::Wait::Seconds(kFaintDefeatDelay);
    PlayParticles(particlesCapoDefeat);
    Show(meshDefeat, true);
    if (Engine::Animator* body = animator.Get()) body->GetGameObject()->SetActive(false);
}

void Capo3d::PlayAnim_Finch() {
    DisableBasicAttackAndParticles();
    TriggerAndReport(ANIM_TRIGGER_FINCH);
    PlayParticlesBulletImpacts();
}

void Capo3d::PlayAnim_EffectRevive() {
    // Stops a faint that is still waiting; otherwise it would show the defeat mesh on the revived
    // figure and switch its body off.
    handle.Stop();
    PlayParticles(particlesCapoDefeat);
    Show(meshDefeat, false);
    // FaintRoutine switched the body off, so it comes back on before the revive trigger is set.
    if (Engine::Animator* body = animator.Get()) body->GetGameObject()->SetActive(true);
    DisableBasicAttackAndParticles();
    TriggerAndReport(ANIM_TRIGGER_REVIVE);
}

// The new count replaces the old one, and isStunned keeps PlayAnim_BasicAttack from firing.
void Capo3d::PlayAnim_EffectStuned(int turns) {
    SetBool(ANIM_BOOL_STUNED, true);
    ReportClipDuration();
    stunnedTurns = turns;
    isStunned = true;
}

void Capo3d::PlayAnim_EffectDebuff() {
    PlayParticles(particlesOnDebuffDown);
    TriggerAndReport(ANIM_TRIGGER_DEBUFF);
}

void Capo3d::PlayAnim_EffectSelfBuffATK() {
    PlayParticles(particlesOnAttackUp_Single);
    TriggerAndReport(ANIM_TRIGGER_SELFBUFFATK);
}

void Capo3d::PlayAnim_EffectSelfBuffHP() {
    PlayParticles(particlesOnHealingUp);
    TriggerAndReport(ANIM_TRIGGER_SELFBUFFHP);
}

void Capo3d::PlayAnim_EffectBuffHp() { TriggerAndReport(ANIM_TRIGGER_GIVEBUFFHP); }
void Capo3d::PlayAnim_SkillHealAlly() { TriggerAndReport(ANIM_TRIGGER_HEALALLY); }

void Capo3d::PlayAnim_SkillATKAll() {
    PlayParticles(particlesOnAttackUp);
    TriggerAndReport(ANIM_TRIGGER_SKILLATKALL);
}

void Capo3d::PlayAnim_SkillShield() {
    PlayParticles(particlesOnShieldUp);
    TriggerAndReport(ANIM_TRIGGER_SKILLSHIELD);
    HideWeaponByClipDuration(GetCurrentClipDuration());
}

void Capo3d::PlayAnim_SkillShieldAll() {
    TriggerAndReport(ANIM_TRIGGER_SKILLSHIELDALL);
    HideWeaponByClipDuration(GetCurrentClipDuration());
}

void Capo3d::PlayAnim_SkillRevive() {
    TriggerAndReport(ANIM_TRIGGER_SKILLREVIVE);
    HideWeaponByClipDuration(GetCurrentClipDuration());
}

void Capo3d::PlayAnim_SkillStun() {
    TriggerAndReport(ANIM_TRIGGER_SKILLSTUN);
    HideWeaponByClipDuration(GetCurrentClipDuration());
}

void Capo3d::HideWeaponByClipDuration(float seconds) {
    if (GetGameObject()->ActiveInHierarchy()) StartRoutine(HideWeaponRoutine(seconds));
}

// Waits twice: with 2.0 seconds passed in, the weapon vanishes after 2.0 plus kWeaponHideDelay,
// then stays hidden for the length of whichever clip is current at that moment.
Engine::Routine Capo3d::HideWeaponRoutine(float seconds) {
    co_await Engine::Wait::Seconds(seconds + kWeaponHideDelay);
    ShowWeapon(false);
    co_await Engine::Wait::Seconds(GetCurrentClipDuration());
    ShowWeapon(true);
}

// --- Skills and effects ---

void Capo3d::Play_SkillActivate(std::string_view effectType) {
    // An unknown name parses to no value; it is logged and dropped just like an explicit none.
    const std::optional<SkillEffect> effect = ParseSkillEffect(effectType);
    if (!effect || *effect == SkillEffect::none) {
        Engine::Debug::Log(std::string("COMSTATS-> Trying to apply an unsupported skill effect type: ") + std::string(effectType));
        return;
    }
    switch (*effect) {
        case SkillEffect::stun: PlayAnim_SkillStun(); break;
        case SkillEffect::atkBuff: PlayAnim_SkillATKAll(); break;
        case SkillEffect::debuff: PlayAnim_EffectDebuff(); break;
        case SkillEffect::shield: PlayAnim_SkillShieldAll(); break;
        case SkillEffect::damage: PlayAnim_SkillATKAll(); break;
        case SkillEffect::heal:
        case SkillEffect::hpBuff: TriggerAndReport(ANIM_TRIGGER_HEALALLY); break;
        case SkillEffect::revive: PlayAnim_SkillRevive(); break;
        // Sets two triggers in one call, and each of them reports a clip length.
        case SkillEffect::atkAndHpBuff:
            PlayAnim_SkillATKAll();
            TriggerAndReport(ANIM_TRIGGER_HEALALLY);
            break;
        case SkillEffect::none: break;
    }
}

void Capo3d::Play_EffectAppliedAndSFX(std::string_view effectType, int turns) {
    // The stun is counted down by applied effects, not by time. With turns at 2, the next two
    // calls lower it to 1 and 0, and the third clears the stun. This runs before the new effect is
    // handled, so an incoming stun sets the state afresh.
    if (isStunned) {
        if (stunnedTurns == 0) {
            SetBool(ANIM_BOOL_STUNED, false);
            isStunned = false;
        }
        --stunnedTurns;
    }
    const std::optional<SkillEffect> effect = ParseSkillEffect(effectType);
    // The log shows the raw text when the name cannot be parsed, before the early return.
    Engine::Debug::Log(fmt::format("[Boost] playing anim {} capo {}", effect ? SkillEffectName(*effect) : effectType, capoID));
    if (!effect) return;
    switch (*effect) {
        case SkillEffect::stun:
            PlaySfx(static_cast<int>(isFemale ? P_SfxID::BATTLE_CAPO_FAINT_FEMALE : P_SfxID::BATTLE_CAPO_FAINT_MALE));
            SetBool(ANIM_BOOL_STUNED, true);
            ReportClipDuration();
            stunnedTurns = turns;
            isStunned = true;
            break;
        case SkillEffect::atkBuff:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_BUFF_ALL_CAPOS));
            PlayAnim_EffectSelfBuffATK();
            break;
        case SkillEffect::debuff:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_DEBUFF_ALL_CAPOS));
            PlayAnim_EffectDebuff();
            break;
        // The receiver of a shield plays the same trigger as one that is healed; only the sound
        // differs.
        case SkillEffect::shield:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_SHIELD_ALL_CAPOS));
            TriggerAndReport(ANIM_TRIGGER_GIVEBUFFHP);
            break;
        case SkillEffect::damage:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_DAMAGE_ALL_CAPOS));
            PlayAnim_Finch();
            break;
        case SkillEffect::heal:
        case SkillEffect::hpBuff:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_HEAL_ALL_CAPOS));
            TriggerAndReport(ANIM_TRIGGER_GIVEBUFFHP);
            break;
        case SkillEffect::revive:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_REVIVE_ALL_CAPOS));
            PlayAnim_EffectRevive();
            break;
        // Combines both self buffs under the healing sound, attack first and then health.
        case SkillEffect::atkAndHpBuff:
            PlaySfx(static_cast<int>(P_SfxID::BATTLE_HEAL_ALL_CAPOS));
            PlayAnim_EffectSelfBuffATK();
            PlayAnim_EffectSelfBuffHP();
            break;
        case SkillEffect::none: break;
    }
}

// --- Particles ---

void Capo3d::PlayParticlesMuzzleFlash() { PlayGroup(m_FlashGroup, particlesShootFlash); }
void Capo3d::PlayParticlesBulletImpacts() { PlayGroup(m_ImpactGroup, particlesOnGetDamageBullet); }
void Capo3d::StopParticlesMuzzleFlash() { StopGroup(m_FlashGroup, particlesShootFlash); }
void Capo3d::StopParticlesBulletImpacts() { StopGroup(m_ImpactGroup, particlesOnGetDamageBullet); }

// Caches the effect and its child systems, so they are not searched for on every shot. The list is
// rebuilt only when the root changes, so systems added later under the same root are not picked
// up.
const std::vector<Engine::Ref<Engine::ParticleSystem>>& Capo3d::Systems(ParticleGroup& group, const Engine::Ref<Engine::ParticleSystem>& root) {
    Engine::ParticleSystem* system = root.Get();
    if (group.root != system) {
        group.root = system;
        group.systems.clear();
        if (system)
            for (Engine::ParticleSystem* each : system->GetComponentsInChildren<Engine::ParticleSystem>(true)) group.systems.emplace_back(each);
    }
    return group.systems;
}

// The same order as a play with children: the effect first, then its children's.
void Capo3d::PlayGroup(ParticleGroup& group, const Engine::Ref<Engine::ParticleSystem>& root) {
    // Play gets false because the children are in the list themselves; with true they would be
    // started again through their parent. A system destroyed since the list was built is skipped.
    for (const auto& system : Systems(group, root))
        if (Engine::ParticleSystem* live = system.Get()) live->Play(false);
}

void Capo3d::StopGroup(ParticleGroup& group, const Engine::Ref<Engine::ParticleSystem>& root) {
    for (const auto& system : Systems(group, root))
        if (Engine::ParticleSystem* live = system.Get()) live->Stop(false);
}

// Clears the loop flags that PlayAnim_BasicAttack set and stops both groups. It can run when no
// attack is in progress, as the faint, flinch and revive paths do.
void Capo3d::DisableBasicAttackAndParticles() {
    DisableBasicAttack();
    if (Engine::ParticleSystem* flash = particlesShootFlash.Get()) flash->main.loop = false;
    if (Engine::ParticleSystem* impacts = particlesOnGetDamageBullet.Get()) impacts->main.loop = false;
    StopParticlesMuzzleFlash();
    StopParticlesBulletImpacts();
}

// --- Clips ---

float Capo3d::GetCurrentClipDuration() const {
    const Engine::Animator* body = animator.Get();
    // Without an animator or controller the length is 0, so waits based on it add no time.
    if (!body || !body->controller) return 0.0f;
    const Engine::AnimatorStateInfo state = body->GetCurrentAnimatorStateInfo(0);
    // Playback speed shortens the clip: 1.5 seconds at speed 2 last 0.75. A zero or negative speed
    // returns the plain length, which also avoids dividing by zero.
    return state.speed > 0.0f ? state.length / state.speed : state.length;
}

float Capo3d::ReportClipDuration() {
    const float length = GetCurrentClipDuration();
    // The clock is optional; callers get the length either way.
    if (clock) clock->ReportCapoAnimation(length);
    return length;
}

// Sets the trigger without reporting a length, which is how Start resets the figure without
// involving the clock.
void Capo3d::PlayBareTrigger(const char* name) {
    if (Engine::Animator* body = animator.Get()) body->SetTrigger(name);
}

void Capo3d::SetBool(const char* name, bool value) {
    if (Engine::Animator* body = animator.Get()) body->SetBool(name, value);
}

// The trigger goes first, because the length is read from the animator's state right after it.
void Capo3d::TriggerAndReport(const char* name) {
    PlayBareTrigger(name);
    ReportClipDuration();
}

void Capo3d::PlayParticles(const Engine::Ref<Engine::ParticleSystem>& particles) {
    if (Engine::ParticleSystem* system = particles.Get()) system->Play();
}

void Capo3d::PlaySfx(int id) {
    // Without a living AudioManager the figure stays silent and the animation goes on.
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFX(static_cast<P_SfxID>(id), 1.0f);
}
