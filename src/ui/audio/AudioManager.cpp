/*
 * Turns the game's requests for music and effects into calls on the AudioSources singleton, which
 * holds the voices, and keeps the two mute flags in step with the stored preferences. Awake
 * registers the instance and runs Initialize, which readies the sources before the release tick
 * and the mutes touch them. Playing an effect makes sure that the release tick runs, and the tick
 * ends itself once it finds every effect voice free. Music control also comes back the other way:
 * the end check calls MusicHasEnded, which starts the follow-up piece.
 */
#include "src/ui/audio/AudioManager.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Wait.h"
#include "src/ui/audio/AudioSources.h"

namespace QRV::Audio {

AudioSources* AudioManager::Sources() const { return AudioSources::Instance(); }

void AudioManager::Awake() {
    SingletonAsComponent::Awake();
    // The end checks and the hooks reach the manager through the singleton; a manager that woke up
    // without being asked for (an authored one) is the one they mean.
    if (!IsAlive()) _Instance(this);
    Initialize();
}

void AudioManager::Initialize() {
    // A second run would stop the music and mark every voice free while effects may still be
    // sounding.
    if (m_Initialized) return;
    m_Initialized = true;
    Sources()->Initialize();
    // The grid of ticks starts here; ReleaseTick measures its waits from this moment.
    m_LastTickAt = Engine::Time::ScaledTime();
    m_ReleaseTick = StartRoutine(ReleaseTick());

    // A missing key is stored as 0, so a first start is unmuted; an existing value is left alone.
    for (const char* key : {kMutedMusicKey, kMutedSFXKey})
        if (!Engine::Prefs::HasKey(key)) Engine::Prefs::SetInt(key, 0);
    Engine::Prefs::Save();
    // The mutes are applied after Sources()->Initialize because that call unmutes every music
    // track.
    m_mutedMusic = Engine::Prefs::GetInt(kMutedMusicKey) == 1;
    m_mutedSFX = Engine::Prefs::GetInt(kMutedSFXKey) == 1;
    // The stored values stay as they are: only the voices follow them.
    Sources()->MusicSourcesMute(m_mutedMusic);
    Sources()->SfxSourcesMute(m_mutedSFX);
    Sources()->LoopSfxSourcesMute(m_mutedSFX);

    if (m_AudioToggles.empty())
        for (auto* toggle : Engine::Object::FindObjectsOfType<AudioUIToggleSubscriptor>()) m_AudioToggles.emplace_back(toggle);
}

void AudioManager::EnsureReleaseTick() {
    // Nothing is started while the tick still runs, so two never work side by side.
    if (!m_Initialized || m_ReleaseTick.IsRunning() || !CanStartRoutines()) return;
    m_ReleaseTick = StartRoutine(ReleaseTick());
}

Engine::Routine AudioManager::ReleaseTick() {
    // Back on the grid: the first tick after a quiet stretch comes when the endless tick would have.
    const double period = m_audioTickFrequency;
    // With a period of 0.5, a last tick at 10.0 and an effect at 11.3, 1.3 seconds have passed and
    // 0.3 of them lie in the current period; the wait is 0.2 and the tick falls on 11.5.
    const double since = Engine::Time::ScaledTime() - m_LastTickAt;
    // A period of zero or less skips the alignment, since fmod by zero gives no usable number.
    if (period > 0.0 && since > 0.0) {
        const double intoPeriod = std::fmod(since, period);
        if (intoPeriod > 0.0) co_await Engine::Wait::Seconds(period - intoPeriod);
    }
    while (true) {
        Sources()->ReleaseFinishedVoices();
        m_LastTickAt = Engine::Time::ScaledTime();
        // Tested after the release, so voices freed in this very tick count as free. The tick time
        // is noted before leaving, which lets a later start find the grid again.
        if (!Sources()->AnyVoiceTaken()) co_return;
        co_await Engine::Wait::Seconds(m_audioTickFrequency);
    }
}

// --- Music ---

void AudioManager::PlayMusic(MusicID toPlay, bool useFadeIn, bool useFadeOut, bool synced, int initialLayer,
                             float fadeDuration) {
    if (toPlay == MusicID::None) return;
    // The synced flag counts only when a fade is asked for; a direct play also ignores
    // fadeDuration.
    if (!useFadeIn && !useFadeOut) {
        Sources()->MusicSourcesPlay(toPlay, initialLayer);
    } else if (synced) {
        Sources()->MusicSourcesPlayFadeWithSync(toPlay, useFadeIn, useFadeOut, initialLayer, fadeDuration);
    } else {
        Sources()->MusicSourcesPlayFadeNoSync(toPlay, useFadeIn, useFadeOut, initialLayer, fadeDuration);
    }
}

void AudioManager::PlayMusicFade(MusicID toPlay, int initialLayer) { Sources()->MusicSourcesPlayWithFade(toPlay, initialLayer); }

// The id is only compared with None; the piece that fades is the current one.
void AudioManager::StopMusicFade(MusicID toStop) { Sources()->MusicSourcesStopWithFade(toStop); }

void AudioManager::PlayNextMusicLayer() { Sources()->MusicSourcesPlayNextLayer(); }

void AudioManager::ReturnToPreviousLayer() { Sources()->MusicSourcesReturnToPreviousLayer(); }

void AudioManager::StopMusic() { Sources()->MusicSourcesStop(); }

MusicID AudioManager::GetCurrentMusicID() const { return Sources()->GetCurrentMusicID(); }

void AudioManager::MusicHasEnded(MusicID ended) {
    AudioSources* sources = Sources();
    const MusicTracks* track = sources->Track(ended);
    // An id without a track, or a follow-up of None, ends the chain here.
    if (!track || track->m_ToPlayAtFinish == MusicID::None) return;
    if (!track->m_FadeToNextTrack) {
        sources->MusicSourcesPlay(track->m_ToPlayAtFinish, 0);
    } else {
        // The ended piece fades out in any case, over its own fade duration; m_ApplyFadeToNewTrack
        // decides only whether the follow-up fades in.
        sources->MusicSourcesPlayFadeNoSync(track->m_ToPlayAtFinish, track->m_ApplyFadeToNewTrack, true, 0,
                                            track->m_FadeDuration);
    }
}

// --- Effects ---

void AudioManager::PlaySFX(P_SfxID toPlay, float pitch) {
    if (toPlay == P_SfxID::None || m_Bypass_SFX) return;
    Sources()->SfxPlay(toPlay, pitch);
    // Comes after the play because a tick that finds no voice taken ends at once.
    EnsureReleaseTick();
}

void AudioManager::PlaySFXDelayed(P_SfxID toPlay, float secondsUntilPlay, float pitch) {
    StartRoutine(DelayedSfx(toPlay, secondsUntilPlay, pitch));
}

Engine::Routine AudioManager::DelayedSfx(P_SfxID id, float seconds, float pitch) {
    co_await Engine::Wait::Seconds(seconds);
    // Going through PlaySFX means that the bypass flag is tested when the wait is over, not when
    // the delay was asked for.
    PlaySFX(id, pitch);
}

void AudioManager::StopSFX(P_SfxID toPlay) {
    if (m_Bypass_SFX) return;
    Sources()->SfxStop(toPlay);
}

void AudioManager::PlayLoopSFX(P_LoopID id) { Sources()->LoopSfxPlay(id); }

void AudioManager::StopLoopSFX(P_LoopID id) { Sources()->LoopSfxStop(id); }

void AudioManager::StopAllLoopsSFX() { Sources()->LoopSFXStopAll(); }

// --- Mute, volumes, listener ---

void AudioManager::ApplyMusicMute(bool mute) {
    m_mutedMusic = mute;
    Sources()->MusicSourcesMute(mute);
    Engine::Prefs::SetInt(kMutedMusicKey, mute ? 1 : 0);
    Engine::Prefs::Save();
}

void AudioManager::ApplySfxMute(bool mute) {
    m_mutedSFX = mute;
    Sources()->SfxSourcesMute(mute);
    Sources()->LoopSfxSourcesMute(mute);
    Engine::Prefs::SetInt(kMutedSFXKey, mute ? 1 : 0);
    Engine::Prefs::Save();
}

void AudioManager::SetMuteMusic(bool mute) {
    ApplyMusicMute(mute);
    // Raised last, so a listener that reads MutedMusic already gets the new value.
    OnMusicMute.Invoke(mute);
}

void AudioManager::SetMuteSFX(bool mute) {
    ApplySfxMute(mute);
    OnSFXMute.Invoke(mute);
}

void AudioManager::ToggleMusic() { ApplyMusicMute(!m_mutedMusic); }

void AudioManager::ToggleSFX() { ApplySfxMute(!m_mutedSFX); }

// Returns the flag after the flip: true means that the music is now muted.
bool AudioManager::ToggleMusicButton() {
    ToggleMusic();
    return m_mutedMusic;
}

bool AudioManager::ToggleSFXButton() {
    ToggleSFX();
    return m_mutedSFX;
}

void AudioManager::SetMusicVolume(float volume) { Sources()->SetMusicVolume(volume); }

void AudioManager::SetSfxVolume(float volume) { Sources()->SetSfxVolume(volume); }

void AudioManager::SetLoopSfxVolume(float volume) { Sources()->SetLoopSfxVolume(volume); }

// Works on the listener alone, so the two mute flags and their preferences stay as they are.
void AudioManager::MuteAll(bool mute) { Engine::AudioListener::SetVolume(mute ? 0.0f : 1.0f); }

void AudioManager::PauseListener(bool pause) { Engine::AudioListener::SetPause(pause); }

void AudioManager::ModifyPlaybackSpd(float pitch) { Sources()->MusicSourcesPitch(pitch); }

void AudioManager::SetAudioToggles() {
    for (auto& toggle : m_AudioToggles)
        if (toggle) toggle->InitToggle();
    OnMusicMute.Invoke(m_mutedMusic);
    OnSFXMute.Invoke(m_mutedSFX);
}

}  // namespace QRV::Audio
