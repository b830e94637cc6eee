// Multicast events: order, and changes to the listener list during a raise.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// Pins down what a raise does when listeners are added, removed, cleared or destroyed, also from
// inside a running raise. The listeners write to vectors or counters captured by reference, and
// each test compares the order or number of calls afterwards. A raise follows the live list for
// removals, so a listener removed before its turn is not called, while one added during a raise
// waits for the next. A listener is taken off by the token from Add, or goes with the object it
// was bound to.
TEST(Event, ListenersRunInSubscriptionOrderAndRemoveByToken) {
    Event<int> changed;
    std::vector<std::string> calls;
    changed.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const EventToken b = changed.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    changed.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
    changed.Invoke(1);
    EXPECT_TRUE(changed.Remove(b));
    // A token works once; removing it again reports false and changes nothing.
    EXPECT_FALSE(changed.Remove(b));
    changed(2);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
    changed.Clear();
    EXPECT_TRUE(changed.Empty());
}

TEST(Event, RemovingDuringARaiseSkipsListenersNotYetReached) {
    Event<> raised;
    std::vector<std::string> calls;
    // Declared before the listeners because the first lambda captures both by reference; `second`
    // gets its token only after that lambda was added.
    EventToken second = 0, first = 0;
    first = raised.Add([&] {
        calls.push_back("first");
        raised.Remove(first);   // itself: it finishes this call
        raised.Remove(second);  // not reached yet: not called
    });
    second = raised.Add([&] { calls.push_back("second"); });
    raised.Add([&] { calls.push_back("third"); });
    raised.Invoke();
    raised.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "third", "third"));
    EXPECT_EQ(raised.Count(), 1u);
}

TEST(Event, AddingDuringARaiseTakesEffectFromTheNextRaiseAndClearStopsTheRest) {
    Event<> raised;
    std::vector<std::string> calls;
    raised.Add([&] {
        calls.push_back("a");
        // The size check adds the listener on the first call only; otherwise every raise would add
        // another.
        if (calls.size() == 1) raised.Add([&] { calls.push_back("added"); });
    });
    raised.Invoke();
    raised.Invoke();
    EXPECT_THAT(calls, ElementsAre("a", "a", "added"));

    Event<> clearing;
    int later = 0;
    clearing.Add([&] { clearing.Clear(); });
    clearing.Add([&] { ++later; });
    clearing.Invoke();
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(clearing.Empty());
}

TEST(Event, NestedRaiseSeesCurrentListeners) {
    Event<int> raised;
    std::vector<int> calls;
    // The nested raise runs both listeners to the end (1, 11) before the outer one reaches its
    // second listener (10).
    raised.Add([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) raised.Invoke(1);
    });
    raised.Add([&](int depth) { calls.push_back(10 + depth); });
    raised.Invoke(0);
    EXPECT_THAT(calls, ElementsAre(0, 1, 11, 10));
}

TEST(Event, ListenerBoundToAnObjectIsDroppedOnceTheObjectIsDestroyed) {
    Player player;
    Event<> raised;
    int calls = 0;
    GameObject* owner = GameObject::Create("owner");
    raised.Add(owner, [&] { ++calls; });
    raised.Invoke();
    Object::DestroyImmediate(owner);
    raised.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(raised.Empty());
}

// A raise calls the stored listeners as they are: none is copied, however often the event is
// raised, also while listeners are added during a raise (the list grows, the entries stay put).
TEST(Event, RaisingCopiesNoListener) {
    // Only the copy constructor counts, so moving a listener into the event goes unnoticed.
    struct Counted {
        int* copies;
        int* calls;
        Counted(int* c, int* k) : copies(c), calls(k) {}
        Counted(const Counted& other) : copies(other.copies), calls(other.calls) { ++*copies; }
        Counted(Counted&& other) noexcept = default;
        void operator()(int) const { ++*calls; }
    };
    Event<int> raised;
    int copies = 0, calls = 0;
    raised.Add(Counted(&copies, &calls));
    raised.Add([&](int round) {
        if (round == 0) {
            // Enough additions to make the list grow while it is being raised.
            for (int i = 0; i < 64; ++i) raised.Add([](int) {});
        }
    });
    raised.Add(Counted(&copies, &calls));
    // Taken after the adding, which may copy; the raises must not add to it. Two counted listeners
    // over 100 rounds make 200 calls.
    const int afterAdding = copies;
    for (int round = 0; round < 100; ++round) raised.Invoke(round);
    EXPECT_EQ(copies, afterAdding);
    EXPECT_EQ(calls, 200);
}

TEST(Event, CopyingAnEventCopiesNoListeners) {
    Event<> original;
    int calls = 0;
    original.Add([&] { ++calls; });
    Event<> copy = original;
    copy.Invoke();
    EXPECT_EQ(calls, 0);
    original.Invoke();
    EXPECT_EQ(calls, 1);
}

}  // namespace
