/*
 * Plays one animation step for a whole side by finding each combatant's figure in the arena by
 * side number and capo id. CurrentHP splits a team between the methods: those above zero idle or
 * celebrate, the rest faint. Null entries and capos without a figure are passed over, and without
 * an arena or a list nothing plays.
 */
#include "src/battle/hud/BattleAnimations.h"

#include <cmath>

#include "src/battle/arena/CapoArenaSystem.h"
#include "src/ui/audio/AudioManager.h"

using DV::Model::TextOrEmpty;

namespace {
constexpr float kGunshotsDelay = 0.12f;
}  // namespace

CapoArenaSystem* BattleAnimations::Arena() const {
    if (m_Arena) return m_Arena;
    return CapoArenaSystem::IsAlive() ? CapoArenaSystem::Instance() : nullptr;
}

void BattleAnimations::AnimIdle(int side, const Team& team) {
    CapoArenaSystem* arena = Arena();
    if (!arena || !team) return;
    for (const auto& combatant : *team)
        if (combatant && combatant->CurrentHP > 0)
            if (Capo3d* figure = arena->GetCapo3d(side, TextOrEmpty(combatant->CapoId))) figure->PlayAnim_Idle();
}

void BattleAnimations::AnimVictory(int side, const Team& team) {
    CapoArenaSystem* arena = Arena();
    if (!arena || !team) return;
    for (const auto& combatant : *team)
        if (combatant && combatant->CurrentHP > 0)
            if (Capo3d* figure = arena->GetCapo3d(side, TextOrEmpty(combatant->CapoId)); figure && figure->IsCapoAlive()) figure->Play_Victory();
}

// The shooters stand on the given side and the targets on 1 - side, so side must be 0 or 1. The
// gunfire is asked for once per list, before any figure is looked up.
void BattleAnimations::AnimShooting(int side, const DV::Model::RefList<DV::Model::ShootingInfo>& shots) {
    CapoArenaSystem* arena = Arena();
    if (!arena || !shots || shots->empty()) return;
    using QRV::Audio::AudioManager;
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFXDelayed(QRV::Audio::P_SfxID::BATTLE_GUNSHOTS_FEWCAPOS, kGunshotsDelay, 1.0f);
    for (const auto& shot : *shots) {
        if (!shot) continue;
        // A missing shooter or target skips its animation; the turn's HP still comes from the server.
        Capo3d* shooter = arena->GetCapo3d(side, TextOrEmpty(shot->capoId));
        Capo3d* target = arena->GetCapo3d(1 - side, TextOrEmpty(shot->target));
        if (shooter && target) {
            Engine::Transform* from = shooter->GetTransform();
            // The shooter turns about the vertical axis only and height is ignored: a target 3
            // along x and 3 along z gives atan2(3, 3), a yaw of 45 degrees. When both share nearly
            // the same spot there is no direction to take, so the old rotation stays.
            const glm::vec3 to = target->GetTransform()->GetPosition() - from->GetPosition();
            if (std::abs(to.x) + std::abs(to.z) > 1e-4f)
                from->SetEulerAngles({0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f});
        }
        if (shooter) shooter->PlayAnim_BasicAttack();
        if (target) target->PlayAnim_Finch();
    }
}

void BattleAnimations::AnimFaint(int side, const Team& team) {
    CapoArenaSystem* arena = Arena();
    if (!arena || !team) return;
    bool female = false, male = false;
    for (const auto& combatant : *team) {
        if (!combatant || combatant->CurrentHP > 0) continue;
        const std::string capoId(TextOrEmpty(combatant->CapoId));
        Capo3d* figure = arena->GetCapo3d(side, capoId);
        // A figure that no longer counts as alive adds neither a sound nor another OnCapoFaint.
        if (!figure || !figure->IsCapoAlive()) continue;
        (figure->isFemale ? female : male) = true;
        figure->PlayAnim_Faint();
        OnCapoFaint.Invoke(side, capoId);
    }
    using QRV::Audio::AudioManager;
    if (!AudioManager::IsAlive()) return;
    if (female) AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::BATTLE_CAPO_FAINT_FEMALE);
    if (male) AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::BATTLE_CAPO_FAINT_MALE);
}
