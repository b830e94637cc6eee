#pragma once
// A sprite-and-fade burst on a UI element with a fixed lifetime: the base of the coin bursts, the
// payout labels over board tiles and the falling currency. Subclasses extend the creation hook
// (Awake, calling this one first) and Play.
//
// Play starts the lifetime unless one is running (a second Play restarts the animators but keeps
// the running lifetime); when the lifetime ends the animators stop and the object is deactivated.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/ui/animation/UIAnimatorAlpha.h"
#include "src/ui/animation/UIAnimatorSprite.h"
#include "src/ui/canvas/WorldUIComp.h"

class UIParticles : public Engine::Component {
public:
    float lifeTime = 1.0f;
    Engine::Ref<WorldUIComp> worldUIComp;  // subclasses place themselves over a world point with it
    Engine::Ref<DV::ViewController::UIAnimatorAlpha> alphaAnimator;
    Engine::Ref<DV::ViewController::UIAnimatorSprite> spriteAnimator;

    virtual void Play();

protected:
    void Awake() override;

private:
    Engine::Routine Lifetime();
    Engine::RoutineHandle m_Lifetime;
};
DV_RECORD(UIParticles, lifeTime)
