// Capo figures in the arena: what each battle event plays and reports, the stun count-down, the
// animation clock, spawning once fetched, the target query and the boost's look.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "src/battle/figures/Capo3dController.h"
#include "tests/battle/support/BattleFixtures.h"

namespace {

// Records each reported clip length.
class RecordingClock : public ICapoAnimationClock {
public:
    std::vector<float> reports;
    void ReportCapoAnimation(float seconds) override { reports.push_back(seconds); }
};

// The rig for one controller on a manual clock: frames and time advance when a test calls Step,
// StepFrames or RunFor, so waits can be checked to a fraction of a second. A figure appears once
// its id is in fetch.fetched and a frame has run. The clock and the fetcher are members because
// the figures and the controller are given their addresses and use them throughout a test.
class FigureTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    RecordingClock clock;
    BattleFixtures::FetchOnDemand fetch;
    Capo3dController* controller = nullptr;

    void SetUp() override {
        // The layer is defined before the controller is created; the spawn test expects figures to
        // land on number 10.
        Engine::Layers::Define(10, "DragCapo");
        Engine::GameObject* holder = Engine::GameObject::Create("Figures");
        controller = holder->AddComponent<Capo3dController>();
        controller->m_Prefabs = &fetch;
    }

    // A figure shown in the arena, as the controller spawns it.
    Capo3d* Spawn(const std::string& id, int x, int y, bool player = true, bool boss = false) {
        // Marking the id as fetched before the spawn lets a single step bring the figure up.
        fetch.fetched.insert(id);
        DV::Model::CombatBotInfo info;
        info.CapoId = id;
        info.Position = std::make_shared<DV::Model::CombatPosition>(x, y);
        info.IsBoss = boss;
        controller->SpawnCapo3d(info, {static_cast<float>(x), 0.0f, static_cast<float>(y)}, 90.0f, player);
        // The bool parameter hides the fixture's player, hence the explicit this.
        this->player.Step();
        Capo3d* figure = player ? controller->GetPlayerCapo3d(id) : controller->GetEnemyCapo3d(id);
        // From here on the figure reports to the recording clock, so the controller's
        // AnimationsDone does not wait for its clips unless a test points the clock back.
        if (figure) figure->clock = &clock;
        return figure;
    }
};

// Ties effect words and skill words to the clip lengths they report. The same word can differ
// between the two paths: heal reports 0.6 s when applied and 1.3 s when cast. The combined
// atkAndHpBuff reports two lengths, and their order matters to the comparison. Matching is
// case-sensitive, so Stun and Heal count as unknown words.
TEST_F(FigureTest, EachEffectPlaysItsClipAtOnceAndReportsItsLength) {
    struct Case { const char* type; std::vector<float> reports; };
    const Case cases[] = {
        {"stun", {1.2f}},   {"atkBuff", {0.7f}}, {"debuff", {0.9f}}, {"shield", {0.6f}},       {"damage", {0.5f}},
        {"heal", {0.6f}},   {"revive", {1.1f}},  {"hpBuff", {0.6f}}, {"atkAndHpBuff", {0.7f, 0.75f}},
        {"none", {}},       {"Stun", {}},        {"bogus", {}},
    };
    for (const auto& c : cases) {
        // Every effect gets a figure of its own, so the stun of the first case cannot carry over
        // into the later ones.
        Capo3d* figure = Spawn(std::string("c_") + c.type, 0, 0);
        ASSERT_TRUE(figure) << c.type;
        clock.reports.clear();
        figure->Play_EffectAppliedAndSFX(c.type, 2);
        EXPECT_EQ(c.reports, clock.reports) << c.type;
    }
    struct Skill { const char* type; std::vector<float> reports; };
    const Skill skills[] = {
        {"stun", {1.9f}},   {"atkBuff", {1.4f}}, {"debuff", {0.9f}}, {"shield", {1.7f}},   {"damage", {1.4f}},
        {"heal", {1.3f}},   {"revive", {1.8f}},  {"hpBuff", {1.3f}}, {"atkAndHpBuff", {1.4f, 1.3f}},
    };
    Capo3d* caster = Spawn("caster", 1, 0);
    for (const auto& s : skills) {
        clock.reports.clear();
        caster->Play_SkillActivate(s.type);
        EXPECT_EQ(s.reports, clock.reports) << s.type;
    }
    // The capture has to be in place before the calls whose messages it checks.
    Engine::ScopedLogCapture log;
    clock.reports.clear();
    caster->Play_SkillActivate("Heal");
    caster->Play_SkillActivate("none");
    EXPECT_TRUE(clock.reports.empty());
    EXPECT_TRUE(log.Sink().Contains("COMSTATS-> Trying to apply an unsupported skill effect type: Heal"));
    EXPECT_TRUE(log.Sink().Contains("COMSTATS-> Trying to apply an unsupported skill effect type: none"));
}

