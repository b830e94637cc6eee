#pragma once
// One authored sound of a list: its clip (or clips), pitch range, volume and listener-pause setting.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/json/JsonRules.h"

namespace QRV::Audio {

struct AudioUnit {
    std::string m_Name;                   // the id's name, for authors; checked against the list's place
    bool m_MultipleClips = false;         // pick among m_Clips (music: clip j goes on layer j)
    bool m_UniqueID = false;              // the effect never plays twice at once
    bool m_RandomPitch = false;
    std::shared_ptr<Engine::AudioClip> m_Clip;
    std::vector<std::shared_ptr<Engine::AudioClip>> m_Clips;
    std::vector<float> m_PitchVariation = {1.0f, 1.0f};  // lowest and highest random pitch
    float m_Volume = 1.0f;
    bool m_ignoreListenerPause = false;   // keeps playing while the listener is paused
};
DV_RECORD(AudioUnit, m_Name, m_MultipleClips, m_UniqueID, m_RandomPitch, m_Clip, m_Clips, m_PitchVariation, m_Volume,
          m_ignoreListenerPause)

}  // namespace QRV::Audio
