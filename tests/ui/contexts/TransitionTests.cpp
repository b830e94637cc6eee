// Transitions behind the loading curtains: the order of events and flags, the hold condition, manual
// mode, a transition cutting into another, and the curtain's stage choices.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/FrameCap.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "src/ui/contexts/SceneLoader.h"
#include "tests/ui/contexts/CurtainRig.h"

using CurtainRig::kFrame;
using CurtainRig::kIntro;
using CurtainRig::kOut;
using Stage = TransitionCurtain::Stage;
using TransitionTest = CurtainRig::Rig;

// The start-up path: the context is set at once, the event waits for the covered screen and the
// covered work, the hold keeps the curtain up until it is replaced, and the curtain lifts after half a
// second and its out feedback.
TEST_F(TransitionTest, StartUpCurtainHoldsUntilItsConditionIsReplaced) {
    TransitionCurtain* loading = CurtainOf(TransitionStyle::Loading);
    controller->GameContextTransition(GameContext::intro, TransitionStyle::Loading,
                                      [this] { events.push_back("work " + GameContextName(controller->CurrentGameContext())); },
                                      [] { return false; });
    EXPECT_EQ(GameContext::intro, controller->CurrentGameContext()) << "set before the curtain covers";
    EXPECT_TRUE(controller->CurtainInProgress());
    EXPECT_TRUE(BlockerShown());
    EXPECT_EQ(loading, controller->CurrentTransition());
    EXPECT_TRUE(loading->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Stage::ComingIn, loading->CurrentStage());
    EXPECT_TRUE(events.empty()) << "nobody hears of the new context before the screen is covered";
    EXPECT_TRUE(logs.Sink().Contains("##### GameContext Transition intro Loading"));
    EXPECT_TRUE(logs.Sink().Contains("##### Simple Transition  Loading"));
    EXPECT_TRUE(logs.Sink().Contains("#####  Transition Perform "));

    ASSERT_TRUE(Until([&] { return !events.empty(); }));
    EXPECT_NEAR(kIntro, Engine::Time::UnscaledTime(), 2 * kFrame);
    EXPECT_TRUE(loading->IsIdle());
    EXPECT_TRUE(controller->CurtainFull());
    EXPECT_EQ((std::vector<std::string>{"covered", "work intro", "change intro"}), events);

    // Held for as long as the condition says no.
    Step(300);
    EXPECT_TRUE(loading->IsIdle());
    EXPECT_TRUE(controller->CurtainInProgress());
    EXPECT_EQ(3u, events.size());

    controller->OverrideWaitExpression([] { return true; });
    const double released = Engine::Time::UnscaledTime();
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_NEAR(released + 0.5 + kOut, Engine::Time::UnscaledTime(), 3 * kFrame);
    EXPECT_TRUE(loading->CompletelyGone());
    EXPECT_FALSE(loading->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(BlockerShown());
    EXPECT_TRUE(logs.Sink().Contains("[Battle] #####  Transition Perform 3 - !manual mode"));
    EXPECT_EQ(1, curtains[TransitionStyle::Loading].introPlays);
    EXPECT_EQ(1, curtains[TransitionStyle::Loading].outPlays);
}

TEST_F(TransitionTest, WithoutCallablesItCoversRaisesAndLiftsAtOnce) {
    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading);
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_EQ((std::vector<std::string>{"covered", "change board"}), events);
    EXPECT_NEAR(kIntro + 0.5 + kOut, Engine::Time::UnscaledTime(), 4 * kFrame);
}

TEST_F(TransitionTest, OverrideGameContextRaisesAtOnceEvenForTheSameContext) {
    controller->OverrideGameContext(GameContext::raid);
    controller->OverrideGameContext(GameContext::raid);
    EXPECT_EQ((std::vector<std::string>{"change raid", "change raid"}), events);
    EXPECT_EQ(GameContext::raid, controller->CurrentGameContext());
    EXPECT_FALSE(controller->CurtainInProgress());
    EXPECT_EQ(PhaseTransition::defaultPhase, controller->CurrentPhase());
}