// Later effects count the stun down. Starting from 2, the heals leave the counter at 1, 0 and -1,
// and it is the third, which finds it already at 0, that frees the figure. A stun of 2 therefore
// outlasts two further effects.
TEST_F(FigureTest, AStunEndsOnTheEffectThatFindsTheCounterAtZero) {
    Capo3d* figure = Spawn("c1", 0, 0);
    figure->Play_EffectAppliedAndSFX("stun", 2);
    Engine::Animator* body = figure->animator.Get();
    EXPECT_TRUE(figure->isStunned);
    EXPECT_TRUE(body->GetBool("Stuned"));
    struct Step { int counter; bool stunned; };
    for (const Step expected : {Step{1, true}, Step{0, true}, Step{-1, false}}) {
        figure->Play_EffectAppliedAndSFX("heal", 0);
        EXPECT_EQ(expected.counter, figure->stunnedTurns);
        EXPECT_EQ(expected.stunned, figure->isStunned);
        EXPECT_EQ(expected.stunned, body->GetBool("Stuned"));
    }
    figure->Play_EffectAppliedAndSFX("heal", 0);  // no longer stunned: the counter stays
    EXPECT_EQ(-1, figure->stunnedTurns);
}

TEST_F(FigureTest, AStunnedFigureStopsItsAttackInsteadOfShooting) {
    Capo3d* shooter = Spawn("c1", 0, 0);
    shooter->PlayAnim_BasicAttack();
    EXPECT_TRUE(shooter->animator->GetBool("BasicAttack"));
    EXPECT_TRUE(shooter->particlesShootFlash->isPlaying());
    EXPECT_TRUE(shooter->particlesShootFlash->main.loop);
    player.RunFor(1.0);  // the clip's length: the attack stops by itself
    EXPECT_FALSE(shooter->animator->GetBool("BasicAttack"));
    // The attack ends the flash by clearing its loop flag, so the flag is checked here rather than
    // isPlaying.
    EXPECT_FALSE(shooter->particlesShootFlash->main.loop);

    Capo3d* stunned = Spawn("c2", 1, 0);
    stunned->PlayAnim_EffectStuned(1);
    stunned->PlayAnim_BasicAttack();
    EXPECT_FALSE(stunned->animator->GetBool("BasicAttack"));
    EXPECT_FALSE(stunned->particlesShootFlash->isPlaying());
}

TEST_F(FigureTest, TheClockWaitsForTheLatestEndAndNeverShortens) {
    controller->ReportCapoAnimation(1.5f);
    EXPECT_FALSE(controller->AnimationsDone());
    player.RunFor(0.5);
    controller->ReportCapoAnimation(0.2f);  // ends before the first: no change
    player.RunFor(0.9);
    EXPECT_FALSE(controller->AnimationsDone());
    player.RunFor(0.2);
    EXPECT_TRUE(controller->AnimationsDone());

    Capo3d* figure = Spawn("c1", 0, 0);
    // Spawn attached the recording clock; the controller takes its place so that the faint's own
    // report reaches AnimationsDone.
    figure->clock = controller;
    figure->PlayAnim_Faint();  // reports its 1.5 s clip
    EXPECT_FALSE(controller->AnimationsDone());
    player.RunFor(1.6);
    EXPECT_TRUE(controller->AnimationsDone());
}

