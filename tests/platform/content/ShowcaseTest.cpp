// The showcase scene: UI, animation, audio, particles, cameras and the board, all authored as content
// and run over frames on the manual clock.

#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Typewriter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 16.0;  // exact in binary: times add up without rounding

// The game's glue on the button: the press clip's events play the sound and the bursts.
class ButtonFx : public Component, public AnimationEventReceiver {
public:
    Ref<ParticleSystem> burst;
    Ref<UIParticle> sparkle;
    std::vector<std::pair<std::string, double>> received;  // handler, scaled time

    bool ReceiveAnimationEvent(const AnimationEvent& event) override {
        return DispatchAnimationEvent(this, event,
                                      {{"PlayClick", &ButtonFx::PlayClick}, {"Burst", &ButtonFx::Burst},
                                       {"PressDone", &ButtonFx::PressDone}});
    }

private:
    void Note(const char* name) { received.emplace_back(name, Time::ScaledTime()); }
    void PlayClick() {
        Note("PlayClick");
        GetComponent<AudioSource>()->Play();
    }
    void Burst() {
        Note("Burst");
        if (burst) burst->Play();
        if (sparkle) sparkle->Play();
    }
    void PressDone() { Note("PressDone"); }
};

struct ShowcaseTest : ::testing::Test {
    Player player{ClockMode::Manual};
    NullRenderer renderer;
    ScopedLogCapture logs;  // the scene loads and runs without a warning

    void SetUp() override {
        Screen::SetSize(1000, 800);
        ASSERT_TRUE(Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/demo/catalogue.json"));
        ContentLoader::RegisterCatalogueScenes();
        ASSERT_NE(nullptr, SceneManager::LoadScene("Showcase"));
        player.Step(kFrame);
        renderer.Attach();
        AudioMixer::Get().ClearEvents();
    }
    void TearDown() override {
        EXPECT_EQ(0u, logs.Sink().Count(LogLevel::Warning) + logs.Sink().Count(LogLevel::Error));
        renderer.Detach();
        Catalogue::Clear();
        Screen::Reset();
    }
};

}  // namespace

// A click routed through the event system fires the press: the animator takes the trigger, the
// clip's events come at their times, the sound plays to its end and the bursts live their lifetime.
TEST_F(ShowcaseTest, PressPlaysClipSoundAndBurst) {
    GameObject* play = UITest::Find("Canvas/Play");
    ASSERT_NE(nullptr, play);
    auto* animator = play->GetComponent<Animator>();
    auto* burst = UITest::Find("Burst")->GetComponent<ParticleSystem>();
    auto* sparkle = UITest::Find("Canvas/Play/Sparkle")->GetComponent<UIParticle>();
    auto* fx = play->AddComponent<ButtonFx>();
    fx->burst = burst;
    fx->sparkle = sparkle;
    play->GetComponent<Button>()->onClick.Add([animator] { animator->SetTrigger("Press"); });

    EXPECT_EQ("Idle", animator->CurrentStateName());
    EXPECT_FLOAT_EQ(0.8f, play->GetComponent<AudioSource>()->volume());
    const double clickTime = Time::ScaledTime();
    const auto click = UITest::Click("Canvas/Play");
    EXPECT_TRUE(click.ReachedTarget());
    EXPECT_EQ(play, EventSystem::current()->LastClicked());
    // The transition is taken at once: the press clip is current before any frame runs.
    EXPECT_EQ("Pressed", animator->CurrentStateName());
    EXPECT_FLOAT_EQ(0.5f, animator->GetCurrentAnimatorStateInfo(0).length);

    struct Frame {
        double time;
        int particles;
        int sparkles;
        float scale;
    };
    std::vector<Frame> frames;
    std::vector<DrawRecord> burstDraws;
    for (int i = 1; i <= 16; ++i) {
        player.Step(kFrame);
        const CameraRecord* main = renderer.LastFrame().Find("Main Camera");
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(nullptr, main->Find("Sparkle")) << "the UI layer is outside the camera's mask";
        frames.push_back({Time::ScaledTime() - clickTime, burst->particleCount(), sparkle->particleCount(),
                          play->GetTransform()->GetLocalScale().x});
        if (const DrawRecord* d = main->Find("Burst")) burstDraws.push_back(*d);
    }

    // Events at 0, 0.25 and 0.5 s of the clip, the first in the first frame after the press.
    using Received = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ((Received{{"PlayClick", clickTime + kFrame}, {"Burst", clickTime + 0.25}, {"PressDone", clickTime + 0.5}}),
              fx->received);
    EXPECT_EQ("Idle", animator->CurrentStateName());  // exit time 1 took it back

    // The curve pressed the button to 0.9 at the burst and let it back.
    EXPECT_FLOAT_EQ(0.9f, frames[3].scale);
    EXPECT_FLOAT_EQ(1.0f, frames[15].scale);

    // The sound: one play of the clip, ending exactly 0.5 s of unscaled time later.
    const auto sound = AudioMixer::Get().EventsOf("Play");
    ASSERT_EQ(2u, sound.size());
    EXPECT_EQ(AudioEventKind::Play, sound[0].kind);
    EXPECT_EQ("demo/click", sound[0].clip);
    EXPECT_EQ(AudioEventKind::End, sound[1].kind);
    EXPECT_DOUBLE_EQ(0.5, sound[1].time - sound[0].time);
    EXPECT_FALSE(play->GetComponent<AudioSource>()->isPlaying());

    // Both bursts come with the event and live exactly their start lifetime.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0, frames[i].particles) << i;
    for (int i = 3; i < 11; ++i) EXPECT_EQ(12, frames[i].particles) << i;  // 0.25 .. 0.6875 s
    EXPECT_EQ(0, frames[11].particles);                                     // 0.5 s after the burst
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(5, frames[3].sparkles);
    EXPECT_EQ(0, frames[7].sparkles);  // its lifetime is 0.25 s
    EXPECT_FALSE(sparkle->isPlaying());
    ASSERT_EQ(8u, burstDraws.size());
    EXPECT_EQ(12, burstDraws.front().particleCount);
    EXPECT_EQ("particles", burstDraws.front().kind);
}

