// The context queue: which contexts run, one item at a time only while its context is current, done
// once per turn, and the round trip through a battle behind the curtains.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "src/ui/queue/BoardQueueManager.h"
#include "src/ui/queue/ContextQueueService.h"
#include "tests/ui/contexts/CurtainRig.h"

namespace {

using Journal = std::vector<std::string>;

// A queue item that opens when handed over and closes when the test says so.
class FakeItem : public IContextDequeue {
public:
    FakeItem(Journal& journal, std::string id, GameContext context, DeployPriority priority = DeployPriority::Low)
        : m_Journal(journal), m_Id(std::move(id)), m_Context(context), m_Priority(priority) {}

    void OnDequeue(std::function<void()> done) override {
        m_Journal.push_back("open " + m_Id);
        m_Done = std::move(done);
        open = true;
    }
    void Close() {
        m_Journal.push_back("close " + m_Id);
        open = false;
        m_Done();
    }
    DeployPriority GetDeployPriority() const override { return m_Priority; }
    void SetDeployPriority(DeployPriority priority) override { m_Priority = priority; }
    GameContext GetContext() const override { return m_Context; }
    void SetContext(GameContext context) override { m_Context = context; }
    std::string GetIdentifier() const override { return m_Id; }
    void SetIdentifier(std::string identifier) override { m_Id = std::move(identifier); }

    bool open = false;

private:
    Journal& m_Journal;
    std::string m_Id;
    GameContext m_Context;
    DeployPriority m_Priority;
    std::function<void()> m_Done;
};

// A queue item that is an engine object (a pop-up, say).
class ItemComponent : public Engine::Component, public IContextDequeue {
public:
    void OnDequeue(std::function<void()> done) override {
        ++opened;
        m_Done = std::move(done);
    }
    DeployPriority GetDeployPriority() const override { return DeployPriority::Low; }
    void SetDeployPriority(DeployPriority) override {}
    GameContext GetContext() const override { return GameContext::board; }
    void SetContext(GameContext) override {}
    std::string GetIdentifier() const override { return GetName(); }
    void SetIdentifier(std::string) override {}
    int opened = 0;
    std::function<void()> m_Done;
};

class ContextQueueTest : public CurtainRig::Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        queue = Engine::GameObject::Create("ContextQueueService")->AddComponent<ContextQueueService>();
        Step();  // its start: it follows the controller's context changes from now on
    }
    FakeItem& Item(std::string id, GameContext context, DeployPriority priority = DeployPriority::Low) {
        items.push_back(std::make_unique<FakeItem>(journal, std::move(id), context, priority));
        return *items.back();
    }
    ContextQueueService* queue = nullptr;
    Journal journal;
    std::vector<std::unique_ptr<FakeItem>> items;
};

}  // namespace

// Runners exist only for six contexts: an item of the current context opens at once there, is stored
// and never opens in the other three.
TEST_F(ContextQueueTest, OnlySixContextsRunTheirItems) {
    struct Case {
        GameContext context;
        bool runs;
    };
    const Case cases[] = {
        {GameContext::board, true},     {GameContext::battle, true}, {GameContext::casino, false},
        {GameContext::mobHit, false},   {GameContext::raid, true},   {GameContext::raidBattle, true},
        {GameContext::intro, true},     {GameContext::guardians, true}, {GameContext::undefined, false},
    };
    for (const Case& c : cases) {
        const std::string name = GameContextName(c.context);
        controller->OverrideGameContext(c.context);
        FakeItem& item = Item(name, c.context);
        queue->Enqueue(&item);
        Step(3);
        EXPECT_EQ(c.runs, item.open) << name;
        EXPECT_EQ(c.runs ? 0u : 1u, queue->QueuedCount(c.context)) << name;
        EXPECT_TRUE(logs.Sink().Contains("[QUEUE] -> Enqueue: " + name + " with context: " + name +
                                         " while curContext: " + name));
        EXPECT_TRUE(logs.Sink().Contains("[QUEUE] -> SetContext: " + name));
        EXPECT_EQ(c.runs, logs.Sink().Contains("[QUEUE] -> _Dequeue: " + name + " with context: " + name)) << name;
        if (item.open) item.Close();
    }
}

// One at a time, each done ending its turn; the next is the highest priority, the oldest among equals;
// a second done is ignored with a log and never frees the next item's turn.
TEST_F(ContextQueueTest, OneItemAtATimeByPriorityAndDoneOnce) {
    FakeItem& first = Item("first", GameContext::board);
    FakeItem& low = Item("low", GameContext::board, DeployPriority::Low);
    FakeItem& high = Item("high", GameContext::board, DeployPriority::High);
    FakeItem& medium = Item("medium", GameContext::board, DeployPriority::Medium);
    FakeItem& high2 = Item("high2", GameContext::board, DeployPriority::High);
    for (FakeItem* item : {&first, &low, &high, &medium, &high2}) queue->Enqueue(item);
    EXPECT_EQ((Journal{"open first"}), journal);
    EXPECT_TRUE(queue->IsBusy(GameContext::board));
    Step(10);
    EXPECT_EQ((Journal{"open first"}), journal) << "nothing else while the first is on screen";

    first.Close();
    Step();
    EXPECT_EQ((Journal{"open first", "close first", "open high"}), journal);

    // The first item's done, called again: ignored; "high" still holds the turn.
    logs.Sink().Clear();
    first.Close();
    Step(5);
    EXPECT_TRUE(logs.Sink().Contains("[QUEUE] -> done called again by first; ignored"));
    EXPECT_EQ("close first", journal.back());
    EXPECT_TRUE(high.open);

    for (FakeItem* item : {&high, &high2, &medium}) {
        item->Close();
        Step();
    }
    EXPECT_TRUE(low.open);
    low.Close();
    Step();
    EXPECT_EQ((Journal{"open first", "close first", "open high", "close first", "close high", "open high2",
                       "close high2", "open medium", "close medium", "open low", "close low"}),
              journal);
    EXPECT_FALSE(queue->IsBusy(GameContext::board));
}

