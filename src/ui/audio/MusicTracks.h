#pragma once
// The layered player of one music piece: one voice per layer, all started together so they run in
// step; the layers above m_CurrentLayer are silent. The volume of layer n is
// m_MaxVolume x clamp01(m_MusicVolumeSliders[n]).

#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "src/ui/audio/AudioIDs.h"

namespace QRV::Audio {

class MusicTracks {
public:
    // --- Authored ---
    bool m_IsLoop = false;
    int m_Rounds = 1;                           // clip lengths after which a non-looping piece has ended
    MusicID m_ToPlayAtFinish = MusicID::None;   // the follow-up
    std::vector<Engine::Ref<Engine::AudioSource>> m_MusicSource;  // one voice per layer
    float m_MaxVolume = 1.0f;
    bool m_FadeToNextTrack = false;             // the follow-up cross-fades in
    float m_FadeDuration = 1.0f;
    float m_FadeOffset = 0.0f;
    bool m_ApplyFadeToNewTrack = false;         // the follow-up fades in rather than starting at full volume

    // --- Run time ---
    int m_CurrentLayer = 0;                     // highest audible layer
    std::vector<float> m_MusicVolumeSliders;    // per layer, 0..1

    // One slider per layer, all 0; every layer voice ignores the listener pause as told.
    void Initialize(bool ignorePause);
    // Every layer starts from the beginning; layers up to `layer` get slider 1 unless startMuted.
    void PlayFromLayer(int layer, bool startMuted);
    // Restarts every layer from the beginning (optionally back to layer 0 first).
    void PlayAgain(bool fromLayer0);
    // The next layer becomes audible; nothing on the top layer.
    void PlayNextLayer();
    // The current layer goes silent and the one below becomes the top (from layer 1 up).
    void ReturnToPreviousLayer();
    // Every layer stopped, sliders 0, layer 0.
    void StopAll();
    void SetMute(bool mute);
    // Layers up to m_CurrentLayer get `value`, the others 0; the volumes follow.
    void SetVolumeSliders(float value);
    void SetMaxVolume(float volume);
    void SetPitch(float pitch);
    void SetTimeSamples(int64_t samples);
    // Layer 0's play position in samples and seconds, its clip length in seconds (0 without a clip).
    int64_t GetTimeSample() const;
    float GetTrackTime() const;
    float GetTrackLength() const;
    float GetVolumeForLayer(int layer) const;
    int LayerCount() const { return static_cast<int>(m_MusicSource.size()); }
    bool IsPlaying() const;

private:
    void ApplyVolumes();
    Engine::AudioSource* Layer(int layer) const;
};
DV_RECORD(MusicTracks, m_IsLoop, m_Rounds, m_ToPlayAtFinish, m_MusicSource, m_MaxVolume, m_FadeToNextTrack,
          m_FadeDuration, m_FadeOffset, m_ApplyFadeToNewTrack)

}  // namespace QRV::Audio
