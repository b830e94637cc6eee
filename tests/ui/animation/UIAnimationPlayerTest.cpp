// The player's timing on the manual clock: progress measures, speeds, time scales, completion one
// frame late, cut-off plays, loops, ping-pong and play-on-enable.

#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "tests/ui/animation/PlayerFixture.h"

using namespace Engine;

namespace {

struct TimingFixture : PlayerFixture {
    UIAnimationScale* scale = nullptr;
    int lifetimeEnds = 0;
    int completions = 0;

    void Build() {
        scale = AddTrack<UIAnimationScale>("Scale", [](UIAnimationScale& s) {
            s.scaleOverLifetime = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        });
        anim->OnLifetimeEnd.Add([this] { ++lifetimeEnds; });
        panel->SetActive(true);
    }
    float Scale() const { return scale->GetTransform()->GetLocalScale().x; }
};

}  // namespace

// Every case plays once from a rested player and then runs a number of 1/16 s frames.
TEST_F(TimingFixture, PlayTimingTable) {
    struct Case {
        const char* name;
        bool backwards;
        float speed;
        float timeScale;
        int frames;
        float progress01, progress, scale;
        bool playing;
        int lifetimeEnds, completions;
    };
    const Case cases[] = {
        {"forward half", false, 1, 1, 8, 0.5f, 0.5f, 0.5f, true, 0, 0},
        {"forward at the lifetime", false, 1, 1, 16, 1, 1, 1, true, 0, 0},
        {"forward past the lifetime", false, 1, 1, 17, 1, 17.0f / 16, 1, true, 1, 0},
        {"forward done a frame later", false, 1, 1, 18, 1, 17.0f / 16, 1, false, 1, 1},
        {"forward long after", false, 1, 1, 40, 1, 17.0f / 16, 1, false, 1, 1},
        {"backward quarter", true, 1, 1, 4, 0.75f, 0.25f, 0.75f, true, 0, 0},
        {"backward done", true, 1, 1, 18, 0, 17.0f / 16, 0, false, 1, 0},
        {"speed 2 half", false, 2, 1, 8, 0.5f, 1, 1, true, 0, 0},
        {"speed 2 at the lifetime", false, 2, 1, 16, 1, 2, 1, true, 0, 0},
        {"speed 2 done", false, 2, 1, 18, 1, 34.0f / 16, 1, false, 1, 1},
        {"backward speed 2 half", true, 2, 1, 8, 0.5f, 1, 0, true, 0, 0},
        {"time scale 0", false, 1, 0, 16, 0, 0, 0, true, 0, 0},
        {"time scale 2 quarter of the frames", false, 1, 2, 4, 0.5f, 0.5f, 0.5f, true, 0, 0},
        {"time scale 2 done", false, 1, 2, 10, 1, 9.0f / 8, 1, false, 1, 1},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rest the player: a fresh play cuts off the last one, which never reaches its callback.
        anim->forwardSpeed = c.speed;
        anim->backwardSpeed = c.speed;
        lifetimeEnds = 0;
        completions = 0;
        Time::SetTimeScale(c.timeScale);
        if (c.backwards) anim->PlayBackwards();
        else anim->PlayForward([this] { ++completions; });
        EXPECT_TRUE(anim->isPlaying);
        Frames(c.frames);
        EXPECT_FLOAT_EQ(c.progress01, anim->GetProgress01());
        EXPECT_FLOAT_EQ(c.progress, anim->Progress());
        EXPECT_FLOAT_EQ(c.scale, Scale());
        EXPECT_EQ(c.playing, anim->isPlaying);
        EXPECT_EQ(c.lifetimeEnds, lifetimeEnds);
        EXPECT_EQ(c.completions, completions);
        Time::SetTimeScale(1.0f);
        Frames(20);  // let an unfinished case run out before the next one
    }
}

TEST_F(TimingFixture, BeforeAnyPlayProgressIsZeroAndTracksRestAtTheStart) {
    Build();
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01());
    EXPECT_FALSE(anim->isPlaying);
    EXPECT_FLOAT_EQ(0.0f, Scale());
    Frames(30);
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01());
}

TEST_F(TimingFixture, PlayerAuthoredBackwardsRestsInTheEndPose) {
    anim->playBackwards = true;
    Build();
    EXPECT_FLOAT_EQ(1.0f, Scale());
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01());
}

