// The authored panel scene: a pop-up-like panel opened and closed by its animation player with
// every kind of track, its badge's clip sync and tween; and load errors for bad references.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "src/ui/animation/AnimSync.h"
#include "src/ui/animation/UIAnimation.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/animation/UITween.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 16.0;
// The tests read the authored content straight from the source tree, so a change to the panel's
// scene or its assets can change the numbers expected below.
const std::filesystem::path kContent = std::filesystem::path(DV_SOURCE_DIR) / "content/ui/animation";

// A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so the
// shared state is put back even when the scene does not load.
struct PanelSceneTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    GameObject* panel = nullptr;
    UIAnimationPlayer* anim = nullptr;

    void SetUp() override {
        // The size is fixed before the scene loads because the expected positions depend on it:
        // the open panel rests at y 400, half of the 800 height.
        Screen::SetSize(1000, 800);
        // The order matters: the animation types are registered before the content that uses them
        // is read, and the catalogue's scenes are registered before one is loaded by name.
        DV::UI::RegisterAnimationContent();
        std::string error;
        ASSERT_TRUE(Catalogue::LoadFile(kContent / "catalogue.json", &error)) << error;
        ContentLoader::RegisterCatalogueScenes();
        ASSERT_NE(nullptr, SceneManager::LoadScene("UIAnimationPanel"));
        engine.Step(kFrame);
        // The panel is looked up through its parent's transform because it has not woken yet at
        // this point; the first PlayForward wakes it.
        Transform* found = GameObject::Find("Canvas")->GetTransform()->Find("Panel");
        ASSERT_NE(nullptr, found);
        panel = found->GetGameObject();
        anim = panel->GetComponent<UIAnimationPlayer>();
        ASSERT_NE(nullptr, anim);
    }
    void TearDown() override {
        // The catalogue and the screen size are static state that outlives the fixture, so both
        // are put back for the next test.
        Catalogue::Clear();
        Screen::Reset();
    }
    // The path starts at the panel, with slashes leading down to children, and must exist in the
    // scene because the result is used without a check.
    GameObject* Part(const char* path) const { return panel->GetTransform()->Find(path)->GetGameObject(); }
    void Frames(int count) { engine.StepFrames(count, kFrame); }

    // The pose of every track, at rest closed (open = false) or fully open.
    void ExpectPose(bool open) {
        // The same checks run for both poses, so the trace tells which of the two a failure
        // belongs to.
        SCOPED_TRACE(open ? "open" : "closed");
        // Backdrop alpha, title alpha and body scale all run from 0 when closed to 1 when open, so
        // one number serves for the three.
        const float w = open ? 1.0f : 0.0f;
        EXPECT_NEAR(open ? 400.0f : -200.0f, panel->GetTransform()->GetPosition().y, 1e-3f);
        const Color backdrop = Part("Backdrop")->GetComponent<Image>()->GetColor();
        // Red and green are the same in both poses: the colour track may move only the alpha.
        EXPECT_NEAR(0.8f, backdrop.r, 1e-5f);
        EXPECT_NEAR(0.6f, backdrop.g, 1e-5f);
        EXPECT_NEAR(w, backdrop.a, 1e-5f);
        EXPECT_NEAR(w, Part("Body/Title")->GetComponent<RichText>()->GetColor().a, 1e-5f);
        EXPECT_NEAR(w, Part("Body")->GetTransform()->GetLocalScale().x, 1e-5f);
        // 345 degrees is a tilt of -15 read as a positive angle; opening turns the ribbon upright.
        EXPECT_NEAR(open ? 0.0f : 345.0f, Part("Body/Ribbon")->GetTransform()->GetEulerAngles().z, 1e-2f);
        EXPECT_EQ(open, Part("Body/Close")->ActiveSelf());
    }
};

}  // namespace

TEST_F(PanelSceneTest, OpensAndClosesWithEveryTrack) {
    EXPECT_TRUE(anim->animations.empty()) << "the tracks are collected when the panel first wakes";
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01()) << "counts as closed";

    int opened = 0;
    // The track list was empty just before, so this call both wakes the panel, which collects its
    // tracks, and starts them.
    anim->PlayForward([&] { ++opened; });
    ASSERT_EQ(7u, anim->animations.size()) << "translate, two colours, scale, rotate, sprite, enable";
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(Part("Body/Close")->ActiveSelf()) << "the close button shows in the second half";
    // The whole run takes 8 frames, 0.5 s. Frame 4 is exactly halfway and the close button is
    // still hidden; frame 5, at 0.625, shows it.
    Frames(4);
    EXPECT_FALSE(Part("Body/Close")->ActiveSelf());
    EXPECT_GT(Part("Body")->GetTransform()->GetLocalScale().x, 1.0f) << "overshoots halfway";
    Frames(1);
    EXPECT_TRUE(Part("Body/Close")->ActiveSelf());
    EXPECT_EQ("ui/animation/spark2", Part("Body/Spark")->GetComponent<Image>()->GetSprite()->name);
    Frames(3);
    EXPECT_FLOAT_EQ(1.0f, anim->GetProgress01()) << "can be closed";
    // Progress is full at frame 8 but the callback has not run yet; it comes within the next two
    // frames. Code that needs the end of the opening must wait for the callback, not for the
    // progress.
    EXPECT_EQ(0, opened);
    Frames(2);
    EXPECT_EQ(1, opened);
    ExpectPose(true);

    anim->PlayBackwards();
    // Four of the 8 frames back leave the progress at 0.5, so closing runs at the same pace as
    // opening.
    Frames(4);
    EXPECT_FLOAT_EQ(0.5f, anim->GetProgress01());
    Frames(6);
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01()) << "counts as closed";
    EXPECT_FALSE(anim->isPlaying);
    ExpectPose(false);
    EXPECT_EQ(0u, logs.Sink().Count(LogLevel::Warning) + logs.Sink().Count(LogLevel::Error));
}

