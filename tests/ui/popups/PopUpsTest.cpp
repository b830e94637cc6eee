// The pop-up protocol through the context queue and the arbiter: queued pop-ups one after another,
// skipping the queue once, displacing a same-context pop-up (which ends its turn and can open again),
// one allowed overlap, other contexts overlapping freely, and done at most once per turn.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "src/ui/animation/UIAnimation.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/popups/PopUp.h"
#include "src/ui/popups/PopUpController.h"
#include "src/ui/queue/ContextQueueService.h"

using namespace Engine;

namespace {

constexpr double kFrame = 1.0 / 16.0;

// A pop-up over 0.25 s (4 frames), counting its pop-ins.
class TestPopUp : public AnimatedPopUp {
public:
    int popIns = 0;
    void PopInVisuals() override {
        ++popIns;
        AnimatedPopUp::PopInVisuals();
    }
};

struct PopUpsTest : ::testing::Test {
    Player engine{ClockMode::Manual};
    ScopedLogCapture logs;
    ContextQueueService* queue = nullptr;

    void SetUp() override {
        queue = ContextQueueService::Instance();
        engine.Step(kFrame);
        queue->SetContext(GameContext::board);
    }
    void Frames(int count) { engine.StepFrames(count, kFrame); }

    TestPopUp* Make(const char* name, GameContext context = GameContext::board, bool nonGameplay = false) {
        auto* object = GameObject::Create(name, nullptr, false);
        auto* player = object->AddComponent<UIAnimationPlayer>();
        player->animationLifetime = 0.25f;
        GameObject::Create("Body", object->GetTransform())
            ->AddComponent<UIAnimationScale>()
            ->scaleOverLifetime = AnimationCurve::Linear(0, 0, 1, 1);
        auto* blocker = GameObject::Create("Blocker", object->GetTransform());
        auto* popUp = object->AddComponent<TestPopUp>();
        popUp->backgroundRaycastBlocker = blocker;
        popUp->Context = context;
        popUp->nonGameplayPopup = nonGameplay;
        object->SetActive(true);
        return popUp;
    }
    static bool Open(TestPopUp* p) { return p->player->GetProgress01() == 1.0f; }
};

}  // namespace

TEST_F(PopUpsTest, CreationHidesTheBlockerAndAddsATouchingCanvasGroup) {
    TestPopUp* p = Make("Bank");
    EXPECT_FALSE(p->backgroundRaycastBlocker->ActiveSelf());
    ASSERT_NE(nullptr, p->canvasGroup.Get());
    EXPECT_TRUE(p->canvasGroup->GetBlocksRaycasts());
    EXPECT_TRUE(p->PopUpInitialized());
    EXPECT_TRUE(p->IsClosed());
}

// Two board pop-ups through the queue: the second pops in only after the first's close ended its turn.
TEST_F(PopUpsTest, QueuedPopUpsShowOneAfterTheOther) {
    TestPopUp* first = Make("Tasks");
    TestPopUp* second = Make("Bank");
    first->Open();
    second->Open();
    EXPECT_TRUE(logs.Sink().Contains("[QUEUE] PopUp Open Tasks"));
    Frames(6);
    EXPECT_TRUE(Open(first));
    EXPECT_TRUE(first->dequeued);
    EXPECT_FALSE(second->dequeued);
    EXPECT_EQ(0, second->popIns);
    EXPECT_TRUE(first->backgroundRaycastBlocker->ActiveSelf());
    first->Close();
    EXPECT_FALSE(first->canvasGroup->GetBlocksRaycasts()) << "no touches while closing";
    Frames(3);
    EXPECT_EQ(0, second->popIns);
    Frames(4);
    EXPECT_TRUE(first->IsClosed());
    EXPECT_FALSE(first->openCalled);
    EXPECT_TRUE(first->canvasGroup->GetBlocksRaycasts());
    EXPECT_FALSE(first->backgroundRaycastBlocker->ActiveSelf());
    EXPECT_EQ(1, second->popIns);
}