// A second play restarts from the beginning; the cut-off play never calls back and its lifetime
// end is never raised.
TEST_F(TimingFixture, ReplacingPlayCutsOffTheFirstAndItsCallback) {
    Build();
    std::vector<std::string> calls;
    anim->PlayForward([&] { calls.push_back("first"); });
    Frames(12);
    EXPECT_FLOAT_EQ(0.75f, anim->GetProgress01());
    anim->PlayForward([&] { calls.push_back("second"); });
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01());
    EXPECT_FLOAT_EQ(0.0f, Scale());
    Frames(8);
    EXPECT_FLOAT_EQ(0.5f, Scale());
    Frames(30);
    EXPECT_EQ(std::vector<std::string>{"second"}, calls);
    EXPECT_EQ(1, lifetimeEnds);
}

// A close cut off by an open: the pop-up's close callback must not run once it is open again.
TEST_F(TimingFixture, BackwardsPlayCutOffByForwardEndsOpen) {
    Build();
    anim->PlayForward();
    Frames(20);
    anim->PlayBackwards();
    Frames(8);
    EXPECT_FLOAT_EQ(0.5f, anim->GetProgress01());
    int opened = 0;
    anim->PlayForward([&] { ++opened; });
    Frames(20);
    EXPECT_EQ(1, opened);
    EXPECT_FLOAT_EQ(1.0f, anim->GetProgress01());
    EXPECT_FLOAT_EQ(1.0f, Scale());
}

// Looping: a new play each lifetime, the lifetime end raised once per lifetime; with ping-pong the
// direction alternates.
TEST_F(TimingFixture, LoopsRaiseTheLifetimeEndOncePerLifetime) {
    struct Case {
        const char* name;
        bool pingPong;
        std::vector<bool> directions;  // playBackwards after each lifetime
    };
    const Case cases[] = {
        {"loop", false, {false, false, false}},
        {"ping-pong", true, {true, false, true}},
    };
    Build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        anim->loopAfterLifetime = true;
        anim->pingPong = c.pingPong;
        std::vector<bool> seen;
        const auto token = anim->OnLifetimeEnd.Add([&] { seen.push_back(anim->playBackwards); });
        lifetimeEnds = 0;
        anim->PlayForward();
        // Each lifetime ends on the first frame after it: 17 frames, the next play starts there.
        std::vector<bool> directions;
        for (int lap = 0; lap < 3; ++lap) {
            Frames(17);
            directions.push_back(anim->playBackwards);
            EXPECT_TRUE(anim->isPlaying);
        }
        EXPECT_EQ(3, lifetimeEnds);
        EXPECT_EQ(c.directions, directions);
        anim->OnLifetimeEnd.Remove(token);
        anim->loopAfterLifetime = false;
        anim->PlayForward();
        Frames(20);
    }
}

TEST_F(TimingFixture, PlayOnEnablePlaysInTheAuthoredDirection) {
    anim->playOnEnable = true;
    anim->playBackwards = true;
    Build();  // activates the panel
    EXPECT_TRUE(anim->isPlaying);
    EXPECT_TRUE(anim->playBackwards);
    Frames(4);
    EXPECT_FLOAT_EQ(0.75f, anim->GetProgress01());
    Frames(20);
    EXPECT_FALSE(anim->isPlaying);
    // Enabled again: plays again.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_TRUE(anim->isPlaying);
}

TEST_F(TimingFixture, PlayActivatesTheObject) {
    Build();
    panel->SetActive(false);
    anim->PlayForward();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(anim->isPlaying);
}

// The lifetime end may start the next play itself (a chained animation): it stands, and the first
// play's completion does not run.
TEST_F(TimingFixture, LifetimeEndListenerMayStartAnotherPlay) {
    Build();
    int completions = 0;
    bool chained = false;
    anim->OnLifetimeEnd.Add([&] {
        if (!chained) {
            chained = true;
            anim->PlayBackwards();
        }
    });
    anim->PlayForward([&] { ++completions; });
    Frames(17);
    EXPECT_TRUE(anim->playBackwards);
    EXPECT_TRUE(anim->isPlaying);
    Frames(20);
    EXPECT_EQ(0, completions);
    EXPECT_FLOAT_EQ(0.0f, anim->GetProgress01());
}