// The defeat comes one second into the faint, before its 1.5 s clip is over, so the figure counts
// as alive at 0.9 s and as fallen at 1.1 s. The revive takes effect within the call, with no frame
// in between.
TEST_F(FigureTest, AFaintShowsTheDefeatAfterASecondAndARevivesBringsTheBodyBack) {
    Capo3d* figure = Spawn("c1", 0, 0);
    figure->PlayAnim_Faint();
    player.RunFor(0.9);
    EXPECT_TRUE(figure->IsCapoAlive());
    player.RunFor(0.2);
    EXPECT_FALSE(figure->IsCapoAlive());
    EXPECT_FALSE(figure->animator->GetGameObject()->ActiveSelf());
    figure->PlayAnim_EffectRevive();
    EXPECT_TRUE(figure->IsCapoAlive());
    EXPECT_TRUE(figure->animator->GetGameObject()->ActiveSelf());
    EXPECT_EQ("Revive", figure->animator->CurrentStateName());
}

TEST_F(FigureTest, AFigureShowsOnTheFrameAfterItsFetchOnTheDragLayerScaledForABoss) {
    DV::Model::CombatBotInfo info;
    info.CapoId = "late";
    info.Position = std::make_shared<DV::Model::CombatPosition>(1, 2);
    info.IsBoss = true;
    Engine::ScopedLogCapture log;
    controller->SpawnCapo3d(info, {3, 0, 4}, 90.0f, false);
    // Without the fetched id the spawn stays pending over these frames and logs no error: waiting
    // is a normal state.
    player.StepFrames(5);
    EXPECT_EQ(nullptr, controller->GetEnemyCapo3d("late"));
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));
    fetch.fetched.insert("late");
    player.Step();
    Capo3d* figure = controller->GetEnemyCapo3d("late");
    ASSERT_TRUE(figure);
    EXPECT_TRUE(figure->GetGameObject()->ActiveSelf());
    EXPECT_EQ(10, figure->GetGameObject()->GetLayer());
    EXPECT_EQ(10, figure->animator->GetGameObject()->GetLayer());
    EXPECT_EQ(glm::vec3(3, 0, 4), figure->GetTransform()->GetPosition());
    EXPECT_NEAR(90.0f, figure->GetTransform()->GetEulerAngles().y, 1e-3f);
    // The cell (1, 2) is kept apart from the world position (3, 0, 4); the caller passes both and
    // neither is worked out from the other.
    EXPECT_EQ(1, figure->combatPosition.x);
    EXPECT_EQ(2, figure->combatPosition.y);
    EXPECT_FALSE(figure->goCollider->IsEnabled());  // enemies are not dragged
    EXPECT_EQ(glm::vec3(1.25f), figure->internalScaler->GetLocalScale());
    EXPECT_EQ(glm::vec3(1.0f), Spawn("regular", 0, 0)->internalScaler->GetLocalScale());
    EXPECT_TRUE(controller->GetPlayerCapo3d("regular")->goCollider->IsEnabled());
    // Completing the formation turns the player's colliders off, which ends dragging for figures
    // already placed.
    controller->OnFormationCompleted();
    EXPECT_FALSE(controller->GetPlayerCapo3d("regular")->goCollider->IsEnabled());
}

