// Feedback lists written in documents: each kind drives its target over the player's timeline.

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/content/AuthoredFeedbacks.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITest.h"

using namespace Engine;

namespace {

// Names in a feedback list are looked up while the document loads, so the catalogue with the curve
// and the sound is filled before a test body runs. The player runs on a manual clock, which lets a
// test choose each moment it looks at. Catalogue and Screen are reached through static calls and
// outlive the fixture object, hence the explicit clean-up in TearDown.
struct AuthoredFeedbacks : ::testing::Test {
    Player player{ClockMode::Manual};
    void SetUp() override {
        Screen::SetSize(1000, 800);
        ASSERT_TRUE(Catalogue::LoadText(R"({
            "curves": {"fx/flat": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 0}]}},
            "sounds": {"fx/whoosh": {"length": 0.5}}})", ".", "fx.json"));
    }
    void TearDown() override {
        Catalogue::Clear();
        Screen::Reset();
    }
};

// A curtain: it slides up (x held by a flat curve), fades in and grows, waits, then whooshes.
const char* kCurtain = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Curtain", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "Image"},
       {"type": "FeedbackPlayer", "feedbacks": [
         {"kind": "Position", "label": "in", "target": "Canvas/Curtain", "space": "anchored", "duration": 1,
          "startPosition": [50, -800], "destinationPosition": [300, 0], "curveX": "fx/flat"},
         {"kind": "Alpha", "target": "Canvas/Curtain", "start": 0, "end": 1, "duration": 0.5},
         {"kind": "Scale", "target": "Canvas/Curtain/Logo", "start": 0.5, "end": [1, 2, 1], "duration": 1},
         {"kind": "Wait", "duration": 0.5, "initialDelay": 0.5},
         {"kind": "Sound", "clip": "fx/whoosh", "volume": 0.25, "initialDelay": 0.2}
       ]}],
      "children": [{"name": "Logo", "components": [{"type": "RectTransform"}]}]}]}]})";

}  // namespace