// A second Close of a closed pop-up must not end the next item's turn.
TEST_F(PopUpsTest, DoneRunsAtMostOncePerTurn) {
    TestPopUp* first = Make("Tasks");
    TestPopUp* second = Make("Bank");
    TestPopUp* third = Make("Boost");
    first->Open();
    second->Open();
    third->Open();
    Frames(6);
    first->Close();
    Frames(8);
    ASSERT_EQ(1, second->popIns);
    first->Close();  // defensive close of an already closed pop-up
    Frames(8);
    EXPECT_EQ(0, third->popIns) << "the bank's turn is still running";
    second->Close();
    Frames(8);
    EXPECT_EQ(1, third->popIns);
}

// A second Open of a queued or open pop-up is ignored; once closed it can be queued again.
TEST_F(PopUpsTest, SecondOpenIsIgnoredUntilClosed) {
    TestPopUp* p = Make("Tasks");
    p->Open();
    p->Open();
    Frames(6);
    p->Open();
    EXPECT_EQ(1, p->popIns);
    p->Close();
    Frames(8);
    Frames(8);
    EXPECT_EQ(1, p->popIns) << "not shown again by the ignored opens";
    p->Open();
    Frames(6);
    EXPECT_EQ(2, p->popIns);
}

// Skipping the queue applies once: the next Open goes through the queue again.
TEST_F(PopUpsTest, SkipQueueAppliesOnce) {
    TestPopUp* busy = Make("Tasks");
    TestPopUp* p = Make("Dice", GameContext::board, true);
    busy->Open();
    Frames(6);
    p->SkipQueueInNextOpen();
    p->Open();
    EXPECT_EQ(1, p->popIns) << "opened at once, over the queue's item";
    Frames(6);
    p->Close();
    Frames(8);
    p->Open();
    Frames(8);
    EXPECT_EQ(1, p->popIns) << "queued behind the running item this time";
    busy->Close();
    Frames(8);
    EXPECT_EQ(2, p->popIns);
}

// A direct gameplay pop-up displaces the current one of its context: the displaced one closes
// through its normal path (turn ended, openable again) before the newcomer pops in. The queue's
// next item then passes the arbiter in its turn.
TEST_F(PopUpsTest, DirectPopUpDisplacesTheCurrentOfItsContext) {
    TestPopUp* queued = Make("Tasks");
    TestPopUp* after = Make("Bank");
    TestPopUp* direct = Make("Business");
    direct->useQueueOnOpen = false;
    queued->Open();
    after->Open();
    Frames(6);
    ASSERT_TRUE(Open(queued));
    direct->Open();
    EXPECT_EQ(0, direct->popIns) << "waits for the displaced one";
    EXPECT_TRUE(queued->player->playBackwards);
    Frames(3);
    EXPECT_EQ(0, direct->popIns);
    Frames(1);
    EXPECT_TRUE(queued->IsClosed());
    EXPECT_FALSE(queued->openCalled) << "its own close path ran";
    EXPECT_EQ(1, direct->popIns) << "pops in once the displaced one has closed";
    EXPECT_EQ(direct, PopUpController::Instance()->currentPopupOpen.Get());
    EXPECT_FALSE(after->dequeued);

    // The displaced one's turn ended, so the queue moves on; its bank pop-up is of the same context.
    Frames(1);
    EXPECT_TRUE(after->dequeued);
    EXPECT_TRUE(direct->player->playBackwards);
    Frames(4);
    EXPECT_EQ(1, after->popIns);
    EXPECT_EQ(after, PopUpController::Instance()->currentPopupOpen.Get());

    // The displaced pop-up can be opened again.
    after->Close();
    Frames(6);
    queued->Open();
    Frames(6);
    EXPECT_EQ(2, queued->popIns);
}

