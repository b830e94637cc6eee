#pragma once
// Authoring help for the curtains' feedbacks: on creation it adds to the feedback player on its object
// one fade of a canvas group's alpha from `from` to `to` over `duration` seconds, so that the intro
// and out feedbacks can be authored as data.
//   {"type": "FeedbackPlayer"}, {"type": "CanvasGroupFade", "m_Target": "Curtain", "from": 0, "to": 1, "duration": 0.35}

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Canvas.h"

class CanvasGroupFade : public Engine::Component {
public:
    Engine::Ref<Engine::CanvasGroup> m_Target;
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.3f;

protected:
    void Awake() override;
};
DV_RECORD(CanvasGroupFade, m_Target, from, to, duration)
