/*
 * Looks up the sibling components once on creation, then lets a single routine time the burst that
 * Play starts. Either animator may be missing; the lifetime still runs and ends by deactivating
 * the object.
 */
#include "src/ui/particles/UIParticles.h"

#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"

using namespace Engine;
using DV::ViewController::UIAnimatorAlpha;
using DV::ViewController::UIAnimatorSprite;

void UIParticles::Awake() {
    worldUIComp = GetComponent<WorldUIComp>();
    alphaAnimator = GetComponent<UIAnimatorAlpha>();
    spriteAnimator = GetComponent<UIAnimatorSprite>();
}

void UIParticles::Play() {
    // Keep leaves a running countdown alone: with a lifetime of 1 s, a second Play at 0.4 s still
    // ends 0.6 s later.
    m_Lifetime.Run(this, Lifetime(), RoutineMode::Keep);
    if (UIAnimatorAlpha* alpha = alphaAnimator.Get()) alpha->Play();
    if (UIAnimatorSprite* sprite = spriteAnimator.Get()) sprite->Play();
}

Routine UIParticles::Lifetime() {
    co_await Wait::Seconds(lifeTime);
    if (UIAnimatorAlpha* alpha = alphaAnimator.Get()) alpha->Stop();
    if (UIAnimatorSprite* sprite = spriteAnimator.Get()) sprite->Stop();
    GetGameObject()->SetActive(false);
}
