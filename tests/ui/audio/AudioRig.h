/*
 * Turns a plain description of pieces and voices into a wired audio object that tests can drive.
 * RigSpec and its PieceSpec entries carry the settings; the Rig constructor turns them into child
 * voices and id-ordered lists on AudioSources and puts an AudioManager beside them. The object
 * stays inactive until Start, so a test can still adjust the sources before the manager
 * initialises. After that, tests act through the manager and read the result from the voice
 * accessors and Audible. Rig owns the whole object tree and destroys it at the end.
 */
#pragma once
// A small audio rig built in code for the tests: the manager and the sources on one object, effect
// and loop voices as children, ten music pieces with their layer voices, clips of chosen lengths.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/prefs/Prefs.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/audio/AudioSources.h"

namespace AudioTest {

using namespace QRV::Audio;

inline std::shared_ptr<Engine::AudioClip> Clip(const std::string& name, double seconds, int rate = 44100) {
    return Engine::AudioClip::Create(name, static_cast<int64_t>(seconds * rate + 0.5), 2, rate);
}

struct PieceSpec {
    double length = 4.0;   // seconds of each layer's clip
    // Each layer gets its own voice and its own clip, all of the same length.
    int layers = 1;
    bool loop = true;      // the piece loops (its voices loop too)
    int rounds = 1;
    MusicID followUp = MusicID::None;
    bool fadeToNext = false;
    float fadeDuration = 1.0f;
    float fadeOffset = 0.0f;
    bool applyFadeToNew = false;
};

struct RigSpec {
    int sfxVoices = 6;
    int loopVoices = 2;
    // One default entry per music id. The constructor reads kMusicCount entries unchecked, so a
    // replacement list must be at least that long; `sfx` below may be shorter.
    std::vector<PieceSpec> pieces = std::vector<PieceSpec>(kMusicCount);
    // Effect units by id; unset ones get a 0.5 s clip.
    std::vector<AudioUnit> sfx;
};

class Rig {
public:
    explicit Rig(const RigSpec& rigSetup = {}) {
        root = Engine::GameObject::Create("Audio", nullptr, false);
        sources = root->AddComponent<AudioSources>();
        for (int i = 0; i < rigSetup.sfxVoices; ++i) sources->m_SFX_Source.emplace_back(Voice("Sfx " + std::to_string(i)));
        for (int i = 0; i < rigSetup.loopVoices; ++i)
            sources->m_SFX_LoopSource.emplace_back(Voice("Loop " + std::to_string(i)));
        // The unit and the track of a piece are pushed in the same pass, so one MusicID indexes
        // both lists.
        for (int m = 0; m < kMusicCount; ++m) {
            const PieceSpec& p = rigSetup.pieces[static_cast<size_t>(m)];
            const std::string name(MusicName(static_cast<MusicID>(m)));
            AudioUnit unit;
            unit.m_Name = name;
            MusicTracks track;
            track.m_IsLoop = p.loop;
            track.m_Rounds = p.rounds;
            track.m_ToPlayAtFinish = p.followUp;
            track.m_FadeToNextTrack = p.fadeToNext;
            track.m_FadeDuration = p.fadeDuration;
            track.m_FadeOffset = p.fadeOffset;
            track.m_ApplyFadeToNewTrack = p.applyFadeToNew;
            // Several layers fill the clip list, a single one fills m_Clip.
            unit.m_MultipleClips = p.layers > 1;
            for (int j = 0; j < p.layers; ++j) {
                auto* voice = Voice(name + " " + std::to_string(j));
                // A piece with several rounds needs looping voices even when it does not loop
                // itself: loop false with rounds 3 still sets the voice to loop.
                voice->SetLoop(p.loop || p.rounds > 1);
                track.m_MusicSource.emplace_back(voice);
                auto clip = Clip(name + "_" + std::to_string(j), p.length);
                if (unit.m_MultipleClips) unit.m_Clips.push_back(clip); else unit.m_Clip = clip;
            }
            sources->m_Music.push_back(unit);
            sources->m_MusicTracks.push_back(std::move(track));
        }
        for (int s = 0; s < kSfxCount; ++s) {
            AudioUnit unit;
            if (static_cast<size_t>(s) < rigSetup.sfx.size()) unit = rigSetup.sfx[static_cast<size_t>(s)];
            // Only the clip is filled in, so a unit given without one keeps its other settings.
            if (!unit.m_Clip && unit.m_Clips.empty()) unit.m_Clip = Clip(std::string(SfxName(static_cast<P_SfxID>(s))), 0.5);
            sources->m_Sfx.push_back(unit);
        }
        // The only loop effect, at index 0.
        AudioUnit shimmer;
        shimmer.m_Clip = Clip("REWARD_SHIMMER", 2.0);
        sources->m_SfxLoop.push_back(shimmer);
        manager = root->AddComponent<AudioManager>();
    }
    ~Rig() {
        // Destroying the root takes the voices with it, as they are its children.
        if (root) Engine::Object::DestroyImmediate(root);
    }
    // A copy would hold the same root and destroy it a second time.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Wakes everything (the manager initialises).
    void Start() { root->SetActive(true); }

    // Indexes are not checked: the id must be a real piece, not None, and the layer below that
    // piece's `layers`.
    Engine::AudioSource* Layer(MusicID id, int layer) const {
        return sources->m_MusicTracks[static_cast<size_t>(id)].m_MusicSource[static_cast<size_t>(layer)].Get();
    }
    Engine::AudioSource* SfxVoice(int i) const { return sources->m_SFX_Source[static_cast<size_t>(i)].Get(); }
    Engine::AudioSource* LoopVoice(int i) const { return sources->m_SFX_LoopSource[static_cast<size_t>(i)].Get(); }
    // The piece whose layer 0 is sounding (playing and audible), or None.
    MusicID Audible() const {
        // None therefore means silence or an overlap: while two pieces are both heard in a
        // crossfade the answer is None, and it names the new piece only once the old one has
        // stopped or reached volume 0. Every piece needs at least one layer for this scan.
        MusicID found = MusicID::None;
        for (int m = 0; m < kMusicCount; ++m) {
            auto* v = Layer(static_cast<MusicID>(m), 0);
            if (v->isPlaying() && v->volume() > 0.0f) {
                if (found != MusicID::None) return MusicID::None;  // two at once count as none
                found = static_cast<MusicID>(m);
            }
        }
        return found;
    }

    Engine::GameObject* root = nullptr;
    AudioSources* sources = nullptr;
    AudioManager* manager = nullptr;

private:
    Engine::AudioSource* Voice(const std::string& name) {
        auto* object = Engine::GameObject::Create(name, root->GetTransform());
        return object->AddComponent<Engine::AudioSource>();
    }
};

}  // namespace AudioTest
