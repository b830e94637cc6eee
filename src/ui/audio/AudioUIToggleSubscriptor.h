#pragma once
// A mute toggle of the settings (on = muted), for music or for effects. It follows the manager's flag
// through its event, and a change by the player sets the flag only when it differs, so the echo of
// the event changes nothing.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"

namespace QRV::Audio {

class AudioUIToggleSubscriptor : public Engine::Component {
public:
    bool m_isMusicToggle = false;
    Engine::Ref<Engine::Toggle> m_toggle;

    // Takes the toggle on this object, listens to it, shows the manager's flag and follows its event.
    // Calling it again re-subscribes rather than doubling the listeners.
    void InitToggle();
    void OnToggleChanged(bool mute);
    void UpdateMuteState(bool mute);
    void UnSubscribeEvents();

protected:
    void OnDestroy() override;

private:
    Engine::EventToken m_ToggleToken = 0;
    Engine::EventToken m_MuteToken = 0;
    bool m_MuteOnMusic = false;  // which event m_MuteToken is on
};
DV_RECORD(AudioUIToggleSubscriptor, m_isMusicToggle)

}  // namespace QRV::Audio
