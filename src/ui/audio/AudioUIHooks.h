#pragma once
// Small components that put effects on screen elements: a button's press, effects by index for
// animation events and buttons, and a pointer-down action.

#include <functional>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "src/ui/audio/AudioIDs.h"

namespace QRV::Audio {

// Plays m_SFXID at pitch 1 when the button on the same object is pressed. Other views may change
// the id at run time.
class AudioSuscribeToUIButton : public Engine::Component {
public:
    P_SfxID m_SFXID = P_SfxID::MAIN_BUTTON_UI;

protected:
    // Removes, then adds its press handler, so that it is on the button once.
    void Start() override;
    void OnDestroy() override;

private:
    void OnPress();
    Engine::Ref<Engine::Button> m_Button;
    Engine::EventToken m_Token = 0;
};
DV_RECORD(AudioSuscribeToUIButton, m_SFXID)

// PlaySFX(i) plays m_IDs[i] at pitch 1; an index outside the list plays nothing. Animation events
// named "PlaySFX" pass the index as their integer parameter.
class AudioPlaySFXInterface : public Engine::Component, public Engine::AnimationEventReceiver {
public:
    std::vector<P_SfxID> m_IDs;
    void PlaySFX(int idx);
    bool ReceiveAnimationEvent(const Engine::AnimationEvent& event) override;
};
DV_RECORD(AudioPlaySFXInterface, m_IDs)

// A pointer-event trigger that, after the base pointer-down handling, runs its onPointerDown action
// when one is set.
class AudioButtonExtended : public Engine::EventTrigger {
public:
    std::function<void()> onPointerDown;
    void OnPointerDown(Engine::PointerEventData& e) override;
};
DV_RECORD(AudioButtonExtended)

}  // namespace QRV::Audio
