// The draw scene's stages on the authored cards' template, headless on the manual clock: a clip that
// never tells its end holds its stage only for its length plus a second (logged); a double press
// speeds up the stage that plays and the next starts at normal speed; each end stage releases the
// queue, calls its own callback and raises OnCardAnimEnd in its order.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ClientSetup.h"
#include "platform/anim/Animation.h"
#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "src/cards/draw/CardsWorldController.h"

namespace {

using DV::Cards::CardsWorldController;
using DV::Cards::kClipDeckPick;
using DV::Cards::kClipFrontOfCam;

constexpr double kFrame = 1.0 / 60.0;

class DrawStages : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetSize(1080, 1920);
        Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
        std::string error;
        ASSERT_TRUE(ClientSetup::LoadRootCatalogue(&error)) << error;
        Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        camera->GetTransform()->SetPosition({0.0f, 9.0f, -9.0f});
        Engine::GameObject* original = Engine::Catalogue::Template("cards/CardsSystem", &error);
        ASSERT_TRUE(original) << error;
        Engine::Object::Instantiate(original);
        player.StepFrames(2, kFrame);
        world = Engine::Object::FindObjectOfType<CardsWorldController>(true);
        ASSERT_TRUE(world && world->cardsDeck && world->cardsFrontOfCam && world->cardsUI);
        world->cardsDeck->GetGameObject()->SetActive(true);
    }

    void TearDown() override { ClientSetup::Clear(); }

    // Seconds of game time until `done`, or -1 past `limit`.
    double TimeUntil(const std::function<bool()>& done, double limit = 10.0) {
        for (double t = 0.0; t < limit; t += kFrame) {
            if (done()) return t;
            player.Step(kFrame);
        }
        return -1.0;
    }

    void Press() {
        Engine::Input::QueueMouseButton(0, true, {540.0f, 900.0f});
        player.Step(kFrame);
        Engine::Input::QueueMouseButton(0, false, {540.0f, 900.0f});
        player.Step(kFrame);
    }

    Engine::ScopedLogCapture logs;
    Engine::Player player{Engine::ClockMode::Manual};
    CardsWorldController* world = nullptr;
};

TEST_F(DrawStages, AClipWithoutItsEndEventHoldsItsStageOnlyForItsLengthAndASecond) {
    // The authored clips: 0.75 s on the deck, its 0.8 s pick, then 0.5 s in front of the camera.
    bool called = false;
    world->RunCardObtained([&] { called = true; });
    const double authored = TimeUntil([&] { return called; });
    EXPECT_NEAR(0.75 + 0.8 + 0.5, authored, 0.1);
    EXPECT_FALSE(logs.Sink().ContainsSubstring("did not end within"));

    // The same pick clip without its events.
    Engine::Animation* deck = world->cardsDeck->animationComp.Get();
    auto silent = std::make_shared<Engine::AnimationClip>(*deck->GetClip(kClipDeckPick));
    silent->SetEvents({});
    deck->AddClip(silent, kClipDeckPick);
    deck->clip = silent;
    called = false;
    world->RunCardObtained([&] { called = true; });
    const double given = TimeUntil([&] { return called; });
    EXPECT_NEAR(0.75 + 0.8 + 1.0 + 0.5, given, 0.1);
    EXPECT_TRUE(logs.Sink().Contains("[Cards] the deck pick clip did not end within 1.80 s; the draw goes on"));
    EXPECT_FALSE(world->CardIsPlaying());
}

TEST_F(DrawStages, ADoublePressSpeedsUpTheStageThatPlaysAndTheNextStartsAtNormalSpeed) {
    Engine::Animation* deck = world->cardsDeck->animationComp.Get();
    Engine::Animation* front = world->cardsFrontOfCam->animationComp.Get();
    bool called = false;
    world->RunCardObtained([&] { called = true; });
    // Two presses far apart are no skip.
    player.RunFor(0.8, kFrame);
    ASSERT_TRUE(deck->IsPlaying(kClipDeckPick));
    Press();
    player.RunFor(0.4, kFrame);
    Press();
    EXPECT_FLOAT_EQ(1.0f, deck->GetState(kClipDeckPick)->speed);
    // The next stage (after the pick) starts at normal speed.
    ASSERT_GE(TimeUntil([&] { return front->IsPlaying(kClipFrontOfCam); }), 0.0);
    EXPECT_FLOAT_EQ(1.0f, front->GetState(kClipFrontOfCam)->speed);
    Press();
    Press();
    EXPECT_FLOAT_EQ(CardsWorldController::kSkipSpeed, front->GetState(kClipFrontOfCam)->speed);
    EXPECT_FLOAT_EQ(CardsWorldController::kSkipSpeed, world->animSpeedFactor);
    // Ten times faster: what is left of its 0.5 s is over in a few frames.
    EXPECT_LT(TimeUntil([&] { return called; }), 0.1);
    EXPECT_FLOAT_EQ(1.0f, world->animSpeedFactor) << "the skip is cleared with the stage";
}

TEST_F(DrawStages, EachEndStageReleasesTheQueueCallsItsCallbackAndRaisesTheEndInItsOrder) {
    struct Case {
        const char* stage;
        std::function<void(CardsWorldController*, std::function<void()>)> run;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"fly to the hand", [](CardsWorldController* w, std::function<void()> cb) { w->RunScreenToMiniatures(std::move(cb)); },
         {"queue", "callback", "end"}},
        {"discard", [](CardsWorldController* w, std::function<void()> cb) { w->RunDiscardCard(std::move(cb)); },
         {"queue", "callback", "end"}},
        {"fly to a target",
         [](CardsWorldController* w, std::function<void()> cb) { w->RunScreenToTarget(std::move(cb), glm::vec3(100.0f, 100.0f, 0.0f)); },
         {"end", "queue", "callback"}},
    };
    std::vector<std::string> order;
    world->OnCardAnimEnd.Add([&] { order.push_back("end"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        order.clear();
        world->cardsUI->cardFace->SetActive(true);
        world->OnFinishVisual = [&] { order.push_back("queue"); };
        c.run(world, [&] { order.push_back("callback"); });
        ASSERT_GE(TimeUntil([&] { return order.size() == 3; }), 0.0);
        EXPECT_EQ(c.order, order);
        EXPECT_FALSE(world->cardsUI->cardFace->ActiveInHierarchy()) << "the card face is gone";
        EXPECT_FALSE(world->OnFinishVisual) << "the queue is released once";
    }
}

}  // namespace
