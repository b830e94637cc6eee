#pragma once
// The one entry to the game's sound: music pieces of synchronised layers, one-shot effects and
// looping effects, two mute flags kept in the device preferences ("MutedMusic", "MutedSFX": 1 muted,
// anything else not; loops count as effects), and the listener's volume and pause.
//
// It sets itself up once, when it wakes, with the AudioSources singleton (usually on the same
// object): every piece stopped, every voice free, the voice-release tick started (at once and then
// every m_audioTickFrequency seconds of game time), the mute flags read and applied. Its object's
// root is kept across scene loads, and so is the AudioSources one.
//
// Ids out of their lists, `None`, a full voice pool and refused fades are ignored without a word.
// Main thread only.

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/audio/AudioIDs.h"
#include "src/ui/audio/AudioUIToggleSubscriptor.h"

namespace QRV::Audio {

class AudioSources;

// Raised with the new flag.
using OnMuteStateChanged = Engine::Event<bool>;

class AudioManager : public SingletonAsComponent<AudioManager> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr const char* kMutedMusicKey = "MutedMusic";
    static constexpr const char* kMutedSFXKey = "MutedSFX";

    // --- Authored ---
    float m_audioTickFrequency = 0.5f;
    std::vector<Engine::Ref<AudioUIToggleSubscriptor>> m_AudioToggles;  // empty: the scenes' toggles are collected
    bool m_Bypass_SFX = false;  // effects neither play nor stop

    // --- State ---
    bool m_mutedMusic = false;
    bool m_mutedSFX = false;
    bool m_Initialized = false;
    bool MutedMusic() const { return m_mutedMusic; }
    bool MutedSFX() const { return m_mutedSFX; }

    // Raised by SetMuteMusic / SetMuteSFX and SetAudioToggles.
    OnMuteStateChanged OnMusicMute;
    OnMuteStateChanged OnSFXMute;

    // --- Music ---
    // None: nothing; neither fade: a direct play from initialLayer; else a synced or unsynced cross-fade.
    void PlayMusic(MusicID toPlay, bool useFadeIn = false, bool useFadeOut = false, bool synced = false,
                   int initialLayer = 0, float fadeDuration = 1.0f);
    // Stops the current piece at once and fades the new one in.
    void PlayMusicFade(MusicID toPlay, int initialLayer);
    // Fades the current piece out.
    void StopMusicFade(MusicID toStop);
    void PlayNextMusicLayer();
    void ReturnToPreviousLayer();
    void StopMusic();
    // The piece being faded in while a fade runs, else the current piece.
    MusicID GetCurrentMusicID() const;
    // Starts the ended piece's follow-up (the end check calls it).
    void MusicHasEnded(MusicID ended);

    // --- Effects ---
    void PlaySFX(P_SfxID toPlay, float pitch = 1.0f);
    // Waits (game time), then PlaySFX.
    void PlaySFXDelayed(P_SfxID toPlay, float secondsUntilPlay, float pitch = 1.0f);
    // Fades one voice of the effect out over a second.
    void StopSFX(P_SfxID toPlay);
    void PlayLoopSFX(P_LoopID id);
    void StopLoopSFX(P_LoopID id);
    void StopAllLoopsSFX();

    // --- Mute, volumes, listener ---
    // Mute, write the preference and raise the event.
    void SetMuteMusic(bool mute);
    void SetMuteSFX(bool mute);
    // Flip the flag, mute and write the preference; no event.
    void ToggleMusic();
    void ToggleSFX();
    bool ToggleMusicButton();
    bool ToggleSFXButton();
    void SetMusicVolume(float volume);
    void SetSfxVolume(float volume);
    void SetLoopSfxVolume(float volume);
    // The listener's global volume: 0 when muting, else 1.
    void MuteAll(bool mute);
    // Voices that ignore the listener pause go on.
    void PauseListener(bool pause);
    // The pitch of every layer of every piece.
    void ModifyPlaybackSpd(float pitch);
    // Initialises every toggle, then raises both events with the current flags.
    void SetAudioToggles();
    void GenericButtonSFX() {}
    void GenericBuySFX() {}

protected:
    void Awake() override;

private:
    void Initialize();
    void ApplyMusicMute(bool mute);
    void ApplySfxMute(bool mute);
    // The release tick runs while a voice is taken, on the grid of ticks set at start-up; with every
    // voice free it ends and the next effect starts it again, so a quiet game has nothing due.
    void EnsureReleaseTick();
    Engine::Routine ReleaseTick();
    Engine::Routine DelayedSfx(P_SfxID id, float seconds, float pitch);
    AudioSources* Sources() const;

    Engine::RunningRoutine m_ReleaseTick;
    double m_LastTickAt = 0.0;  // scaled time of the last tick
};
DV_RECORD(AudioManager, m_audioTickFrequency, m_AudioToggles, m_Bypass_SFX)

}  // namespace QRV::Audio