// The authored camera, board and caption: what the camera draws, what a ray through the screen hits,
// the brain's blend to the close-up, and the caption typed by its typewriter.
TEST_F(ShowcaseTest, CamerasBoardAndCaptionFromContent) {
    player.Step(kFrame);
    Camera* camera = Camera::main();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(LayerMask::GetMask({"Default"}), camera->cullingMask);
    const CameraRecord* main = renderer.LastFrame().Find("Main Camera");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f), main->background);
    const DrawRecord* board = main->Find("Board");
    ASSERT_NE(nullptr, board);
    EXPECT_EQ("demo/board", board->asset);
    EXPECT_EQ(std::vector<std::string>{"demo/board"}, board->materials);
    auto* boardRenderer = UITest::Find("Board")->GetComponent<MeshRenderer>();
    EXPECT_EQ(256, boardRenderer->sharedMaterial()->mainTexture()->width);
    EXPECT_EQ(ShadowCastingMode::Off, boardRenderer->shadowCastingMode);

    // The board's collider is in the Default layer, seen straight ahead.
    RaycastHit hit;
    const Ray ahead = camera->ScreenPointToRay(glm::vec2(500, 400));
    ASSERT_TRUE(Physics::Raycast(ahead, hit, Physics::Infinity, LayerMask::GetMask({"Default"})));
    EXPECT_EQ("Board", hit.gameObject()->GetName());
    EXPECT_NEAR(-1.0f, hit.point.z, 1e-5f);  // the near face of the 2-unit cube
    EXPECT_FALSE(Physics::Raycast(ahead, Physics::Infinity, LayerMask::GetMask({"UI"})));

    // Switching to the close-up blends over the brain's 0.5 s along its curve (half way at half time).
    auto* brain = camera->GetComponent<CameraBrain>();
    EXPECT_EQ("Overview", brain->ActiveVirtualCamera()->GetName());
    GameObject* close = nullptr;  // inactive: not found by name
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
        if (root->GetName() == "Close") close = root;
    }
    ASSERT_NE(nullptr, close);
    close->SetActive(true);
    EXPECT_TRUE(brain->IsBlending());
    player.Step(kFrame);  // the switch frame
    player.StepFrames(4, kFrame);
    EXPECT_FLOAT_EQ(0.5f, brain->BlendProgress());
    EXPECT_FLOAT_EQ(50.0f, brain->CurrentFieldOfView());
    player.StepFrames(4, kFrame);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(40.0f, camera->fieldOfView);
    EXPECT_FLOAT_EQ(-4.0f, camera->GetTransform()->GetPosition().z);

    // The caption's typewriter was bound to its text by the content.
    auto* caption = UITest::Find("Canvas/Caption");
    auto* typewriter = caption->GetComponent<Typewriter>();
    ASSERT_TRUE(typewriter->HasTarget());
    typewriter->ShowText("Go");
    player.Step(kFrame);
    EXPECT_EQ("G", caption->GetComponent<Text>()->GetVisibleText());
    player.Step(kFrame);
    EXPECT_EQ("Go", caption->GetComponent<Text>()->GetVisibleText());
    EXPECT_FALSE(typewriter->isShowingText());
}
