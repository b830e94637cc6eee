// Lifecycle order of components, activation, enabling and destruction.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "tests/platform/core/Probe.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Probe;
using ::testing::ElementsAre;

namespace {

// Creates another probe during its own Update.
class Spawner : public Probe {
public:
    using Probe::Probe;
    // Raised before the spawn, so only the first Update creates a probe. Without it each further
    // frame would add another "late" and break the exact journal expected after the second Step.
    bool spawned = false;

protected:
    // Journals through Probe::Update first, so "s.Update" stands ahead of the entries that the new
    // probe writes while this call is still running.
    void Update() override {
        Probe::Update();
        if (!spawned) {
            spawned = true;
            // AddComponent runs Awake and OnEnable before it returns, which puts both entries in
            // the middle of the update phase. Start is left for the next frame.
            GameObject::Create("late")->AddComponent<Probe>(m_Journal, "late");
        }
    }
};

TEST(Lifecycle, AwakeAndEnableAtCreationStartBeforeFirstUpdateThenUpdateThenLate) {
    Journal journal;
    Player player;
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Probe>(&journal, "a1");
    a->AddComponent<Probe>(&journal, "a2");
    GameObject::Create("b")->AddComponent<Probe>(&journal, "b");
    // No Step has run yet, so these entries come from AddComponent itself. Each component finishes
    // its own Awake and OnEnable pair before the next one is added.
    EXPECT_THAT(journal, ElementsAre("a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable"));
    journal.clear();

    player.Step();
    // The frame goes phase by phase across objects, not object by object: all three Starts precede
    // the first Update, and all three Updates precede the first LateUpdate. Within a phase the
    // order is that of creation.
    EXPECT_THAT(journal, ElementsAre("a1.Start", "a2.Start", "b.Start", "a1.Update", "a2.Update", "b.Update",
                                     "a1.LateUpdate", "a2.LateUpdate", "b.LateUpdate"));
}

TEST(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    Journal journal;
    Player player;
    GameObject::Create("spawner")->AddComponent<Spawner>(&journal, "s");
    player.Step();
    // The late probe gets neither Update nor LateUpdate in the frame that created it, because it
    // has not been started yet.
    EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable", "s.Start", "s.Update", "late.Awake", "late.OnEnable",
                                     "s.LateUpdate"));
    journal.clear();
    player.Step();
    // Pending Starts run ahead of the update phase, so "late.Start" comes even before the update
    // of the older spawner, which is not started a second time.
    EXPECT_THAT(journal, ElementsAre("late.Start", "s.Update", "late.Update", "s.LateUpdate", "late.LateUpdate"));
}

TEST(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    Journal journal;
    Player player;
    // The last argument creates the object inactive, so adding the probe journals nothing, and
    // neither does a whole frame.
    GameObject* object = GameObject::Create("hidden", nullptr, false);
    object->AddComponent<Probe>(&journal, "p");
    player.Step();
    EXPECT_TRUE(journal.empty());

    object->SetActive(true);
    // SetActive delivers the postponed Awake and OnEnable before it returns; Start still waits for
    // the next Step.
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable"));
    player.Step();
    // The journal was not cleared, so the first two entries are the old ones and the Step added
    // the last three.
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"));
}