TEST_F(FigureTest, ThePlayersFiguresAreHitByTheDefaultRayCastOnTheirDragLayer) {
    Capo3d* mine = Spawn("c1", 0, 0);
    Capo3d* enemy = Spawn("e1", 3, 0, false);
    mine->goCollider->center = {0.0f, 0.5f, 0.0f};
    enemy->goCollider->center = {0.0f, 0.5f, 0.0f};
    Engine::RaycastHit hit;
    // The ray drops from 5 units above the figure and names no layer mask, so a hit shows that the
    // default cast includes the drag layer.
    ASSERT_TRUE(Engine::Physics::Raycast(Engine::Ray({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), hit));
    EXPECT_EQ(mine, hit.gameObject()->GetComponent<Capo3d>());
    // The enemy's collider is off: the ray goes through it.
    EXPECT_FALSE(Engine::Physics::Raycast(Engine::Ray({3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), hit));
    controller->OnFormationCompleted();
    EXPECT_FALSE(Engine::Physics::Raycast(Engine::Ray({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), hit));
}

// Cleaning has to drop both the figures already shown, such as c1, and the spawns still waiting
// for their fetch, such as slow. If a waiting spawn were kept, its late fetch would put a figure
// of the old battle into the cleaned arena.
TEST_F(FigureTest, ACleanedArenasSpawnNeverAppearsLater) {
    DV::Model::CombatBotInfo info;
    info.CapoId = "slow";
    info.Position = std::make_shared<DV::Model::CombatPosition>(0, 0);
    controller->SpawnCapo3d(info, {}, 0.0f, true);
    player.StepFrames(3);
    EXPECT_EQ(1, controller->PendingSpawns());
    Spawn("c1", 0, 1);
    controller->CleanCapos3d();
    EXPECT_EQ(0, controller->PendingSpawns());
    EXPECT_TRUE(controller->GetAllPlayerCapos().empty());
    fetch.fetched.insert("slow");
    player.StepFrames(3);
    EXPECT_EQ(nullptr, controller->GetPlayerCapo3d("slow"));
}

// From cell (1, 0) the enemy at (1, 2) is chosen because it shares column 1. Once it has fallen,
// the one at (0, 0) is taken, and with nobody left standing the result is null.
TEST_F(FigureTest, TheTargetIsTheSameColumnElseTheNearestToTheMirroredCell) {
    Capo3d* front = Spawn("e12", 1, 2, false);
    Capo3d* side = Spawn("e00", 0, 0, false);
    EXPECT_EQ(front, controller->GetTargetCapo({1, 0}, true));
    front->PlayAnim_Faint();
    // A fainting figure counts as alive for its first second, so the query is repeated after 1.1
    // s.
    player.RunFor(1.1);
    EXPECT_EQ(side, controller->GetTargetCapo({1, 0}, true));
    side->PlayAnim_Faint();
    player.RunFor(1.1);
    EXPECT_EQ(nullptr, controller->GetTargetCapo({1, 0}, true));

    // Ties go to the later candidate of the sorted order; the other side sorts x descending.
    Capo3d* a = Spawn("p00", 0, 0);
    Capo3d* b = Spawn("p20", 2, 0);
    // The candidates at (0, 0) and (2, 0) lie equally far from column 1. With x ascending the
    // order is a, b and b wins; with x descending it is b, a and a wins.
    EXPECT_EQ(b, GetCloseTarget({1, 5}, {a, b}, true));
    EXPECT_EQ(a, GetCloseTarget({1, 5}, {a, b}, false));
    EXPECT_EQ(b, controller->GetTargetCapo({2, 3}, false));  // same column
}

// A boost reaches figures in two ways: those present light up when it is activated, and the
// controller remembers it for those spawned afterwards.
TEST_F(FigureTest, TheBoostShowsOnlyWhenOneIsActive) {
    Capo3d* before = Spawn("c1", 0, 0);
    EXPECT_FALSE(before->particlesOnBuffUp->isPlaying());
    DV::Model::CombatBoostData boost;
    boost.stat = "hp";
    boost.amount = 10;
    boost.turns = 3;
    // Cleared so that the exact comparison below covers the boost's report alone.
    clock.reports.clear();
    controller->OnBoostActived(boost);
    EXPECT_TRUE(before->particlesOnBuffUp->isPlaying());
    EXPECT_EQ(std::vector<float>{0.6f}, clock.reports);  // "hpBuff": GiveBuffHP
    Capo3d* after = Spawn("c2", 1, 0);  // spawned while the boost is active
    EXPECT_TRUE(after->particlesOnBuffUp->isPlaying());
}

}  // namespace
