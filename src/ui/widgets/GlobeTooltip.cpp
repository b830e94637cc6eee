/*
 * Shows and closes a tooltip by playing animation clips from a routine. A click on the button
 * leads through Show to Sequence, which activates the object, plays the clip and waits for it to
 * end. Opening and closing share one routine handle, so a new request replaces the sequence in
 * progress.
 */
#include "src/ui/widgets/GlobeTooltip.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"

using namespace Engine;

void GlobeTooltip::Start() {
    if (Button* pressed = button.Get()) pressed->onClick.Add(this, [this] { Show(); });
    m_gameObject = GetGameObject();
    GetGameObject()->SetActive(false);
}

void GlobeTooltip::PlayOpen() { m_Sequence.Run(Sequence(openAnim, true), RoutineMode::Replace); }

void GlobeTooltip::PlayClose() { m_Sequence.Run(Sequence(closeAnim, false), RoutineMode::Replace); }

void GlobeTooltip::SetText(const std::string& text) {
    if (RichText* shown = txt.Get()) shown->SetText(prefix + " " + text);
}

bool GlobeTooltip::PlayClip(const std::shared_ptr<AnimationClip>& clip) {
    Animation* clips = animator.Get();
    if (!clips || !clip) return false;
    // A clip is added only when the animator has no state under its name, so replays do not add it
    // again.
    if (!clips->GetState(clip->name)) clips->AddClip(clip, clip->name);
    clips->clip = clip;
    return clips->Play(clip->name);
}

Routine GlobeTooltip::Sequence(std::shared_ptr<AnimationClip> clip, bool opening) {
    const Ref<GlobeTooltip> self = this;
    if (opening) {
        if (GameObject* own = m_gameObject.Get(); own && !own->ActiveSelf()) own->SetActive(true);
    }
    PlayClip(clip);
    co_await Wait::Frames(2);
    // A missing animator counts as finished, so the sequence moves on instead of waiting forever.
    // The same test guards against the tooltip being destroyed during the wait.
    co_await Wait::Until([self] { return !self || !self->animator || !self->animator->isPlaying(); });
    if (!self) co_return;
    if (autoClose) {
        co_await Wait::Seconds(timeShown);
        if (!self) co_return;
        Debug::Log("[ToolTip] Closing");
        PlayClip(closeAnim);
        co_await Wait::Until([self] { return !self || !self->animator || !self->animator->isPlaying(); });
        if (!self) co_return;
    }
    Debug::Log("[ToolTip] Ends");
}
