/*
 * Turns button presses, animation events and pointer-down events into actions: the first two end
 * in AudioManager::PlaySFX at pitch 1, the third in a settable callback. The press handler is held
 * by its token, with which both Start and OnDestroy take it off the button again.
 */
#include "src/ui/audio/AudioUIHooks.h"

#include "src/ui/audio/AudioManager.h"

namespace QRV::Audio {

void AudioSuscribeToUIButton::Start() {
    if (m_Button && m_Token) m_Button->onClick.Remove(m_Token);
    m_Token = 0;
    m_Button = GetComponent<Engine::Button>();
    if (!m_Button) return;
    m_Token = m_Button->onClick.Add(this, [this] { OnPress(); });
}

void AudioSuscribeToUIButton::OnDestroy() {
    if (m_Button && m_Token) m_Button->onClick.Remove(m_Token);
    m_Token = 0;
}

void AudioSuscribeToUIButton::OnPress() { AudioManager::Instance()->PlaySFX(m_SFXID, 1.0f); }

void AudioPlaySFXInterface::PlaySFX(int idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= m_IDs.size()) return;
    AudioManager::Instance()->PlaySFX(m_IDs[static_cast<size_t>(idx)], 1.0f);
}

bool AudioPlaySFXInterface::ReceiveAnimationEvent(const Engine::AnimationEvent& event) {
    // False leaves an event of another name unclaimed; a "PlaySFX" event counts as handled even
    // when its index is out of range.
    if (event.functionName != "PlaySFX") return false;
    PlaySFX(event.intParameter);
    return true;
}

void AudioButtonExtended::OnPointerDown(Engine::PointerEventData& e) {
    EventTrigger::OnPointerDown(e);
    if (onPointerDown) onPointerDown();
}

}  // namespace QRV::Audio