// The first three feedbacks start together at 0. The wait begins at 0.5 and ends at 1.0, and the
// sound, listed after it, counts its 0.2 delay from there, so it falls at 1.2.
TEST_F(AuthoredFeedbacks, EachKindDrivesItsTargetAndWaitsHoldTheRest) {
    const LoadResult loaded = ContentLoader::LoadSceneText(kCurtain, "curtain.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    GameObject* curtain = UITest::Find("Canvas/Curtain");
    auto* feedbacks = curtain->GetComponent<FeedbackPlayer>();
    ASSERT_EQ(5u, feedbacks->Feedbacks().size());
    EXPECT_EQ("in", feedbacks->Feedbacks()[0]->label);
    // The wait starts after its delay (0.5) and lasts 0.5; the sound comes 0.2 after it ends.
    EXPECT_FLOAT_EQ(1.2f, feedbacks->TotalDuration());
    player.Step();

    auto* rect = curtain->GetComponent<RectTransform>();
    auto* group = curtain->GetComponent<CanvasGroup>();
    Transform* logo = curtain->GetTransform()->Find("Logo");
    // Empties the mixer's event list, so that the later check for an empty list speaks only of
    // this playback.
    AudioMixer::Get().ClearEvents();
    feedbacks->PlayFeedbacks();
    player.StepFrames(5, 0.1);  // 0.5 s
    // The flat curve yields 0 throughout, so x = 50 + 0 * (300 - 50) = 50 even halfway through the
    // move.
    EXPECT_NEAR(50.0f, rect->GetAnchoredPosition().x, 1e-4f) << "x follows its flat curve";
    EXPECT_NEAR(-400.0f, rect->GetAnchoredPosition().y, 1e-3f);
    // The fade lasts only 0.5 s, so it is complete while the move and the scale are halfway.
    EXPECT_NEAR(1.0f, group->GetAlpha(), 1e-5f);
    // A single number as "start" counts for each axis, while "end" differs per axis: x = 0.5 + 0.5
    // * (1 - 0.5) = 0.75 and y = 0.5 + 0.5 * (2 - 0.5) = 1.25.
    EXPECT_NEAR(0.75f, logo->GetLocalScale().x, 1e-5f);
    EXPECT_NEAR(1.25f, logo->GetLocalScale().y, 1e-5f);
    player.StepFrames(6, 0.1);  // 1.1 s: the sound is not due before 1.2
    EXPECT_TRUE(AudioMixer::Get().events().empty());
    player.Step(0.1);
    // The feedback player is finished in the same step that starts the sound: the clip's own 0.5 s
    // is not part of the 1.2 s total, so the source still plays below.
    EXPECT_FALSE(feedbacks->IsPlaying());
    EXPECT_NEAR(0.0f, rect->GetAnchoredPosition().y, 1e-4f);
    auto* source = curtain->GetComponent<AudioSource>();
    ASSERT_NE(nullptr, source) << "the player brings its own source";
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ("fx/whoosh", source->clip()->name());
    EXPECT_FLOAT_EQ(0.25f, source->volume());

    // A copy of the curtain drives its own objects, not the original's.
    GameObject* copy = Object::Instantiate(UITest::Find("Canvas"));
    // Found from the copy's own root, because the scene now holds two curtains.
    GameObject* copiedCurtain = copy->GetTransform()->Find("Curtain")->GetGameObject();
    copiedCurtain->GetComponent<FeedbackPlayer>()->PlayFeedbacks();
    player.StepFrames(5, 0.1);
    // The copy starts again from its authored y of -800 and is halfway at -400. The original rests
    // at 0, which shows that the "target" paths were re-pointed to the copied objects.
    EXPECT_NEAR(-400.0f, copiedCurtain->GetComponent<RectTransform>()->GetAnchoredPosition().y, 1e-3f);
    EXPECT_NEAR(0.0f, rect->GetAnchoredPosition().y, 1e-4f);
}

TEST_F(AuthoredFeedbacks, AuthoringErrorsNameTheFeedback) {
    struct Case { const char* feedback; const char* expected; };
    // Faults in a feedback as a whole end their path at feedbacks[0], while faults in the value of
    // one field add its name, such as .target or .curve. In the "has no component" case Root does
    // exist, but it carries only the FeedbackPlayer.
    const Case cases[] = {
        {R"({"kind": "Shake", "duration": 1})", "Root FeedbackPlayer.feedbacks[0]: unknown feedback kind \"Shake\""},
        {R"({"duration": 1})", "Root FeedbackPlayer.feedbacks[0]: a feedback needs a \"kind\""},
        {R"({"kind": "Alpha", "start": 0})", "Root FeedbackPlayer.feedbacks[0]: a feedback of this kind needs a \"target\""},
        {R"({"kind": "Alpha", "target": "Root", "wobble": 1})",
         "Root FeedbackPlayer.feedbacks[0]: unknown field \"wobble\" for kind \"Alpha\""},
        {R"({"kind": "Position", "target": "Root", "space": "screen"})",
         "Root FeedbackPlayer.feedbacks[0]: \"space\" is \"world\", \"local\" or \"anchored\""},
        {R"({"kind": "Position", "target": "Root/Nobody"})", "Root FeedbackPlayer.feedbacks[0].target: unknown reference \"Root/Nobody\""},
        {R"({"kind": "Alpha", "target": "Root"})", "Root FeedbackPlayer.feedbacks[0].target: reference \"Root\" has no component"},
        {R"({"kind": "Scale", "target": "Root", "curve": "fx/none"})", "Root FeedbackPlayer.feedbacks[0].curve: unknown curves entry \"fx/none\""},
        {R"({"kind": "Sound"})", "Root FeedbackPlayer.feedbacks[0]: a sound feedback needs a \"clip\""},
        {R"({"kind": "Sound", "clip": "fx/none"})", "Root FeedbackPlayer.feedbacks[0].clip: unknown sounds entry \"fx/none\""},
    };
    for (const auto& c : cases) {
        // The fragment becomes the only feedback of the only object, hence index 0 and the owner
        // Root in the expected texts.
        const std::string text = std::string(R"({"objects": [{"name": "Root", "components": [{"type": "FeedbackPlayer", "feedbacks": [)") +
                                 c.feedback + "]}]}]}";
        ScopedLogCapture logs;
        const LoadResult result = ContentLoader::LoadSceneText(text, "fx.scene.json");
        EXPECT_FALSE(result.ok) << c.feedback;
        // Searches for the text anywhere in the message, so an expected text may stop before the
        // message does.
        EXPECT_NE(std::string::npos, result.error.find(std::string("fx.scene.json: ") + c.expected)) << result.error;
    }
}
