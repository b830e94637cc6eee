#pragma once
// One icon of the trickster row: shown or hidden at once or with its appear animation (played
// backwards to hide), and a waste effect played over it. An icon whose row is not on screen takes
// its end look at once.

#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/ui/animation/UIAnimationPlayer.h"

class TricksterItem : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Image> image;
    Engine::Ref<UIAnimationPlayer> animationPlayer;  // the appear animation
    Engine::Ref<Engine::FeedbackPlayer> mmfWaste;     // the waste effect

    // The image on; at once at scale 1, or with the appear animation (TriggerFX_Acquired at its end).
    void Show(bool instantly);
    // At once: the image off and scale 0; otherwise the appear animation backwards.
    void Hide(bool instantly);
    // Logs, turns the image on and plays the waste effect.
    void Waste();

    // Effect hooks of the row; they do nothing.
    void TriggerFX_Acquired() {}
    void TriggerFX_Spent() {}
    void TriggerFX_Wasted() {}

protected:
    void Start() override;
    void OnEnable() override;

private:
    bool CanAnimate() const;
    bool m_Shown = false;
};
DV_RECORD(TricksterItem, image, animationPlayer, mmfWaste)