// Manual mode: the sequence ends one frame after the hold, the curtain still lifting, handed to
// LastTransition; the flag is one-shot and the next normal transition clears LastTransition.
TEST_F(TransitionTest, ManualModeHandsTheLiftingCurtainOver) {
    controller->SetNoTransition(true);
    EXPECT_TRUE(logs.Sink().Contains("[BATTLE] set no transition false"));
    controller->SetManualMode(true);
    TransitionCurtain* raid = CurtainOf(TransitionStyle::raid);
    controller->GameContextTransition(GameContext::raid, TransitionStyle::raid, {}, {}, PhaseTransition::raidStart);
    // Covered, and no hold: the manual path begins in the covered frame.
    ASSERT_TRUE(Until([&] { return logs.Sink().Contains("[Battle] #####  Transition Perform 3- manual mode"); }));
    EXPECT_TRUE(raid->IsIdle());
    EXPECT_TRUE(logs.Sink().Contains("[Battle]  noTransition true"));
    EXPECT_TRUE(controller->CurtainInProgress()) << "one frame still to go";
    Step();
    EXPECT_FALSE(controller->CurtainInProgress());
    EXPECT_FALSE(BlockerShown());
    EXPECT_EQ(raid, controller->LastTransition());
    EXPECT_FALSE(raid->CompletelyGone()) << "the curtain lifts after the sequence has ended";
    EXPECT_TRUE(logs.Sink().Contains("[Battle]  noTransition false"));
    ASSERT_TRUE(Until([&] { return raid->CompletelyGone(); }));

    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading);
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_EQ(nullptr, controller->LastTransition());
    EXPECT_TRUE(CurtainOf(TransitionStyle::Loading)->CompletelyGone()) << "the normal path waits for the curtain";
}

// A second transition cancels the first where it stands: its covered work never runs, and the event is
// raised once, for the second.
TEST_F(TransitionTest, ASecondTransitionCancelsTheFirst) {
    bool firstWork = false;
    controller->GameContextTransition(GameContext::battle, TransitionStyle::Battle, [&] { firstWork = true; });
    Step(3);
    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading);
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_FALSE(firstWork);
    EXPECT_EQ((std::vector<std::string>{"covered", "change board"}), events);
    // The battle curtain of the cancelled sequence lifted too: nothing is left over the screen.
    EXPECT_TRUE(CurtainOf(TransitionStyle::Battle)->CompletelyGone());
    EXPECT_FALSE(CurtainOf(TransitionStyle::Battle)->GetGameObject()->ActiveSelf());
}

// A held transition superseded by one of another style: the first curtain stays over the screen until
// the new one covers it, then lifts; once the new one lifts, no curtain is left.
TEST_F(TransitionTest, ASupersedingTransitionOfAnotherStyleLiftsTheHeldCurtain) {
    TransitionCurtain* loading = CurtainOf(TransitionStyle::Loading);
    TransitionCurtain* battle = CurtainOf(TransitionStyle::Battle);
    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading, {}, [] { return false; });
    ASSERT_TRUE(Until([&] { return loading->IsIdle(); }));
    Step(30);
    controller->GameContextTransition(GameContext::battle, TransitionStyle::Battle, {}, [] { return false; });
    ASSERT_TRUE(Until([&] { return battle->IsIdle(); }));
    EXPECT_TRUE(loading->IsIdle()) << "still covering while the battle curtain came in";
    ASSERT_TRUE(Until([&] { return loading->CompletelyGone(); }));
    EXPECT_FALSE(loading->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(battle->IsIdle()) << "held by its own condition";
    EXPECT_TRUE(controller->CurtainInProgress());
    controller->OverrideWaitExpression([] { return true; });
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_TRUE(battle->CompletelyGone());
    EXPECT_TRUE(loading->CompletelyGone());
    EXPECT_EQ(1, curtains[TransitionStyle::Loading].outPlays);
    EXPECT_EQ(1, curtains[TransitionStyle::Battle].outPlays);

    // Back to the first style while the other is held: the same, the other way round.
    controller->GameContextTransition(GameContext::battle, TransitionStyle::Battle, {}, [] { return false; });
    ASSERT_TRUE(Until([&] { return battle->IsIdle(); }));
    controller->GameContextTransition(GameContext::board, TransitionStyle::Loading);
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress() && battle->CompletelyGone(); }));
    EXPECT_TRUE(loading->CompletelyGone());
}

// A transition started from another's covered work (a board reload from a battle's end, say) runs on
// its own; the first one stops before it could close the new curtain.
TEST_F(TransitionTest, ATransitionStartedFromCoveredWorkIsNotClosedByTheOldOne) {
    controller->GameContextTransition(GameContext::battle, TransitionStyle::Battle, [this] {
        controller->GameContextTransition(GameContext::board, TransitionStyle::Loading, {}, [] { return false; });
    });
    TransitionCurtain* loading = CurtainOf(TransitionStyle::Loading);
    ASSERT_TRUE(Until([&] { return loading->IsIdle(); }));
    Step(120);
    EXPECT_TRUE(loading->IsIdle()) << "held by its own condition";
    EXPECT_TRUE(controller->CurtainInProgress());
    EXPECT_EQ((std::vector<std::string>{"covered", "change board", "covered", "change board"}), events)
        << "the first covered work still ends by raising the context of that moment";
}