TEST_F(PanelSceneTest, BadgeSyncsItsClipAndPopsWithTheSharedCurves) {
    anim->PlayForward();
    // Ten frames are enough to finish the opening, as the test above shows, so the badge's parent
    // is at full scale before the badge is animated.
    Frames(10);
    GameObject* badge = Part("Body/Badge");
    auto data = Catalogue::Get<AnimSyncData>("ui/animation/badge");
    ASSERT_NE(nullptr, data);
    int shone = 0;
    badge->GetComponent<AnimSync>()->Animatee("Shine", data.get(), badge->GetComponent<Animation>(), false,
                                              [&] { ++shone; });
    // The alias is Shine, but the clip player knows the clip by its catalogue name.
    EXPECT_TRUE(badge->GetComponent<Animation>()->IsPlaying("ui/animation/badgeShine"));
    Frames(8);
    EXPECT_EQ(1, shone);

    auto* tween = badge->GetComponent<UITween>();
    ASSERT_NE(nullptr, tween->settings);
    tween->PopIn();
    // PopIn takes its first step within the call, so one frame later the tween is two steps in,
    // 0.125 s, and already above its final scale.
    Frames(1);
    // The elastic curve overshoots before it settles at 1.
    EXPECT_GT(badge->GetTransform()->GetLocalScale().x, 1.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(1.0f, badge->GetTransform()->GetLocalScale().x);
    EXPECT_TRUE(tween->isPopped);
}

// A scene whose track names an object that does not exist fails to load, naming file and field.
TEST(UIAnimationContentErrors, BadReferencesNameTheFileAndField) {
    Player engine{ClockMode::Manual};
    DV::UI::RegisterAnimationContent();
    // The text comes from the string; the second argument is the name that the error message must
    // repeat. Only origin is wrong here, as target names an object that exists.
    const auto scene = ContentLoader::LoadSceneText(R"({"objects": [{"name": "Panel", "components": [
        {"type": "UIAnimationPlayer"},
        {"type": "UIAnimationTranslate", "origin": "Panel/Nowhere", "target": "Panel"}]}]})",
                                                    "broken.scene.json");
    EXPECT_FALSE(scene.ok);
    EXPECT_NE(std::string::npos, scene.error.find("broken.scene.json")) << scene.error;
    EXPECT_NE(std::string::npos, scene.error.find("origin")) << scene.error;

    const auto unknownCurve = ContentLoader::LoadSceneText(R"({"objects": [{"name": "Panel", "components": [
        {"type": "UIAnimationScale", "scaleOverLifetime": "no/such/curve"}]}]})",
                                                           "curve.scene.json");
    EXPECT_FALSE(unknownCurve.ok);
    EXPECT_NE(std::string::npos, unknownCurve.error.find("scaleOverLifetime")) << unknownCurve.error;

    // A data asset naming a clip that is not in the catalogue.
    const auto dir = std::filesystem::temp_directory_path() / ("ui-anim-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each temporary stream closes at the end of its statement, so both files are fully written
    // before the catalogue is loaded.
    std::ofstream(dir / "catalogue.json") << R"({"animSyncData": {"bad": {"file": "bad.animsync.json"}}})";
    std::ofstream(dir / "bad.animsync.json") << R"({"elements": [{"animClip": "no/such/clip", "alias": "Open"}]})";
    // The catalogue itself loads without complaint; the bad clip reference is reported when Get
    // asks for the asset.
    ASSERT_TRUE(Catalogue::LoadFile(dir / "catalogue.json"));
    std::string error;
    EXPECT_EQ(nullptr, Catalogue::Get<AnimSyncData>("bad", &error));
    EXPECT_NE(std::string::npos, error.find("bad.animsync.json")) << error;
    EXPECT_NE(std::string::npos, error.find("elements[0].animClip")) << error;
    Catalogue::Clear();
    std::filesystem::remove_all(dir);
}
