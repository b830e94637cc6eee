// The capos' energy timers on the manual clock and the process-wide promise registry: one timer per
// capo below its cap, one point per due timer, the next timer a second later from the local time
// (recovery time plus 5 seconds), none at the cap, unreadable times skipped, all cancelled at quit.

#include <gtest/gtest.h>

#include "src/battle/capos/EnergyController.h"
#include "src/core/model/DateText.h"
#include "tests/battle/capos/CapoFixture.h"

using namespace DV::Capos;

namespace {

// Adds the energy controller to the capo world. Controller and promise registry outlive a single
// test, so both are emptied after each one.
class EnergyTest : public CapoTest::World {
protected:
    EnergyController* energy = nullptr;
    // The base goes first so that configuration and game state are in place when the controller is
    // fetched.
    void SetUp() override {
        World::SetUp();
        energy = EnergyController::Instance();
    }
    // Timers are cancelled while the world still exists. Shutdown then clears the registry, which
    // can also hold promises the controller did not start.
    void TearDown() override {
        energy->CancelAll();
        Promise::Shutdown();
        World::TearDown();
    }
    // The time is fixed when this is called: In(30 s) means 30 seconds after the clock's present
    // time, in the text form the state uses.
    static std::string In(std::chrono::seconds seconds) { return DV::Model::FormatRoundTrip(Engine::Clock::UtcNow() + seconds); }
    // Asks the controller, not the registry, so a key held there by another kind of promise does
    // not count.
    bool Has(const char* id) const { return energy->GetPromise(id) != nullptr; }
};

TEST_F(EnergyTest, ACapoOneBelowItsCapRefillsOnceAndGetsNoFurtherTimer) {
    auto* full = Own("c1", 1, 4);  // at its cap (4): no timer
    auto* below = Own("c2", 1, 3, 0, In(std::chrono::seconds(30)));
    energy->StartTimers();
    EXPECT_FALSE(Has("c1"));
    ASSERT_TRUE(Has("c2"));
    // The fixture's 20 minutes times 60.
    EXPECT_DOUBLE_EQ(1200.0, energy->RecoveryTimeInSeconds);

    // One second short of the 30 second timer, so the point must not have arrived yet.
    player.RunFor(29.0);
    EXPECT_EQ(3, below->Energy);
    ASSERT_TRUE(RunUntil([&] { return below->Energy == 4; }, "the refill", 3.0));
    // The fallback "x" makes an unset value fail: the field must be present and empty.
    EXPECT_EQ("", below->NextEnergyAtStr.value_or("x"));
    // A follow-up timer would appear after one second, so two seconds are enough to show that none
    // does.
    player.RunFor(2.0);
    EXPECT_FALSE(Has("c2"));
    EXPECT_TRUE(energy->promises.empty());
    EXPECT_EQ(4, full->Energy);
}

TEST_F(EnergyTest, SeveralPointsBelowRefillOnePerTimerEachRecoveryPlusFiveSecondsAfterThePrevious) {
    auto* capo = Own("c3", 3, 2, 0, In(std::chrono::seconds(10)));  // cap 5 at level 3
    auto* other = Own("c1", 1, 1, 0, In(std::chrono::seconds(100)));
    energy->StartTimers();
    ASSERT_TRUE(RunUntil([&] { return capo->Energy == 3; }, "first point", 12.0));
    const auto firedAt = Engine::Clock::UtcNow();
    const auto next = DV::Model::ParseDateText(capo->NextEnergyAtStr.value_or(""));
    ASSERT_TRUE(next.has_value());
    // The written time should lie 1200 + 5 seconds after the refill. The tolerance covers the
    // frame in which the wait ended.
    const double wait = DV::Model::SecondsBetween(DV::Model::DateFromUtc(firedAt), DV::Model::ToUtc(*next, DV::Model::ZonelessDate::Utc, Engine::Clock::LocalZone()));
    EXPECT_NEAR(1205.0, wait, 0.5);
    // Passes the one second delay before the next timer is made.
    player.RunFor(1.5);
    ASSERT_TRUE(Has("c3"));  // the next timer, from the local time
    EXPECT_EQ(1, other->Energy);  // the other capo's timer runs on its own
    ASSERT_TRUE(RunUntil([&] { return other->Energy == 2; }, "the other capo's point", 100.0));
    const double elapsed = std::chrono::duration<double>(Engine::Clock::UtcNow() - firedAt).count();
    // Runs up to 1200 seconds after the first refill, whatever the waits above used. The next
    // point is due about 5 seconds later, inside the 10 second limit below.
    player.RunFor(1200.0 - elapsed);
    EXPECT_EQ(3, capo->Energy);
    ASSERT_TRUE(RunUntil([&] { return capo->Energy == 4; }, "second point", 10.0));
}

TEST_F(EnergyTest, AnUnreadableTimeGivesThatCapoNoTimerAndTheOthersTheirs) {
    Own("c1", 1, 2, 0, "not a date");
    Own("c2", 1, 2, 0, In(std::chrono::seconds(50)));
    energy->StartTimers();
    EXPECT_FALSE(Has("c1"));
    EXPECT_TRUE(Has("c2"));
}

TEST_F(EnergyTest, AKeyHeldByAnotherKindOfTimerIsLeftToIt) {
    // Occupies the key c2 in the shared registry before the energy timers start, with a promise of
    // the bundle kind.
    auto bundle = std::make_shared<Promise>(Promise::PromiseType::bundle, "c2", In(std::chrono::seconds(500)), nullptr);
    Promise::RunPromise("c2", bundle);
    Own("c2", 1, 2, 0, In(std::chrono::seconds(50)));
    energy->StartTimers();
    EXPECT_FALSE(Has("c2"));
    bundle->CancelPromise();
}

TEST_F(EnergyTest, AnEnergyChangeStartsTheTimerOfANewNextTimeWithoutReplacingRunningOnes) {
    auto* capo = Own("c1", 1, 4);
    auto* running = Own("c2", 1, 2, 0, In(std::chrono::seconds(300)));
    energy->StartTimers();
    EXPECT_FALSE(Has("c1"));
    auto first = energy->GetPromise("c2");
    capo->Energy = 3;
    capo->NextEnergyAtStr = In(std::chrono::seconds(20));
    // If the timer were replaced, it would fire within the 10 seconds run below and raise the
    // energy to 3. It keeps its 300 seconds, so the energy stays at 2.
    running->NextEnergyAtStr = In(std::chrono::seconds(5));  // the server moved it: the timer stays
    DV::ServerMediation::GameStateService::Instance()->Container()->OnEnergyChanged();
    EXPECT_TRUE(Has("c1"));
    EXPECT_EQ(first, energy->GetPromise("c2"));
    player.RunFor(10.0);
    EXPECT_EQ(2, running->Energy);
}

TEST_F(EnergyTest, QuitCancelsEveryTimerAndNoneFiresAfterwards) {
    auto* a = Own("c1", 1, 2, 0, In(std::chrono::seconds(5)));
    auto* b = Own("c2", 1, 2, 0, In(std::chrono::seconds(6)));
    energy->StartTimers();
    ASSERT_EQ(2u, energy->promises.size());
    energy->CancelAll();
    EXPECT_TRUE(energy->promises.empty());
    EXPECT_TRUE(Promise::RegisteredKeys(Promise::PromiseType::energy).empty());
    // Well past both due times of 5 and 6 seconds, so a timer that survived the cancel would show
    // in the energy.
    player.RunFor(20.0);
    EXPECT_EQ(2, a->Energy);
    EXPECT_EQ(2, b->Energy);
}

}  // namespace
