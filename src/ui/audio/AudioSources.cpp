/*
 * Runs the voices behind the game's sound: layered music tracks, a pool for effects and a pool for
 * loops. Music is followed by two ids, the current piece and the one fading in; a fade routine
 * moves the volumes frame by frame and makes the incoming piece current when it ends. Starting a
 * piece raises m_CoroutineToken, which cancels the end check of the piece before. Effect voices
 * are tracked by parallel lists that Initialize must size before anything plays; a voice becomes
 * free again through ReleaseFinishedVoices or at the end of a fade-out.
 */
#include "src/ui/audio/AudioSources.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"
#include "src/ui/audio/AudioManager.h"

namespace QRV::Audio {

namespace {
// The ramp in SfxFadeOut takes the elapsed seconds directly as the faded fraction, which holds for
// a length of exactly one second. Another length needs a change there too.
constexpr float kSfxFadeOutSeconds = 1.0f;

// A negative id wraps to a huge index, so the upper bound tests in Track reject it too.
size_t Index(MusicID id) { return static_cast<size_t>(id); }
}  // namespace

// --- Set-up ---

void AudioSources::Initialize() {
    CheckAuthoredLists();
    InitializeMusic();
    for (auto& track : m_MusicTracks) track.StopAll();
    // An end check still waiting holds an older token and will do nothing when it wakes.
    ++m_CoroutineToken;
    MusicSourcesMute(false);
    // Entry i of each list describes voice i of m_SFX_Source, so the lists must keep its length.
    m_SFX_Available.assign(m_SFX_Source.size(), true);
    m_SFX_PlayingID.assign(m_SFX_Source.size(), P_SfxID::None);
    m_SfxGeneration.assign(m_SFX_Source.size(), 0);
    m_LoopSFX_PlayingID.assign(m_SFX_LoopSource.size(), P_LoopID::None);
}

void AudioSources::InitializeMusic() {
    // With fewer tracks than ids no track is set up at all, rather than only some of them.
    if (m_Music.empty() || m_MusicTracks.size() < static_cast<size_t>(kMusicCount)) return;
    for (size_t i = 0; i < m_Music.size() && i < m_MusicTracks.size(); ++i) {
        const AudioUnit& unit = m_Music[i];
        MusicTracks& track = m_MusicTracks[i];
        track.Initialize(unit.m_ignoreListenerPause);
        // The piece's own volume is scaled by the master: 0.5 under a master of 0.8 gives 0.4.
        track.m_MaxVolume = m_MasterMusicVolume * unit.m_Volume;
        // Clip j goes to layer j, and surplus clips or layers are passed over; a single clip goes
        // to the first layer alone.
        if (unit.m_MultipleClips) {
            for (size_t j = 0; j < unit.m_Clips.size() && j < track.m_MusicSource.size(); ++j)
                if (auto* voice = track.m_MusicSource[j].Get()) voice->SetClip(unit.m_Clips[j]);
        } else if (!track.m_MusicSource.empty()) {
            if (auto* voice = track.m_MusicSource[0].Get()) voice->SetClip(unit.m_Clip);
        }
    }
}

// A list out of step with its ids plays the wrong sounds everywhere; say so once, at start.
void AudioSources::CheckAuthoredLists() const {
    // The effect list must match the ids exactly, while the track list may be longer. A mismatch
    // is only logged; the set-up goes on.
    if (m_Sfx.size() != static_cast<size_t>(kSfxCount))
        Engine::Debug::LogError("[AUDIO] the effect list has " + std::to_string(m_Sfx.size()) + " units, the ids need " +
                                std::to_string(kSfxCount));
    if (m_MusicTracks.size() < static_cast<size_t>(kMusicCount))
        Engine::Debug::LogError("[AUDIO] " + std::to_string(m_MusicTracks.size()) + " music tracks, at least " +
                                std::to_string(kMusicCount) + " needed: no music");
    for (size_t i = 0; i < m_Sfx.size() && i < static_cast<size_t>(kSfxCount); ++i) {
        const std::string_view expected = SfxName(static_cast<P_SfxID>(i));
        // A unit without a name is not checked. The names catch entries that have changed places,
        // which leaves the length right.
        if (!m_Sfx[i].m_Name.empty() && m_Sfx[i].m_Name != expected)
            Engine::Debug::LogError("[AUDIO] effect unit " + std::to_string(i) + " is named \"" + m_Sfx[i].m_Name +
                                    "\", its id is " + std::string(expected));
    }
    for (size_t i = 0; i < m_Music.size() && i < static_cast<size_t>(kMusicCount); ++i) {
        const std::string_view expected = MusicName(static_cast<MusicID>(i));
        if (!m_Music[i].m_Name.empty() && m_Music[i].m_Name != expected)
            Engine::Debug::LogError("[AUDIO] music unit " + std::to_string(i) + " is named \"" + m_Music[i].m_Name +
                                    "\", its id is " + std::string(expected));
    }
}

// --- Music ---

MusicTracks* AudioSources::Track(MusicID id) {
    // None is tested by itself because the list may be longer than the ids, and its number would
    // then be a valid index.
    if (id == MusicID::None || Index(id) >= m_MusicTracks.size()) return nullptr;
    return &m_MusicTracks[Index(id)];
}

const MusicTracks* AudioSources::Track(MusicID id) const {
    if (id == MusicID::None || Index(id) >= m_MusicTracks.size()) return nullptr;
    return &m_MusicTracks[Index(id)];
}

MusicID AudioSources::GetCurrentMusicID() const {
    // During a fade to silence the next id is None, so None is returned although the old piece can
    // still be heard.
    return m_IsInFade ? m_NextCurrentActiveMusicSource : m_CurrentActiveMusicSource;
}

float AudioSources::GetFadeLerpValue() const {
    // The duration test keeps the division defined. A quarter of a second into a two-second fade
    // gives 0.125.
    if (!m_IsInFade || m_FadeDuration <= 0.0f) return 0.0f;
    return m_CurFadeETA / m_FadeDuration;
}

float AudioSources::GetClipLength(MusicID id) const {
    const MusicTracks* track = Track(id);
    return track ? track->GetTrackLength() : 0.0f;
}

float AudioSources::GetPlayTime(MusicID id) const {
    const MusicTracks* track = Track(id);
    return track ? track->GetTrackTime() : 0.0f;
}

void AudioSources::StartEndCheck(MusicID id, MusicSwitchType type) {
    // Raised before the early return, so that starting a looping piece also cancels the check of
    // the piece before it.
    ++m_CoroutineToken;
    const MusicTracks* track = Track(id);
    if (!track || track->m_IsLoop) return;
    MusicEndInputs in;
    in.clipLength = GetClipLength(id);
    // Read at this moment, so callers must have started the piece, and moved it to its position,
    // before they ask for the check.
    in.playTime = GetPlayTime(id);
    in.rounds = track->m_Rounds;
    in.fadeDuration = track->m_FadeDuration;
    in.fadeOffset = track->m_FadeOffset;
    in.completionOffset = m_MusicCompletionOffset;
    StartRoutine(EndCheck(m_CoroutineToken, MusicEndWait(type, in)));
}

Engine::Routine AudioSources::EndCheck(uint64_t token, float seconds) {
    co_await Engine::Wait::Seconds(seconds);
    // Only the newest check may act; a later start or a stop has raised the token in the meantime.
    if (token != m_CoroutineToken) co_return;
    // Fading to silence does not raise the token but leaves None as the current piece, so a check
    // that outlives such a fade ends here without a follow-up.
    if (m_CurrentActiveMusicSource == MusicID::None) co_return;
    if (AudioManager::IsAlive()) AudioManager::Instance()->MusicHasEnded(m_CurrentActiveMusicSource);
}

void AudioSources::CancelFade() {
    if (!m_IsInFade) return;
    m_Fade.Stop();
    // The outgoing piece is left for the caller to stop. When both ids are equal, the piece fading
    // in is itself the current one, and the caller stops that as well.
    if (m_NextCurrentActiveMusicSource != m_CurrentActiveMusicSource)
        if (MusicTracks* incoming = Track(m_NextCurrentActiveMusicSource)) incoming->StopAll();
    m_IsInFade = m_UsingFadeIn = m_UsingFadeOut = false;
    // FadeStep counts on from this value, so a remainder would make the next fade begin part of
    // the way through.
    m_CurFadeETA = 0.0f;
}

void AudioSources::MusicSourcesPlay(MusicID id, int layer) {
    MusicTracks* next = Track(id);
    // An id without a track leaves the running music and its fade untouched.
    if (!next) return;
    CancelFade();
    // Stopped before the new start, so asking for the current piece again restarts it; the reverse
    // order would silence it.
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->StopAll();
    next->PlayFromLayer(layer, false);
    m_CurrentActiveMusicSource = id;
    m_NextCurrentActiveMusicSource = id;
    StartEndCheck(id, MusicSwitchType::None);
}

void AudioSources::MusicSourcesPlayWithFade(MusicID id, int layer) {
    MusicTracks* next = Track(id);
    if (!next || m_IsInFade) return;
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->StopAll();
    next->PlayFromLayer(layer, true);
    m_CurrentActiveMusicSource = id;
    m_NextCurrentActiveMusicSource = id;
    StartEndCheck(id, MusicSwitchType::None);
    m_UsingFadeIn = true;
    m_UsingFadeOut = false;
    m_IsInFade = true;
    // The old piece has already been stopped, so None is given as the one to fade out. The length
    // is whatever m_FadeDuration holds at this point.
    m_Fade = StartRoutine(FadeStep(MusicID::None, id));
}

void AudioSources::MusicSourcesStopWithFade(MusicID id) {
    if (id == MusicID::None || m_IsInFade) return;
    m_UsingFadeIn = false;
    m_UsingFadeOut = true;
    m_IsInFade = true;
    m_NextCurrentActiveMusicSource = MusicID::None;
    m_Fade = StartRoutine(FadeStep(m_CurrentActiveMusicSource, MusicID::None));
}

void AudioSources::MusicSourcesPlayFadeNoSync(MusicID id, bool fadeIn, bool fadeOut, int layer, float duration) {
    MusicTracks* next = Track(id);
    // One fade at a time: a request that comes during another fade is dropped, not queued.
    if (!next || m_IsInFade) return;
    if (!fadeIn && !fadeOut) {
        MusicSourcesPlay(id, layer);
        return;
    }
    m_UsingFadeIn = fadeIn;
    m_UsingFadeOut = fadeOut;
    next->StopAll();
    next->PlayFromLayer(layer, fadeIn);
    // The current id stays with the outgoing piece until FadeStep ends, which lets CancelFade tell
    // the two apart.
    m_NextCurrentActiveMusicSource = id;
    StartEndCheck(id, MusicSwitchType::Crossfade_Standard);
    m_FadeDuration = duration;
    m_IsInFade = true;
    m_Fade = StartRoutine(FadeStep(m_CurrentActiveMusicSource, id));
}

void AudioSources::MusicSourcesPlayFadeWithSync(MusicID id, bool fadeIn, bool fadeOut, int layer, float duration) {
    MusicTracks* next = Track(id);
    if (!next || m_IsInFade) return;
    if (!fadeIn && !fadeOut) {
        MusicSourcesPlay(id, 0);
        return;
    }
    const MusicTracks* current = Track(m_CurrentActiveMusicSource);
    // Without a current piece there is no position to copy, so this becomes an unsynced fade of
    // one second, whatever duration was passed.
    if (!current) {
        MusicSourcesPlayFadeNoSync(id, fadeIn, fadeOut, layer, 1.0f);
        return;
    }
    m_UsingFadeIn = fadeIn;
    m_UsingFadeOut = fadeOut;
    next->StopAll();
    next->PlayFromLayer(layer, fadeIn);
    // Has to come after the start, and before the end check, which measures the remaining time
    // from this position.
    next->SetTimeSamples(current->GetTimeSample());
    m_NextCurrentActiveMusicSource = id;
    // With a 60-second clip and an offset of 0.5, a position of 59.4 selects Type1, while 59.5 or
    // later selects Type2.
    const bool beforeEnd = GetPlayTime(id) < GetClipLength(id) - m_MusicCompletionOffset;
    StartEndCheck(id, beforeEnd ? MusicSwitchType::Crossfade_Offset_Type1 : MusicSwitchType::Crossfade_Offset_Type2);
    m_FadeDuration = duration;
    m_IsInFade = true;
    m_Fade = StartRoutine(FadeStep(m_CurrentActiveMusicSource, id));
}

Engine::Routine AudioSources::FadeStep(MusicID from, MusicID to) {
    // The fade is linear: 0.25 seconds into a one-second fade the outgoing piece is at 0.75 and
    // the incoming one at 0.25. A duration of zero skips the loop, and with it the division, and
    // goes straight to the final volumes.
    while (m_CurFadeETA < m_FadeDuration) {
        const float t = m_CurFadeETA / m_FadeDuration;
        if (m_UsingFadeOut)
            if (MusicTracks* a = Track(from)) a->SetVolumeSliders(1.0f - t);
        if (m_UsingFadeIn)
            if (MusicTracks* b = Track(to)) b->SetVolumeSliders(t);
        m_CurFadeETA += Engine::Time::DeltaTime();
        co_await Engine::Wait::Frame();
    }
    // The loop ends before t is ever set to 1, so the end values are written here. They ignore the
    // fade flags: with a fade-in alone, the outgoing piece keeps its volume up to this point and
    // is then cut to zero.
    if (MusicTracks* a = Track(from)) a->SetVolumeSliders(0.0f);
    if (MusicTracks* b = Track(to)) b->SetVolumeSliders(1.0f);
    m_CurrentActiveMusicSource = to;
    m_NextCurrentActiveMusicSource = to;
    m_IsInFade = m_UsingFadeIn = m_UsingFadeOut = false;
    m_CurFadeETA = 0.0f;
}

void AudioSources::MusicSourcesPlayNextLayer() {
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->PlayNextLayer();
}

void AudioSources::MusicSourcesReturnToPreviousLayer() {
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->ReturnToPreviousLayer();
}

void AudioSources::MusicSourcesStop() {
    for (auto& track : m_MusicTracks) track.StopAll();
    // Keeps a pending end check from starting a follow-up after the stop.
    ++m_CoroutineToken;
}

void AudioSources::MusicSourcesMute(bool mute) {
    for (auto& track : m_MusicTracks) track.SetMute(mute);
}

void AudioSources::MusicSourcesPitch(float pitch) {
    for (auto& track : m_MusicTracks) track.SetPitch(pitch);
}

void AudioSources::SetMusicVolume(float volume) {
    m_MasterMusicVolume = volume;
    if (MusicTracks* current = Track(m_CurrentActiveMusicSource)) current->SetVolumeSliders(volume);
}

// --- Effects ---

Engine::AudioSource* AudioSources::SfxVoice(size_t index) const {
    // Null stands for an index past the pool as well as for an empty slot, so callers need only
    // one test.
    return index < m_SFX_Source.size() ? m_SFX_Source[index].Get() : nullptr;
}

Engine::AudioSource* AudioSources::LoopVoice(size_t index) const {
    return index < m_SFX_LoopSource.size() ? m_SFX_LoopSource[index].Get() : nullptr;
}

const AudioUnit* AudioSources::SfxUnit(P_SfxID id) const {
    const auto index = static_cast<size_t>(id);
    if (id == P_SfxID::None || index >= m_Sfx.size()) return nullptr;
    return &m_Sfx[index];
}

void AudioSources::SfxPlay(P_SfxID id, float pitch) {
    const AudioUnit* unit = SfxUnit(id);
    if (!unit) return;
    // The size of the pool stands for "no voice found". Slots without a source are passed over
    // even when marked free.
    size_t free = m_SFX_Available.size();
    for (size_t i = 0; i < m_SFX_Available.size(); ++i) {
        if (m_SFX_Available[i] && SfxVoice(i)) {
            free = i;
            break;
        }
    }
    if (free == m_SFX_Available.size()) return;  // every voice busy: the effect is dropped
    // A unique effect is refused while its id is still listed. The id stays listed after the sound
    // has ended, until the next release tick clears it.
    if (unit->m_UniqueID && std::find(m_SFX_PlayingID.begin(), m_SFX_PlayingID.end(), id) != m_SFX_PlayingID.end())
        return;
    // The random pitch replaces the one passed in; with fewer than two bounds the caller's pitch
    // stays.
    if (unit->m_RandomPitch && unit->m_PitchVariation.size() >= 2)
        pitch = Engine::Random::Range(unit->m_PitchVariation[0], unit->m_PitchVariation[1]);
    std::shared_ptr<Engine::AudioClip> clip = unit->m_Clip;
    if (unit->m_MultipleClips) {
        clip = unit->m_Clips.empty() ? nullptr
                                     : unit->m_Clips[static_cast<size_t>(
                                           Engine::Random::Range(0, static_cast<int>(unit->m_Clips.size())))];
    }
    Engine::AudioSource* voice = SfxVoice(free);
    // The voice may last have served another effect, so clip, pause behaviour, pitch and volume
    // are all written again before it plays.
    voice->SetClip(clip);
    voice->SetIgnoreListenerPause(unit->m_ignoreListenerPause);
    voice->SetPitch(pitch);
    voice->SetVolume(m_MasterSfxVolume * unit->m_Volume);
    voice->Play();
    m_SFX_PlayingID[free] = id;
    m_SFX_Available[free] = false;
    // A new number for each use of the voice tells an older fade-out that the voice is no longer
    // its own.
    ++m_SfxGeneration[free];
}

void AudioSources::SfxStop(P_SfxID id) {
    if (id == P_SfxID::None) return;
    // Searches from the last voice down, so of several voices with the same effect the one with
    // the highest index fades. The test before the decrement also copes with an empty pool.
    for (size_t i = m_SFX_PlayingID.size(); i-- > 0;) {
        if (m_SFX_PlayingID[i] != id) continue;
        StartRoutine(SfxFadeOut(i, m_SfxGeneration[i]));
        return;
    }
}

Engine::Routine AudioSources::SfxFadeOut(size_t index, uint32_t generation) {
    Engine::AudioSource* voice = SfxVoice(index);
    if (!voice) co_return;
    const float startVolume = voice->volume();
    float elapsed = 0.0f;
    while (elapsed < kSfxFadeOutSeconds) {
        // The voice was freed and taken by another effect: that one is not ours to fade.
        if (m_SfxGeneration[index] != generation || !(voice = SfxVoice(index))) co_return;
        // Scales the volume found at the start: 0.8 is down to 0.6 after 0.25 seconds.
        voice->SetVolume(startVolume * (1.0f - std::min(elapsed, 1.0f)));
        co_await Engine::Wait::Frame();
        elapsed += Engine::Time::DeltaTime();
    }
    // Tested again because the loop can end right after a wait, during which the voice may have
    // changed hands or lost its source.
    if (m_SfxGeneration[index] != generation || !(voice = SfxVoice(index))) co_return;
    voice->Stop();
    voice->SetVolume(startVolume);
    // The voice counted as taken during the whole fade unless its clip ended first; from here
    // SfxPlay may use it without waiting for a release tick.
    m_SFX_Available[index] = true;
    m_SFX_PlayingID[index] = P_SfxID::None;
}

void AudioSources::ReleaseFinishedVoices() {
    for (size_t i = 0; i < m_SFX_Available.size(); ++i) {
        if (m_SFX_Available[i]) continue;
        Engine::AudioSource* voice = SfxVoice(i);
        // A taken slot whose source is gone is released too, as nothing would ever report it
        // finished.
        if (voice && voice->isPlaying()) continue;
        m_SFX_Available[i] = true;
        m_SFX_PlayingID[i] = P_SfxID::None;
    }
}

// Decides whether the release tick goes on. Loop voices do not count, because only the stop calls
// free them.
bool AudioSources::AnyVoiceTaken() const {
    return std::find(m_SFX_Available.begin(), m_SFX_Available.end(), false) != m_SFX_Available.end();
}

void AudioSources::SfxSourcesMute(bool mute) {
    for (size_t i = 0; i < m_SFX_Source.size(); ++i)
        if (auto* voice = SfxVoice(i)) voice->SetMute(mute);
}

// --- Loops ---

void AudioSources::LoopSfxPlay(P_LoopID id) {
    const auto unitIndex = static_cast<size_t>(id);
    if (id == P_LoopID::None || unitIndex >= m_SfxLoop.size()) {
        Engine::Debug::LogError("[AUDIO] no loop unit for loop id " + std::to_string(static_cast<int>(id)));
        return;
    }
    const AudioUnit& unit = m_SfxLoop[unitIndex];
    for (size_t i = 0; i < m_LoopSFX_PlayingID.size(); ++i) {
        Engine::AudioSource* voice = LoopVoice(i);
        // The same loop can be started twice; it then holds two voices and needs two stops, or
        // LoopSFXStopAll. With no usable voice left the request is dropped.
        if (m_LoopSFX_PlayingID[i] != P_LoopID::None || !voice) continue;
        voice->Stop();
        voice->SetClip(unit.m_Clip);
        voice->SetIgnoreListenerPause(unit.m_ignoreListenerPause);
        voice->SetVolume(m_MasterSfxLoopVolume * unit.m_Volume);
        voice->SetLoop(true);
        voice->Play();
        m_LoopSFX_PlayingID[i] = id;
        return;
    }
}

void AudioSources::LoopSfxStop(P_LoopID id) {
    if (id == P_LoopID::None) return;
    for (size_t i = 0; i < m_LoopSFX_PlayingID.size(); ++i) {
        if (m_LoopSFX_PlayingID[i] != id) continue;
        if (auto* voice = LoopVoice(i)) voice->Stop();
        // Freed even when the source is gone, or the slot would stay taken. Returning here leaves
        // other voices with the same loop playing.
        m_LoopSFX_PlayingID[i] = P_LoopID::None;
        return;
    }
}

// Every loop voice stops and becomes free again.
void AudioSources::LoopSFXStopAll() {
    for (size_t i = 0; i < m_LoopSFX_PlayingID.size(); ++i) {
        if (auto* voice = LoopVoice(i)) voice->Stop();
        m_LoopSFX_PlayingID[i] = P_LoopID::None;
    }
}

void AudioSources::LoopSfxSourcesMute(bool mute) {
    for (size_t i = 0; i < m_SFX_LoopSource.size(); ++i)
        if (auto* voice = LoopVoice(i)) voice->SetMute(mute);
}

}  // namespace QRV::Audio
