#pragma once
// A speech-globe tooltip: its open clip plays on Show, and with autoClose it closes itself after
// timeShown seconds. Each Show or Hide cuts off a running one.

#include <memory>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

class GlobeTooltip : public Engine::Component {
public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Animation> animator;
    std::shared_ptr<Engine::AnimationClip> openAnim;
    std::shared_ptr<Engine::AnimationClip> closeAnim;
    std::string prefix;
    Engine::Ref<Engine::RichText> txt;
    float timeShown = 2.0f;
    bool autoClose = true;

    Engine::Ref<Engine::GameObject> m_gameObject;

    void Show() { PlayOpen(); }
    void Hide() { PlayClose(); }
    void PlayOpen();
    void PlayClose();
    void SetText(const std::string& text);
    void SetTime(float seconds) { timeShown = seconds; }

protected:
    void Start() override;
    void OnDestroy() override { m_Sequence.Stop(); }

private:
    // Unbound: the tooltip's own object is inactive while it is hidden.
    Engine::Routine Sequence(std::shared_ptr<Engine::AnimationClip> clip, bool opening);
    bool PlayClip(const std::shared_ptr<Engine::AnimationClip>& clip);
    Engine::RoutineHandle m_Sequence;
};
DV_RECORD(GlobeTooltip, button, animator, openAnim, closeAnim, prefix, txt, timeShown, autoClose)
