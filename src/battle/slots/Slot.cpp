/*
 * Runs a slot's change of look and its removal as routines of the slot itself. The look's routine
 * is not kept, while the removal is held in m_Removal, so that a new one replaces it and
 * StopRemoval can end it.
 */
#include "src/battle/slots/Slot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/routines/Wait.h"

void Slot::SetSlotVisuals(bool hasCapo) {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    StartRoutine(SlotVisualsRoutine(hasCapo));
}

Engine::Routine Slot::SlotVisualsRoutine(bool hasCapo) {
    if (Engine::SpriteRenderer* fill = slotLayers.fill.Get()) {
        Engine::Color color = fill->GetColor();
        color.a = hasCapo ? 1.0f : 0.5f;
        fill->SetColor(color);
    }
    if (Engine::SpriteRenderer* outline = slotLayers.thinOutline.Get()) outline->GetGameObject()->SetActive(true);
    if (Engine::SpriteRenderer* border = slotLayers.border.Get()) border->GetGameObject()->SetActive(!hasCapo);
    if (Engine::ParticleSystem* particles = (hasCapo ? assingCapoParticles : retireCapoParticles).Get()) particles->Play();
    co_await Engine::Wait::Frame();
}

void Slot::Anim_Destroy() {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    m_Removal.Stop();
    m_Removal = StartRoutine(RemovalRoutine());
}

void Slot::StopRemoval() { m_Removal.Stop(); }

Engine::Routine Slot::RemovalRoutine() {
    // The two waits add up to between 1.35 + 0.1 = 1.45 and 1.35 + 0.8 = 2.15 seconds, drawn for
    // each slot, which spreads out slots told at the same moment.
    co_await Engine::Wait::Seconds(kRemovalDelay);
    co_await Engine::Wait::Seconds(Engine::Random::Range(kRemovalJitterMin, kRemovalJitterMax));
    if (Engine::Animation* removal = animator.Get()) {
        removal->Play();
        co_await Engine::Wait::Until([removal] { return !removal->isPlaying(); });
    }
    // Reached without an animator as well: the slot then hides right after the waits.
    GetGameObject()->SetActive(false);
}