TEST(Lifecycle, DeactivatingParentDisablesChildrenAndReactivatingEnablesWithoutSecondAwakeOrStart) {
    Journal journal;
    Player player;
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>(&journal, "parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    child->AddComponent<Probe>(&journal, "child");
    player.Step();
    journal.clear();

    parent->SetActive(false);
    // The child keeps its own flag and is inactive only through its parent. That is why activating
    // the parent alone is enough to bring it back below.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_THAT(journal, ElementsAre("parent.OnDisable", "child.OnDisable"));
    journal.clear();
    player.Step();
    EXPECT_TRUE(journal.empty());

    parent->SetActive(true);
    player.Step();
    // Both probes were awoken and started in the first frame, so reactivation brings OnEnable and
    // then goes straight to the updates.
    EXPECT_THAT(journal, ElementsAre("parent.OnEnable", "child.OnEnable", "parent.Update", "child.Update",
                                     "parent.LateUpdate", "child.LateUpdate"));
}

TEST(Lifecycle, DisabledComponentIsAwokenButStartsOnlyWhenEnabled) {
    Journal journal;
    Player player;
    // The object starts inactive so that the probe can be disabled before its Awake. On an active
    // object AddComponent would already have run Awake and OnEnable.
    GameObject* object = GameObject::Create("o", nullptr, false);
    auto* probe = object->AddComponent<Probe>(&journal, "p");
    probe->SetEnabled(false);
    object->SetActive(true);
    player.Step();
    // Activation awakens a disabled component too, but OnEnable, Start and the updates are held
    // back.
    EXPECT_THAT(journal, ElementsAre("p.Awake"));

    probe->SetEnabled(true);
    player.Step();
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"));
    journal.clear();

    probe->SetEnabled(false);
    player.Step();
    EXPECT_THAT(journal, ElementsAre("p.OnDisable"));
}

TEST(Lifecycle, DestroyRunsDisableThenDestroyParentFirstAndOnlyForAwokenComponents) {
    Journal journal;
    Player player;
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>(&journal, "parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    child->AddComponent<Probe>(&journal, "child");
    // Created inactive under an active parent, so its probe is never awoken and must stay out of
    // the journal during the destruction.
    GameObject* asleep = GameObject::Create("asleep", parent->GetTransform(), false);
    asleep->AddComponent<Probe>(&journal, "asleep");
    journal.clear();

    Object::DestroyImmediate(parent);
    // The whole hierarchy is disabled before the first OnDestroy. No Step ran, so a component that
    // was awoken but never started still gets both calls, and DestroyImmediate has finished them
    // by the time it returns.
    EXPECT_THAT(journal, ElementsAre("parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"));
}

TEST(Lifecycle, ApplicationEventsReachAwokenComponentsAndQuitPrecedesTeardown) {
    Journal journal;
    {
        // The inner scope ends the player's life before the check, as Quit, OnDisable and
        // OnDestroy come from its destruction. The journal is declared outside because it must
        // outlive the probes that write to it.
        Player player;
        GameObject::Create("a")->AddComponent<Probe>(&journal, "a");
        GameObject::Create("never", nullptr, false)->AddComponent<Probe>(&journal, "never");
        player.Step();
        journal.clear();
        player.SetApplicationPaused(true);
        player.SetApplicationPaused(false);
    }
    EXPECT_THAT(journal, ElementsAre("a.Pause", "a.Resume", "a.Quit", "a.OnDisable", "a.OnDestroy"));
}

TEST(Lifecycle, DestroyDuringUpdateKeepsObjectUntilEndOfFrame) {
    Journal journal;
    Player player;
    struct Killer : Probe {
        using Probe::Probe;
        // Has to be set before the first Step, since Update hands it straight to Destroy. The test
        // runs a single frame because the pointer is stale after it.
        GameObject* victim = nullptr;
        void Update() override {
            Probe::Update();
            Object::Destroy(victim);
        }
    };
    // The killer is created first so that its Update comes before the victim's. "victim.Update"
    // and "victim.LateUpdate" in the journal then show that a marked object still finishes the
    // frame.
    auto* killer = GameObject::Create("killer")->AddComponent<Killer>(&journal, "killer");
    GameObject* victim = GameObject::Create("victim");
    victim->AddComponent<Probe>(&journal, "victim");
    killer->victim = victim;
    Ref<GameObject> handle(victim);
    player.Step();
    EXPECT_THAT(journal, ElementsAre("killer.Awake", "killer.OnEnable", "victim.Awake", "victim.OnEnable",
                                     "killer.Start", "victim.Start", "killer.Update", "victim.Update",
                                     "killer.LateUpdate", "victim.LateUpdate", "victim.OnDisable", "victim.OnDestroy"));
    EXPECT_FALSE(handle);
}

TEST(Lifecycle, DeferredDestructionReadsAsNullOnlyAfterTheFrameEnds) {
    Player player;
    GameObject* object = GameObject::Create("doomed");
    auto* probe = object->AddComponent<Probe>();
    GameObject* child = GameObject::Create("child", object->GetTransform());
    Ref<GameObject> objectRef(object);
    Ref<Probe> probeRef(probe);
    Ref<GameObject> childRef(child);
    // Handles to a component, a child and the child's transform are taken as well, to show that
    // destroying the root clears everything below it.
    Ref<Transform> childTransform(child->GetTransform());

    Object::Destroy(object);
    // Destroy has only marked the object: the handle still resolves to the same pointer until the
    // Step completes the frame.
    EXPECT_TRUE(objectRef);
    EXPECT_TRUE(object->IsPendingDestroy());
    EXPECT_EQ(objectRef.Get(), object);

    player.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_TRUE(objectRef == nullptr);
    // A new object never revives an old handle, even if it reuses the memory or the slot.
    GameObject* next = GameObject::Create("next");
    EXPECT_FALSE(objectRef);
    EXPECT_TRUE(Ref<GameObject>(next));
}

TEST(Lifecycle, DestroyWithDelayWaitsScaledSeconds) {
    Player player;
    Ref<GameObject> object(GameObject::Create("later"));
    Object::Destroy(object.Get(), 1.0f);
    // The two runs straddle the delay of one second: 0.9 s leaves the object alive, and 0.9 + 0.2
    // = 1.1 s is past it.
    player.RunFor(0.9);
    EXPECT_TRUE(object);
    player.RunFor(0.2);
    EXPECT_FALSE(object);
}

TEST(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    Journal journal;
    Player player;
    GameObject* object = GameObject::Create("o");
    auto* probe = object->AddComponent<Probe>(&journal, "p");
    Ref<Probe> handle(probe);
    Object::Destroy(probe);
    player.Step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
    // The one component left is the Transform, which the next part tries to destroy.
    EXPECT_EQ(object->Components().size(), 1u);

    // The capture has to exist before the call, because the refusal shows up as a log message and
    // an unchanged object.
    ScopedLogCapture logs;
    Object::DestroyImmediate(object->GetTransform());
    EXPECT_TRUE(logs.Sink().Contains("Can't destroy the Transform of 'o'. Destroy the game object instead."));
    EXPECT_NE(object->GetTransform(), nullptr);
}

TEST(Lifecycle, DelayedCallsRunAfterScaledSecondsAndStopWithTheComponent) {
    Player player;
    auto* probe = GameObject::Create("o")->AddComponent<Probe>();
    int calls = 0;
    probe->Invoke([&] { ++calls; }, 0.5f);
    // Adds 100 rather than 1, so a cancelled call that ran anyway would be plain in the count: 101
    // instead of 1.
    const int cancelled = probe->Invoke([&] { calls += 100; }, 0.5f);
    probe->CancelInvoke(cancelled);
    EXPECT_TRUE(probe->IsInvoking());
    // 0.45 s is short of the 0.5 s delay; the further 0.1 s brings the total to 0.55 s and the
    // call runs once.
    player.RunFor(0.45);
    EXPECT_EQ(calls, 0);
    player.RunFor(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(probe->IsInvoking());

    probe->Invoke([&] { ++calls; }, 0.5f);
    // At scale zero two seconds of frames add no scaled time, so the new call stays pending.
    Time::SetTimeScale(0.0f);
    player.RunFor(2.0);
    EXPECT_EQ(calls, 1) << "delayed calls follow scaled time";
    // Time must flow again here, otherwise the last check would pass merely because the call never
    // came due. The final second is longer than the 0.5 s delay, so only the destruction keeps the
    // count at 1.
    Time::SetTimeScale(1.0f);
    Object::DestroyImmediate(probe->GetGameObject());
    player.RunFor(1.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
