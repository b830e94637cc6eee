#pragma once
// The authored clips and the engine's voices of the game's sound, and the work behind AudioManager:
// layered music with direct plays, cross-fades and end checks; one-shot effects on a fixed pool of
// voices with a free table; looping effects on a second pool.
//
// Music states: no piece (MusicID::None, after a fade-out); a piece current (faded-out pieces may
// still run silently beside it); a fade running, during which fades and fade-plays are refused and
// GetCurrentMusicID answers the incoming piece. Before the first play the current piece is
// Loop_Board_Gameplay although nothing sounds.
//
// Every play, cross-fade and StopMusic bumps the play token; an end check only reports the end of
// its piece while the token is still the one it started with. The token is 64 bits wide, so it
// never wraps within a session.
//
// Routines (fades, end checks, effect fade-outs) run on this component, on scaled time; the voices
// themselves follow unscaled time. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/audio/AudioIDs.h"
#include "src/ui/audio/AudioUnit.h"
#include "src/ui/audio/MusicEndTime.h"
#include "src/ui/audio/MusicTracks.h"

namespace QRV::Audio {

class AudioSources : public SingletonAsComponent<AudioSources> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    // --- Authored ---
    std::vector<AudioUnit> m_Music;         // by MusicID
    std::vector<AudioUnit> m_Sfx;           // by P_SfxID
    std::vector<AudioUnit> m_SfxLoop;       // by P_LoopID
    std::vector<MusicTracks> m_MusicTracks; // by MusicID; at least 10
    std::vector<Engine::Ref<Engine::AudioSource>> m_SFX_Source;      // effects that can sound at once
    std::vector<Engine::Ref<Engine::AudioSource>> m_SFX_LoopSource;  // loops that can sound at once

    // --- Run time ---
    MusicID m_CurrentActiveMusicSource = MusicID::Loop_Board_Gameplay;
    MusicID m_NextCurrentActiveMusicSource = MusicID::Loop_Board_Gameplay;
    bool m_IsInFade = false;
    bool m_UsingFadeIn = false;
    bool m_UsingFadeOut = false;
    float m_MasterMusicVolume = 1.0f;
    float m_MasterSfxVolume = 1.0f;
    float m_MasterSfxLoopVolume = 1.0f;
    float m_FadeDuration = 1.0f;
    float m_CurFadeETA = 0.0f;
    float m_MusicCompletionOffset = 0.29f;
    uint64_t m_CoroutineToken = 0;
    std::vector<bool> m_SFX_Available;
    std::vector<P_SfxID> m_SFX_PlayingID;
    std::vector<P_LoopID> m_LoopSFX_PlayingID;

    // Music set-up, every piece stopped and unmuted, every effect and loop voice free.
    void Initialize();

    // --- Music ---
    // Stops the current piece and plays `id` from `layer`.
    void MusicSourcesPlay(MusicID id, int layer);
    // Stops the current piece at once and fades `id` in from silence (the fade-in play).
    void MusicSourcesPlayWithFade(MusicID id, int layer);
    // Fades the current piece out (the id is not compared with it).
    void MusicSourcesStopWithFade(MusicID id);
    void MusicSourcesPlayFadeNoSync(MusicID id, bool fadeIn, bool fadeOut, int layer, float duration);
    // As the unsynced cross-fade, with the new piece started at the current piece's layer-0 position.
    void MusicSourcesPlayFadeWithSync(MusicID id, bool fadeIn, bool fadeOut, int layer, float duration);
    void MusicSourcesPlayNextLayer();
    void MusicSourcesReturnToPreviousLayer();
    // Every piece stopped at once.
    void MusicSourcesStop();
    void MusicSourcesMute(bool mute);
    void MusicSourcesPitch(float pitch);
    MusicID GetCurrentMusicID() const;
    bool FadeInProgress() const { return m_IsInFade; }
    // Elapsed / duration of the running fade (0 when none runs).
    float GetFadeLerpValue() const;
    // Layer 0's clip length and play time of a piece (0 for None or an unknown piece).
    float GetClipLength(MusicID id) const;
    float GetPlayTime(MusicID id) const;
    MusicTracks* Track(MusicID id);
    const MusicTracks* Track(MusicID id) const;

    // --- Effects ---
    void SfxPlay(P_SfxID id, float pitch);
    void SfxStop(P_SfxID id);
    void SfxSourcesMute(bool mute);
    // The release tick: busy voices that have stopped sounding become free.
    void ReleaseFinishedVoices();
    // Whether any effect voice is taken (playing, or finished and not yet released).
    bool AnyVoiceTaken() const;

    // --- Loops ---
    void LoopSfxPlay(P_LoopID id);
    void LoopSfxStop(P_LoopID id);
    void LoopSFXStopAll();
    void LoopSfxSourcesMute(bool mute);

    // --- Master volumes ---
    float MusicVolume() const { return m_MasterMusicVolume; }
    // Stores the volume and sets the current piece's sliders to it (the silent faded-out pieces stay silent).
    void SetMusicVolume(float volume);
    float SfxVolume() const { return m_MasterSfxVolume; }
    void SetSfxVolume(float volume) { m_MasterSfxVolume = volume; }
    float LoopSfxVolume() const { return m_MasterSfxLoopVolume; }
    void SetLoopSfxVolume(float volume) { m_MasterSfxLoopVolume = volume; }

private:
    void InitializeMusic();
    void CheckAuthoredLists() const;
    // Stops the running fade and the piece it was bringing in (a direct play wins over a fade).
    void CancelFade();
    // Bumps the token; for a non-looping piece starts its end check.
    void StartEndCheck(MusicID id, MusicSwitchType type);
    Engine::Routine EndCheck(uint64_t token, float seconds);
    Engine::Routine FadeStep(MusicID from, MusicID to);
    Engine::Routine SfxFadeOut(size_t voice, uint32_t generation);
    Engine::AudioSource* SfxVoice(size_t index) const;
    Engine::AudioSource* LoopVoice(size_t index) const;
    const AudioUnit* SfxUnit(P_SfxID id) const;

    Engine::RunningRoutine m_Fade;
    std::vector<uint32_t> m_SfxGeneration;  // bumped by each play on a voice; a fade-out only stops its own
};
DV_RECORD(AudioSources, m_Music, m_Sfx, m_SfxLoop, m_MusicTracks, m_SFX_Source, m_SFX_LoopSource,
          m_MusicCompletionOffset)

}  // namespace QRV::Audio