// CanOpenSecondPopup allows one overlap; pop-ups of other contexts overlap freely.
TEST_F(PopUpsTest, SecondPopUpAllowedOnceAndOtherContextsOverlap) {
    TestPopUp* board = Make("Tasks");
    TestPopUp* tutorial = Make("Guide");
    TestPopUp* late = Make("Late");
    TestPopUp* raid = Make("RaidResult", GameContext::raid);
    for (TestPopUp* p : {tutorial, late, raid}) p->useQueueOnOpen = false;
    board->Open();
    Frames(6);
    PopUpController::Instance()->CanOpenSecondPopup();
    EXPECT_TRUE(logs.Sink().Contains("[QUEUE] -> CanOpenSecondPopup"));
    tutorial->Open();
    Frames(6);
    EXPECT_TRUE(Open(board)) << "allowed to stay";
    EXPECT_TRUE(Open(tutorial));
    EXPECT_FALSE(PopUpController::Instance()->canOpenSecondPopup) << "used up";

    late->Open();  // same context as the current (the guide): the guide is played out first
    Frames(4);
    EXPECT_EQ(1, late->popIns);
    Frames(5);
    EXPECT_TRUE(tutorial->IsClosed());
    EXPECT_TRUE(Open(late));
    EXPECT_TRUE(Open(board)) << "only the current pop-up is displaced";

    raid->Open();
    Frames(6);
    EXPECT_TRUE(Open(late)) << "another context overlaps";
    EXPECT_TRUE(Open(raid));
}

// Pop-up turns always end, so the board's queue never stalls: whatever happens to a queued pop-up's
// opening, its turn ends, it can be opened again, and the pop-up queued after it shows.
TEST_F(PopUpsTest, EveryQueueTurnEndsAndTheNextQueuedPopUpShows) {
    struct Case {
        const char* name;
        // Opens `queued`, then `next` behind it, and does what the case does to `queued`.
        std::function<void(PopUpsTest&, TestPopUp* queued, TestPopUp* next)> run;
        int queuedPopIns;
    };
    auto direct = [](PopUpsTest& t, std::string name) {
        TestPopUp* p = t.Make(("Direct" + name).c_str());
        p->useQueueOnOpen = false;
        return p;
    };
    const Case cases[] = {
        {"cut off by a newer direct pop-up while it waits for the current to close",
         [&](PopUpsTest& t, TestPopUp* queued, TestPopUp* next) {
             TestPopUp* current = direct(t, "A");
             current->Open();
             t.Frames(6);
             queued->Open();
             next->Open();
             t.Frames(1);
             ASSERT_TRUE(queued->dequeued);
             EXPECT_TRUE(current->player->playBackwards) << "the current makes way for the queued one";
             direct(t, "B")->Open();
         },
         0},
        {"re-opened with skip-queue while it is open",
         [&](PopUpsTest& t, TestPopUp* queued, TestPopUp* next) {
             queued->Open();
             next->Open();
             t.Frames(6);
             ASSERT_TRUE(Open(queued));
             queued->SkipQueueInNextOpen();
             queued->Open();
             t.Frames(2);
             EXPECT_TRUE(Open(queued)) << "stays open as it was";
             EXPECT_EQ(0, next->popIns);
             queued->Close();
         },
         1},
        {"closed while it waits to pop in",
         [&](PopUpsTest& t, TestPopUp* queued, TestPopUp* next) {
             direct(t, "C")->Open();
             t.Frames(6);
             queued->Open();
             next->Open();
             t.Frames(1);
             ASSERT_TRUE(queued->dequeued);
             queued->Close();
         },
         0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(index++);
        TestPopUp* queued = Make(("Queued" + tag).c_str());
        TestPopUp* next = Make(("Next" + tag).c_str());
        c.run(*this, queued, next);
        Frames(12);
        EXPECT_EQ(c.queuedPopIns, queued->popIns);
        EXPECT_FALSE(queued->openCalled);
        EXPECT_TRUE(queued->IsClosed());
        EXPECT_EQ(1, next->popIns) << "the queue went on";
        EXPECT_TRUE(Open(next));
        next->Close();
        Frames(8);
        EXPECT_FALSE(queue->IsBusy(GameContext::board));
        EXPECT_EQ(0u, queue->QueuedCount(GameContext::board));
        // The pop-up whose turn ended opens again through the queue.
        queued->Open();
        Frames(6);
        EXPECT_EQ(c.queuedPopIns + 1, queued->popIns);
        queued->Close();
        Frames(8);
        EXPECT_FALSE(queue->IsBusy(GameContext::board));
        // Close what the case opened directly.
        if (PopUp* current = PopUpController::Instance()->currentPopupOpen.Get()) current->Close();
        Frames(8);
    }
}
