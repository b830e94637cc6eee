#pragma once
// Feedback lists authored in scene and template documents: the "feedbacks" member of a
// FeedbackPlayer component.
//
//   {"type": "FeedbackPlayer", "feedbacks": [
//     {"kind": "Position", "target": "Canvas/Curtain", "space": "anchored", "duration": 0.4,
//      "startPosition": [0, -800], "destinationPosition": [0, 0], "curveX": "curves/flat", "curveY": "curves/pop"},
//     {"kind": "Alpha", "target": "Canvas/Curtain", "start": 0, "end": 1, "duration": 0.2, "curve": "curves/fade"},
//     {"kind": "Scale", "target": "Canvas/Curtain/Logo", "start": 0.8, "end": [1, 1, 1], "duration": 0.2},
//     {"kind": "Wait", "duration": 0.5},
//     {"kind": "Sound", "clip": "sfx/whoosh", "volume": 0.8}]}
//
// Every kind takes "label", "active", "initialDelay" and "duration". Targets are object paths from
// the document's top. Position spaces: "world" (the default), "local", or "anchored" (the rectangle's
// anchored position). Alpha targets a canvas group, else a graphic's colour. Curves are curve assets
// by name or written out. A sound plays on the target's audio source, or on one the player adds to
// its own object. An unknown kind or member fails the load like any other authored error.

#include <memory>
#include <string>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"

namespace Engine {

// Plays a clip when its time comes.
class SoundFeedback final : public Feedback {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;

    void SetSource(AudioSource* source) { m_Source = source; }
    AudioSource* Source() const { return m_Source.Get(); }

    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<SoundFeedback>(*this); }
    void Initialization(FeedbackPlayer& owner) override;
    void OnPlay() override;

private:
    Ref<AudioSource> m_Source;
};

namespace ContentDetail {
// Reads the "feedbacks" list into the player (its existing feedbacks are replaced).
bool ReadFeedbacks(FeedbackPlayer& player, const boost::json::value& value, ReadState& state);
}  // namespace ContentDetail

}  // namespace Engine