// A context switch stops a queue only between items; runners of different contexts are independent.
TEST_F(ContextQueueTest, ContextSwitchesPauseQueuesBetweenItems) {
    FakeItem& a = Item("boardA", GameContext::board);
    FakeItem& b = Item("boardB", GameContext::board);
    queue->Enqueue(&a);
    queue->Enqueue(&b);
    EXPECT_TRUE(a.open);

    controller->OverrideGameContext(GameContext::battle);
    FakeItem& fight = Item("fight", GameContext::battle);
    queue->Enqueue(&fight);
    EXPECT_TRUE(fight.open) << "another context's item on screen does not hold it back";
    a.Close();
    Step(5);
    EXPECT_FALSE(b.open) << "the board waits for its context";
    EXPECT_EQ(1u, queue->QueuedCount(GameContext::board));

    controller->OverrideGameContext(GameContext::board);
    Step();
    EXPECT_TRUE(b.open);
    fight.Close();
    b.Close();
}

// The battle round trip behind the curtains: a board pop-up enqueued during a battle opens only once the
// return curtain covers and the board is current again; then two pop-ups show one after the other.
TEST_F(ContextQueueTest, BoardPopUpsWaitForTheReturnFromABattle) {
    controller->OverrideGameContext(GameContext::board);
    controller->GameContextTransition(GameContext::battle, TransitionStyle::Battle);
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));

    FakeItem& reward = Item("reward", GameContext::board);
    FakeItem& bank = Item("bank", GameContext::board);
    queue->Enqueue(&reward);
    queue->Enqueue(&bank);
    Step(30);
    EXPECT_TRUE(journal.empty());

    bool coveredSeen = false;
    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading,
                                      [&] { coveredSeen = true; EXPECT_FALSE(reward.open) << "not before the event"; });
    EXPECT_EQ(GameContext::board, controller->CurrentGameContext());
    Step(5);
    EXPECT_FALSE(reward.open) << "the curtain is still coming in";
    ASSERT_TRUE(Until([&] { return reward.open; }));
    EXPECT_TRUE(coveredSeen);
    EXPECT_TRUE(controller->CurtainFull()) << "opened in the covered frame, right after the event";
    EXPECT_EQ("change board", events.back());

    Step(60);
    EXPECT_FALSE(bank.open);
    reward.Close();
    Step();
    EXPECT_TRUE(bank.open);
    bank.Close();
    EXPECT_EQ((Journal{"open reward", "close reward", "open bank", "close bank"}), journal);
}

// Items that are engine objects: one destroyed while it waits is dropped; one destroyed on screen can no
// longer call done, so its turn ends with it (logged) and the queue goes on.
TEST_F(ContextQueueTest, DestroyedItemsNeverStallTheQueue) {
    auto make = [](const char* name) { return Engine::GameObject::Create(name)->AddComponent<ItemComponent>(); };
    ItemComponent* shown = make("shown");
    ItemComponent* waiting = make("waiting");
    ItemComponent* last = make("last");
    for (ItemComponent* item : {shown, waiting, last}) queue->Enqueue(item);
    EXPECT_EQ(1, shown->opened);

    Engine::Object::Destroy(waiting->GetGameObject());
    Engine::Object::Destroy(shown->GetGameObject());
    Step(3);
    EXPECT_EQ(1, last->opened);
    EXPECT_TRUE(logs.Sink().Contains("[QUEUE] -> shown was destroyed before it called done; its turn ends"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("was destroyed while it waited; it is dropped"));
    last->m_Done();
    Step();
    EXPECT_FALSE(queue->IsBusy(GameContext::board));
}

TEST_F(ContextQueueTest, BoardQueueManagerRunsItsItemsOneAtATime) {
    class Item : public IQueueObject {
    public:
        Item(Journal& journal, std::string name) : m_Journal(journal), m_Name(std::move(name)) {}
        void OnDequeue(std::function<void()> done) override {
            m_Journal.push_back("open " + m_Name);
            this->done = std::move(done);
        }
        DeployPriority GetDeployPriority() const override { return DeployPriority::Low; }
        void SetDeployPriority(DeployPriority) override {}
        std::string DebugName() const override { return m_Name; }
        std::function<void()> done;

    private:
        Journal& m_Journal;
        std::string m_Name;
    };
    BoardQueueManager manager;
    Item one(journal, "one");
    Item two(journal, "two");
    manager.Enqueue(&one);
    manager.Enqueue(&two);
    EXPECT_TRUE(logs.Sink().Contains("QUEUE-> ENQUEUE: two"));
    Step(3);
    EXPECT_EQ((Journal{"open one"}), journal);
    one.done();
    one.done();
    Step(2);
    EXPECT_EQ((Journal{"open one", "open two"}), journal);
    EXPECT_TRUE(logs.Sink().Contains("QUEUE-> DEQUEUE: two"));
    EXPECT_TRUE(logs.Sink().Contains("QUEUE-> done called again by one; ignored"));
    two.done();
    Step();
    EXPECT_FALSE(manager.IsBusy());
}