// What a curtain opened again does, by the stage it is in: still up, it covers at once with no new
// intro; going out or gone, it comes in anew. Either way it lifts once, for the last transition.
TEST_F(TransitionTest, CurtainStageChoices) {
    struct Case {
        const char* name;
        Stage stageAtSecondOpen;
        bool coversAtOnce;
        int introPlays;
    };
    const Case cases[] = {
        {"coming in", Stage::ComingIn, true, 1},
        {"covering", Stage::Covering, true, 1},
        {"holding its half second", Stage::Holding, true, 1},
        {"going out", Stage::GoingOut, false, 2},
        {"gone", Stage::Gone, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.reset();
        curtains.clear();
        events.clear();
        player = std::make_unique<Engine::Player>();
        BuildController(true);
        TransitionCurtain* loading = CurtainOf(TransitionStyle::Loading);

        bool release = false;
        controller->GameContextTransition(GameContext::board, TransitionStyle::Loading, {}, [&] { return release; });
        if (c.stageAtSecondOpen != Stage::ComingIn) {
            ASSERT_TRUE(Until([&] { return loading->IsIdle(); }));
            if (c.stageAtSecondOpen != Stage::Covering) {
                release = true;
                ASSERT_TRUE(Until([&] { return loading->CurrentStage() == c.stageAtSecondOpen; }));
            }
        } else {
            Step(2);
        }
        ASSERT_EQ(c.stageAtSecondOpen, loading->CurrentStage());

        bool hold = true;
        controller->GameContextTransition(GameContext::guardians, TransitionStyle::Loading, {}, [&] { return !hold; });
        EXPECT_EQ(c.coversAtOnce, loading->IsIdle());
        ASSERT_TRUE(Until([&] { return loading->IsIdle(); }));
        Step(90);
        EXPECT_TRUE(loading->IsIdle()) << "it never lifts under the new transition";
        EXPECT_TRUE(loading->GetGameObject()->ActiveSelf());
        EXPECT_EQ(c.introPlays, curtains[TransitionStyle::Loading].introPlays);

        hold = false;
        ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
        EXPECT_TRUE(loading->CompletelyGone());
        EXPECT_FALSE(loading->GetGameObject()->ActiveSelf());
    }
}

// Pictures: raid by phase, battle and others at random from their lists, none for the intro or the
// boss fight; a missing curtain falls back to the Loading one, a missing picture leaves it as it was.
TEST_F(TransitionTest, CurtainPicturesAndFallBacks) {
    auto picture = [&](TransitionStyle style) { return CurtainOf(style)->m_background->GetSprite(); };
    auto run = [&](GameContext context, TransitionStyle style, PhaseTransition phase = PhaseTransition::defaultPhase) {
        controller->GameContextTransition(context, style, {}, {}, phase);
        ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    };

    run(GameContext::raid, TransitionStyle::raid, PhaseTransition::raidSuccess);
    EXPECT_EQ(raidSprites[PhaseTransition::raidSuccess], picture(TransitionStyle::raid));
    run(GameContext::battle, TransitionStyle::Battle);
    EXPECT_EQ(battleSprite, picture(TransitionStyle::Battle));
    EXPECT_TRUE(logs.Sink().Contains("Total Battle Sprites 1"));
    run(GameContext::board, TransitionStyle::Loading);
    EXPECT_TRUE(std::find(mainSprites.begin(), mainSprites.end(), picture(TransitionStyle::Loading)) != mainSprites.end());
    EXPECT_TRUE(logs.Sink().Contains("Total Main Sprites 3"));

    const auto before = picture(TransitionStyle::BossFight);
    run(GameContext::battle, TransitionStyle::BossFight);
    EXPECT_EQ(before, picture(TransitionStyle::BossFight));
    CurtainOf(TransitionStyle::Loading)->m_background->SetSprite(nullptr);
    run(GameContext::intro, TransitionStyle::Loading);
    EXPECT_EQ(nullptr, picture(TransitionStyle::Loading)) << "the intro keeps its picture";

    // A phase without a raid picture, and an empty list: logged, the picture stays.
    logs.Sink().Clear();
    run(GameContext::raid, TransitionStyle::raid, PhaseTransition::raidRetreat);
    EXPECT_EQ(raidSprites[PhaseTransition::raidSuccess], picture(TransitionStyle::raid));
    EXPECT_EQ(1u, logs.Sink().Count(Engine::LogLevel::Error));
    controller->m_BattleSprites.clear();
    run(GameContext::battle, TransitionStyle::Battle);
    EXPECT_EQ(battleSprite, picture(TransitionStyle::Battle));
    EXPECT_EQ(2u, logs.Sink().Count(Engine::LogLevel::Error));

    // No Casino curtain authored: the Loading curtain covers instead.
    player.reset();
    curtains.clear();
    events.clear();
    player = std::make_unique<Engine::Player>();
    BuildController(false);
    logs.Sink().Clear();
    controller->GameContextTransition(GameContext::casino, TransitionStyle::Casino);
    EXPECT_EQ(CurtainOf(TransitionStyle::Loading), controller->CurrentTransition());
    EXPECT_TRUE(logs.Sink().Contains("TransitionController: no curtain is authored for the style Casino; the Loading curtain is used"));
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    EXPECT_EQ((std::vector<std::string>{"covered", "change casino"}), events);
}

TEST_F(TransitionTest, CloseTransitionLetsAHeldCurtainLiftWithoutItsSequence) {
    controller->SetManualMode(true);
    controller->GameContextTransition(GameContext::raid, TransitionStyle::raid);
    TransitionCurtain* raid = CurtainOf(TransitionStyle::raid);
    ASSERT_TRUE(Until([&] { return !controller->CurtainInProgress(); }));
    ASSERT_TRUE(Until([&] { return raid->CompletelyGone(); }));

    // Opened by hand and closed by CloseTransition.
    raid->Open();
    ASSERT_TRUE(Until([&] { return raid->IsIdle(); }));
    controller->CloseTransition();
    ASSERT_TRUE(Until([&] { return raid->CompletelyGone(); }));
}

// The scene loader loads its scene alone (the curtains, kept across loads, stay).
TEST_F(TransitionTest, SceneLoaderLoadsItsSceneSingly) {
    Engine::SceneManager::RegisterBuilder("Gameplay", [](Engine::Scene&) { Engine::GameObject::Create("Board"); });
    auto* stale = Engine::GameObject::Create("IntroOnly");
    auto* loader = Engine::GameObject::Create("Loader")->AddComponent<SceneLoader>();
    loader->m_SceneName = "Gameplay";
    Engine::Ref<Engine::GameObject> staleRef = stale;
    Engine::Ref<TransitionController> kept = controller;
    loader->LoadScene();
    Step();
    EXPECT_NE(nullptr, Engine::GameObject::Find("Board"));
    EXPECT_FALSE(staleRef) << "a single load replaces the scene";
    EXPECT_TRUE(kept) << "the transition controller is kept across loads";
    EXPECT_NE(nullptr, Engine::SceneManager::GetSceneByName("Gameplay"));

    loader = Engine::GameObject::Create("Loader")->AddComponent<SceneLoader>();
    loader->m_SceneName = "Nowhere";
    logs.Sink().Clear();
    loader->LoadScene();
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Nowhere"));
}

// The frame loop keeps no frame rate while a curtain covers the screen (so what is built under it is
// built sooner), and keeps it again while the curtain comes in and goes out; a curtain opened again
// while it covers lifts the cap once, and the cap is back once it is gone.
TEST_F(TransitionTest, TheFrameCapIsLiftedOnlyWhileACurtainCovers) {
    TransitionCurtain* loading = CurtainOf(TransitionStyle::Loading);
    controller->GameContextTransition(GameContext::intro, TransitionStyle::Loading, [] {}, [] { return false; });
    EXPECT_FALSE(Engine::FrameCap::Lifted()) << "coming in";
    ASSERT_TRUE(Until([&] { return loading->IsIdle(); }));
    EXPECT_TRUE(Engine::FrameCap::Lifted()) << "covering";
    loading->Open();
    Step();
    EXPECT_EQ(Stage::Covering, loading->CurrentStage());
    controller->OverrideWaitExpression([] { return true; });
    loading->Close();
    ASSERT_TRUE(Until([&] { return loading->CurrentStage() == Stage::Holding; }));
    EXPECT_TRUE(Engine::FrameCap::Lifted()) << "the half second before it lifts";
    ASSERT_TRUE(Until([&] { return loading->CurrentStage() == Stage::GoingOut; }));
    EXPECT_FALSE(Engine::FrameCap::Lifted()) << "going out";
    ASSERT_TRUE(Until([&] { return loading->CompletelyGone(); }));
    EXPECT_FALSE(Engine::FrameCap::Lifted());
    // Lifted and then gone with its object: the cap comes back.
    loading->Open();
    ASSERT_TRUE(Until([&] { return loading->IsIdle(); }));
    EXPECT_TRUE(Engine::FrameCap::Lifted());
    loading->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Engine::FrameCap::Lifted());
}
