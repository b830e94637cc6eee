/*
 * Turns the authored alpha range and duration into one fade on the feedback player beside it; the
 * fade is added here, not played.
 */
#include "src/ui/contexts/CanvasGroupFade.h"

#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Debug.h"

void CanvasGroupFade::Awake() {
    auto* player = GetComponent<Engine::FeedbackPlayer>();
    // Without either of them nothing is added, and the error names the object.
    if (!player || !m_Target) {
        Engine::Debug::LogError("CanvasGroupFade on " + GetName() + ": it needs a feedback player on its object and a target");
        return;
    }
    auto* fade = player->AddFeedback<Engine::FloatFeedback>();
    fade->start = from;
    fade->end = to;
    fade->duration = duration;
    fade->SetAlphaTarget(m_Target.Get());
}
