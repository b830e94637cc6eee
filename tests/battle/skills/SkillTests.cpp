// The skill presentation: the show order by the first effect's type (stun and damage together), a
// skill view's timings (effects, completion, release) with and without projectiles, what each effect
// type applies to the battle and which sound it plays, heal overflow from the skill's configuration,
// the manual step, missing figures and templates, and the icon, projectile, particles and pool.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <boost/json.hpp>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "src/battle/figures/Capo3dController.h"
#include "src/battle/skills/ProjectileComponent.h"
#include "src/battle/skills/SkillParticleComp.h"
#include "src/battle/skills/SkillViewManager.h"
#include "src/battle/skills/SkillsSetup.h"
#include "tests/battle/support/BattleFixtures.h"

using DV::Model::SkillEffectState;
using DV::Model::SkillModType;
using DV::Model::SkillState;
using QRV::Audio::P_SfxID;

namespace {

// Game time per frame in these tests. Timing checks leave a margin of a few steps, so a delay of
// 0.3 s is bracketed by looks at 0.28 and 0.32.
constexpr double kStep = 0.01;

// Records what the skills apply, with the game time of each call.
class RecordingBattle : public ISkillEffectTarget {
public:
    // One record per call the skills make. The vector keeps them in the order of application,
    // which is what the order tests compare.
    struct Call {
        std::string kind;  // "damage", "heal" or the mod's type
        bool local = false;
        std::string capo;
        int amount = 0;
        int turns = 0;  // the mod's turns, or the heal's overflow turns
        double at = 0.0;
    };
    std::vector<Call> calls;
    bool manual = false;
    // Stands in for the continue button. A test raises it and TakeContinue lowers it, so one raise
    // lets one wait through.
    bool continueRaised = false;

    void ApplyDamageToCapo(bool localTeam, const std::string& capoId, int damage) override {
        // The stamp is the frame's game time, so calls made in one frame carry exactly equal times
        // and can be compared without a tolerance.
        calls.push_back({"damage", localTeam, capoId, damage, 0, Engine::Time::ScaledTime()});
    }
    void ApplyHealToCapo(bool localTeam, const std::string& capoId, int heal, int overflowTurns) override {
        calls.push_back({"heal", localTeam, capoId, heal, overflowTurns, Engine::Time::ScaledTime()});
    }
    void AddModToCapo(bool localTeam, DV::Model::SkillModType type, const std::string& capoId, int amount, int turns) override {
        // Indexed by the enum's number, so the names must stay in the order of SkillModType. A new
        // type needs its entry here too, or the lookup reads past the array.
        static const char* names[] = {"atk", "shield", "stun", "hp"};
        calls.push_back({names[static_cast<int>(type)], localTeam, capoId, amount, turns, Engine::Time::ScaledTime()});
    }
    bool ManualSequence() const override { return manual; }
    bool TakeContinue() override { return std::exchange(continueRaised, false); }
};

// Builds one effect as the server's turn would carry it. Turns stay 0 unless given, so a test that
// sees other turns on such an effect knows that they came from elsewhere.
DV::Model::Ref<SkillEffectState> Effect(const char* target, const char* type, int amount, int turns = 0) {
    auto effect = std::make_shared<SkillEffectState>();
    effect->capoId = target;
    effect->type = type;
    effect->amount = amount;
    effect->turns = turns;
    return effect;
}

// Builds one skill of a turn. The team is the caster's side and targetTeam the side its effects
// land on, so a heal on the own side has the same word in both.
SkillState Skill(const char* caster, const char* skillId, const char* team, const char* targetTeam,
                 std::vector<DV::Model::Ref<SkillEffectState>> effects, bool activated = true) {
    SkillState skill;
    skill.capoId = caster;
    skill.skillId = skillId;
    skill.activated = activated;
    skill.team = team;
    skill.targetTeam = targetTeam;
    skill.effects = std::move(effects);
    return skill;
}

// Wraps the skills in a turn, each in its own shared state. The list is taken by value and moved
// from, so a caller's own copy stays usable afterwards.
DV::Model::CombatTurn Turn(std::vector<SkillState> skills) {
    DV::Model::CombatTurn turn;
    turn.Turn = 1;
    // Skills starts out absent. Creating the list first makes a turn without skills carry an empty
    // list, which is a different input from a turn with no list at all.
    turn.Skills.emplace();
    for (auto& skill : skills) turn.Skills->push_back(std::make_shared<SkillState>(std::move(skill)));
    return turn;
}

// Builds a look by resource names alone. The kind picks both: "damage" gives
// battle/skills/VFX_damage, the same key under which tests ask the catalogue for the template.
DV::Capos::SkillData Data(const char* id, DV::Capos::ProjectileType projectile, const char* kind) {
    DV::Capos::SkillData data;
    data.skillId = id;
    data.projectileType = projectile;
    data.icon.name = std::string("battle/skills/icon_") + kind;
    data.effectVFXPrefab.name = std::string("battle/skills/VFX_") + kind;
    return data;
}

// Sets up two figures a side, a small skills container and a manager whose neighbours are
// recorders. A test queues a turn, moves the manual clock, then reads battle.calls, sounds and the
// pool's counts.
class SkillTest : public ::testing::Test {
protected:
    // With the manual clock, game time moves only when a test steps it. It is declared first so
    // that it is built before the other members and destroyed after them.
    Engine::Player player{Engine::ClockMode::Manual};
    RecordingBattle battle;
    BattleFixtures::FetchOnDemand fetch;
    Capo3dController* figures = nullptr;
    DV::Capos::CapoSkillsProvider* provider = nullptr;
    // Read through the manager's callback at the time of the lookup, so entries put in later are
    // found too.
    std::map<std::string, DV::Model::Ref<DV::Model::SkillConfig>> configs;
    std::vector<P_SfxID> sounds;
    std::unique_ptr<SkillViewManager> manager;

    void SetUp() override {
        Engine::Layers::Define(10, "DragCapo");
        DV::BattleSkills::RegisterSkillsContent();
        // The ASSERT checks below end SetUp on a failure, and gtest then skips the test body
        // instead of running it without templates.
        std::string error;
        const std::string content = std::string(DV_SOURCE_DIR) + "/content/";
        ASSERT_TRUE(Engine::Catalogue::LoadFile(content + "engine/catalogue.json", &error)) << error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(content + "battle/skills/catalogue.json", &error)) << error;

        figures = Engine::GameObject::Create("Figures")->AddComponent<Capo3dController>();
        figures->m_Prefabs = &fetch;
        // The two sides use the same cells, since the side flag tells them apart. a1 stands at z
        // -3 and e1 opposite at z 3.
        Spawn("a1", 0, 0, true);
        Spawn("a2", 1, 0, true);
        Spawn("e1", 0, 0, false);
        Spawn("e2", 1, 0, false);

        provider = Engine::GameObject::Create("Skills")->AddComponent<DV::Capos::CapoSkillsProvider>();
        auto container = std::make_shared<DV::Capos::SkillsContainer>();
        using DV::Capos::ProjectileType;
        // sk_dmg and sk_shot share the damage look and differ in the projectile alone, so any
        // difference in timing comes from the flight. sk_heal and sk_heal_of look alike too and
        // differ in their configuration below.
        container->skills = {Data("sk_stun", ProjectileType::none, "stun"),       Data("sk_atk", ProjectileType::none, "atkBuff"),
                             Data("sk_dmg", ProjectileType::none, "damage"),      Data("sk_shot", ProjectileType::bullet, "damage"),
                             Data("sk_heal", ProjectileType::none, "heal"),       Data("sk_heal_of", ProjectileType::none, "heal"),
                             Data("sk_debuff", ProjectileType::none, "debuff")};
        container->projectiles = {{ProjectileType::bullet, {"battle/skills/P_Projectile_Bullet"}}};
        // The look for ids that the list above does not hold. Its kind leads to VFX_default, which
        // tells it apart from the listed ones.
        container->defaultSkillData = Data("", ProjectileType::none, "default");
        container->skillViewPrefab.name = "battle/skills/P_SkillView";
        provider->skillsContainer = container;

        auto overflow = std::make_shared<DV::Model::SkillConfig>();
        overflow->ID = "sk_heal_of";
        overflow->EffectConfig = std::make_shared<DV::Model::SkillEffectConfig>();
        overflow->EffectConfig->overflow = true;
        overflow->EffectConfig->turns = 2;
        configs["sk_heal_of"] = overflow;
        auto plain = std::make_shared<DV::Model::SkillConfig>(*overflow);
        plain->ID = "sk_heal";
        // Copying the configuration copies the pointer to its effect part, so this one needs its
        // own. Without it, clearing overflow below would clear it for sk_heal_of as well.
        plain->EffectConfig = std::make_shared<DV::Model::SkillEffectConfig>(*overflow->EffectConfig);
        // The 2 turns stay in place on purpose: a plain heal must report 0 overflow turns because
        // of this flag, not because its turns are 0.
        plain->EffectConfig->overflow = false;
        configs["sk_heal"] = plain;
        // Comes last, because the manager takes the provider and warms its pools from the
        // container filled in above.
        MakeManager();
    }

    void TearDown() override {
        // The manager goes before the catalogue is cleared, since its pool works with the
        // catalogue's templates. Its callbacks also hold this fixture's address, so it must not
        // outlive it.
        manager.reset();
        Engine::Catalogue::Clear();
    }

    // Builds a manager on the fixture's parts. A null provider argument means the fixture's own,
    // while useProvider false leaves the manager without one. Tests that change a template or the
    // container drop the old manager first and call this again.
    void MakeManager(DV::Capos::CapoSkillsProvider* skills = nullptr, bool useProvider = true) {
        SkillViewManager::Neighbours neighbours;
        neighbours.battle = &battle;
        neighbours.skills = useProvider ? (skills ? skills : provider) : nullptr;
        neighbours.figures = [this](int side, std::string_view id) {
            // Side 0 is the player's and any other number the enemy's.
            return side == 0 ? figures->GetPlayerCapo3d(id) : figures->GetEnemyCapo3d(id);
        };
        neighbours.skillConfigs = [this](std::string_view id) -> DV::Model::Ref<DV::Model::SkillConfig> {
            // The map's keys are strings and its default comparison takes no string_view, so the
            // id is turned into a string first. An id without configuration gives null.
            auto found = configs.find(std::string(id));
            return found == configs.end() ? nullptr : found->second;
        };
        neighbours.playSfx = [this](P_SfxID id) { sounds.push_back(id); };
        manager = std::make_unique<SkillViewManager>(std::move(neighbours));
        // Makes the copies ahead of the show. They take the template's values as they are at this
        // point, so a later change to a template does not reach them.
        manager->WarmPools(4, 4);
    }

    // Places a figure from its cell and returns it. Cells are 2 units apart in x, so Spawn("e2",
    // 1, 0, false) stands at (2, 0, 3), turned by 180 degrees to face the player's side.
    Capo3d* Spawn(const std::string& id, int x, int y, bool mine) {
        // The id has to be marked as fetched before the spawn below asks for its prefab.
        fetch.fetched.insert(id);
        DV::Model::CombatBotInfo info;
        info.CapoId = id;
        info.Position = std::make_shared<DV::Model::CombatPosition>(x, y);
        figures->SpawnCapo3d(info, {x * 2.0f, 0.0f, mine ? -3.0f : 3.0f}, mine ? 0.0f : 180.0f, mine);
        // This moves the clock, so after the four spawns of SetUp game time is no longer 0. That
        // is why tests measure from a start taken with Now().
        player.Step(kStep);
        return mine ? figures->GetPlayerCapo3d(id) : figures->GetEnemyCapo3d(id);
    }

    // Game time since `start`, in steps of kStep.
    void AdvanceTo(double start, double seconds) {
        while (Engine::Time::ScaledTime() - start < seconds - 1e-9) player.Step(kStep);
    }
    // The same clock that stamps the recorded calls, so the stamp minus a start taken here is the
    // delay itself.
    double Now() const { return Engine::Time::ScaledTime(); }
};

// --- The show order ---

TEST_F(SkillTest, TypesGoInTheFixedOrderWithStunsAndDamageTogether) {
    const double start = Now();
    // The list is deliberately out of show order: the stuns are third and last but must come
    // first. Within a type the order of the list is kept, so a2 is stunned before e2.
    manager->ExecuteSkills(Turn({
        Skill("a1", "sk_atk", "attack", "attack", {Effect("a1", "atkBuff", 10, 2)}),
        Skill("a2", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 30)}),
        Skill("e1", "sk_stun", "defense", "attack", {Effect("a2", "stun", 1, 1)}),
        Skill("e2", "sk_dmg", "defense", "attack", {Effect("a1", "damage", 25)}),
        Skill("e2", "sk_heal", "defense", "defense", {Effect("e1", "heal", 40)}),
        Skill("a1", "sk_stun", "attack", "defense", {Effect("e2", "stun", 1, 2)}),
    }));
    // The request only starts the show. The turn counts as executed after the last type has
    // completed.
    EXPECT_FALSE(manager->SkillsExecuted());
    ASSERT_TRUE(player.RunUntil([&] { return manager->SkillsExecuted(); }, 20.0, "the skills", kStep));

    std::vector<std::string> kinds;
    for (const auto& call : battle.calls) kinds.push_back(call.kind + ":" + call.capo);
    const std::vector<std::string> expected{"stun:a2", "stun:e2", "atk:a1", "damage:e1", "damage:a1", "heal:e1"};
    EXPECT_EQ(expected, kinds);
    ASSERT_EQ(6u, battle.calls.size());
    // both stuns in one frame at 0.3 s; each later type starts when the one before has completed (1.3 s)
    EXPECT_NEAR(0.3, battle.calls[0].at - start, 0.02);
    EXPECT_DOUBLE_EQ(battle.calls[0].at, battle.calls[1].at);
    // Each type adds 1.3 s before the next one's 0.3 s delay: 1.3 + 0.3 = 1.6, then 2.6 + 0.3 =
    // 2.9 and 3.9 + 0.3 = 4.2. The margin grows by 0.02 a type, because each handover may cost a
    // frame or two.
    EXPECT_NEAR(1.6, battle.calls[2].at - start, 0.04);
    EXPECT_NEAR(2.9, battle.calls[3].at - start, 0.06);
    EXPECT_DOUBLE_EQ(battle.calls[3].at, battle.calls[4].at);
    EXPECT_NEAR(4.2, battle.calls[5].at - start, 0.08);
    EXPECT_TRUE(battle.calls[0].local) << "a stun aimed at the attack side lands on the player's capo";
    EXPECT_FALSE(battle.calls[1].local);
    EXPECT_TRUE(battle.calls[2].local);
}

TEST_F(SkillTest, TurnsWithNothingToShowAreExecutedAtOnce) {
    struct Case { const char* name; std::vector<SkillState> skills; };
    std::vector<Case> cases;
    cases.push_back({"no skills", {}});
    cases.push_back({"not activated", {Skill("a1", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 5)}, false)}});
    cases.push_back({"no effects", {Skill("a1", "sk_dmg", "attack", "defense", {})}});
    // Type names are matched with their case, so "Stun" is not "stun" and the skill has no place
    // in the show.
    cases.push_back({"other case", {Skill("a1", "sk_stun", "attack", "defense", {Effect("e1", "Stun", 1, 1)})}});
    cases.push_back({"unknown type", {Skill("a1", "sk_stun", "attack", "defense", {Effect("e1", "freeze", 1, 1)})}});
    // The first effect alone decides whether and when a skill is shown. With a null there, the
    // valid damage behind it is not applied either.
    cases.push_back({"null first effect", {Skill("a1", "sk_stun", "attack", "defense", {nullptr, Effect("e1", "damage", 1)})}});
    for (auto& c : cases) {
        manager->ExecuteSkills(Turn(c.skills));
        EXPECT_TRUE(manager->SkillsExecuted()) << c.name;
        // Runs well past the 0.3 s after which effects land, so that a call arriving late would be
        // caught too.
        player.RunFor(2.0, kStep);
        EXPECT_TRUE(battle.calls.empty()) << c.name;
        EXPECT_EQ(0, manager->ActiveViews()) << c.name;
    }
    // Here the list of skills was never created, unlike the empty list of the first case. It must
    // be taken as nothing to show as well.
    DV::Model::CombatTurn absent;
    manager->ExecuteSkills(absent);
    EXPECT_TRUE(manager->SkillsExecuted());
}

TEST_F(SkillTest, ASkillShownWithItsFirstTypeAppliesEveryEffectThen) {
    const double start = Now();
    manager->ExecuteSkills(Turn({
        Skill("a1", "sk_dmg", "attack", "defense", {Effect("e2", "damage", 9)}),
        Skill("a2", "sk_debuff", "attack", "defense", {Effect("e1", "debuff", -15, 2), Effect("e2", "damage", 12)}),
    }));
    // Just past the first type's landing time and long before its completion. Both calls seen here
    // thus belong to the debuff's show, including the damage of 12.
    AdvanceTo(start, 0.35);
    ASSERT_EQ(2u, battle.calls.size());
    // A debuff goes through the attack mod with its amount unchanged, so the negative sign has to
    // come with the effect.
    EXPECT_EQ("atk", battle.calls[0].kind);
    EXPECT_EQ(-15, battle.calls[0].amount) << "a debuff goes as sent";
    EXPECT_EQ(2, battle.calls[0].turns);
    EXPECT_EQ("damage", battle.calls[1].kind);
    EXPECT_EQ(12, battle.calls[1].amount);
    ASSERT_TRUE(player.RunUntil([&] { return manager->SkillsExecuted(); }, 10.0, "the skills", kStep));
    // The plain damage skill waits for its own type, although it came first in the list. Its 9
    // therefore arrives after the 12 that went along with the debuff.
    ASSERT_EQ(3u, battle.calls.size());
    EXPECT_EQ("damage:e2:9", battle.calls[2].kind + ":" + battle.calls[2].capo + ":" + std::to_string(battle.calls[2].amount));
}

// --- A skill view's timings ---

TEST_F(SkillTest, WithoutProjectileEffectsLandAtPointThreeCompletionAtOnePointThreeReleaseTwoSecondsLater) {
    // The pool counts copies by the template they were made from, so the template's pointer is the
    // key for the counts below.
    Engine::GameObject* vfx = Engine::Catalogue::Template("battle/skills/VFX_damage");
    ASSERT_TRUE(vfx);
    const double start = Now();
    manager->ExecuteSkills(Turn({Skill("a1", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 20), Effect("e2", "damage", 21)})}));
    // The view is taken during the request itself, before any frame has passed.
    EXPECT_EQ(1, manager->ActiveViews());
    AdvanceTo(start, 0.28);
    EXPECT_TRUE(battle.calls.empty());
    AdvanceTo(start, 0.32);
    ASSERT_EQ(2u, battle.calls.size());
    EXPECT_EQ(2, manager->Pool().InUseOf(vfx)) << "one effect particle per target";
    // The sound is played per effect, not per skill, so two targets give two sounds.
    EXPECT_EQ(std::vector<P_SfxID>({P_SfxID::BATTLE_DAMAGE_ALL_CAPOS, P_SfxID::BATTLE_DAMAGE_ALL_CAPOS}), sounds);
    AdvanceTo(start, 1.28);
    // Completion is due at 0.3 + 1.0 = 1.3 s, so this look at 1.28 comes just before it.
    EXPECT_FALSE(manager->skillDeployed);
    EXPECT_FALSE(manager->SkillsExecuted());
    AdvanceTo(start, 1.33);
    EXPECT_TRUE(manager->skillDeployed);
    // skillDeployed marks the view's completion, and the show picks it up afterwards. The extra
    // frame gives it time to do so before the turn is checked.
    player.Step(kStep);
    EXPECT_TRUE(manager->SkillsExecuted());
    // Release is due at 1.3 + 2.0 = 3.3 s. This look comes before it and the one at 3.36 after it.
    AdvanceTo(start, 3.27);
    EXPECT_EQ(1, manager->ActiveViews()) << "the view lives on for 2 s after completion";
    EXPECT_EQ(2, manager->Pool().InUseOf(vfx));
    AdvanceTo(start, 3.36);
    EXPECT_EQ(0, manager->ActiveViews());
    EXPECT_EQ(0, manager->Pool().InUse()) << "the view and its objects are back in the pool";
}

TEST_F(SkillTest, ProjectilesCarryTheEffectAndLandByTheirSpeed) {
    // The flight takes 1 / speed seconds whatever the distance, after the launch at 0.3 s. Speed 1
    // lands at 0.3 + 1.0 = 1.3 and speed 2 at 0.3 + 0.5 = 0.8.
    struct Case { float speed; double lands; };
    const Case cases[] = {{1.0f, 1.3}, {2.0f, 0.8}};
    Engine::GameObject* shotTemplate = Engine::Catalogue::Template("battle/skills/P_Projectile_Bullet");
    ASSERT_TRUE(shotTemplate);
    for (const auto& c : cases) {
        // The warmed projectiles carry the speed they were copied with. The old manager has to go
        // and a new one warm its pool after the change, or the shot would fly at the former speed.
        manager.reset();
        shotTemplate->GetComponent<ProjectileComponent>()->m_Speed = c.speed;
        MakeManager();
        battle.calls.clear();
        Capo3d* target = figures->GetEnemyCapo3d("e1");
        const double start = Now();
        manager->ExecuteSkills(Turn({Skill("a1", "sk_shot", "attack", "defense", {Effect("e1", "damage", 33)})}));
        AdvanceTo(start, 0.32);
        EXPECT_EQ(1, manager->Pool().InUseOf(shotTemplate)) << c.speed;
        // The figure's animation is set at the launch, before the damage has landed.
        EXPECT_TRUE(target->animator->GetBool("BasicAttack")) << "the target braces: " << c.speed;
        AdvanceTo(start, c.lands - 0.03);
        EXPECT_TRUE(battle.calls.empty()) << c.speed;
        AdvanceTo(start, c.lands + 0.04);
        ASSERT_EQ(1u, battle.calls.size()) << c.speed;
        EXPECT_EQ(33, battle.calls[0].amount);
        // the completion waits the projectile delay after the launch, whatever the speed
        AdvanceTo(start, 2.28);
        // Completion is due at 0.3 launch + 1.0 projectile delay + 1.0 completion delay = 2.3 s,
        // for both speeds.
        EXPECT_FALSE(manager->skillDeployed) << c.speed;
        AdvanceTo(start, 2.33);
        EXPECT_TRUE(manager->skillDeployed) << c.speed;
        // Release follows 2.0 s after completion, at 4.3 s.
        AdvanceTo(start, 4.36);
        EXPECT_EQ(0, manager->Pool().InUse()) << c.speed;
    }
}

TEST_F(SkillTest, ASlowProjectileStillLandsBeforeItsViewIsReleased) {
    Engine::GameObject* shotTemplate = Engine::Catalogue::Template("battle/skills/P_Projectile_Bullet");
    manager.reset();
    shotTemplate->GetComponent<ProjectileComponent>()->m_Speed = 0.2f;  // 5 s on the way
    MakeManager();
    const double start = Now();
    manager->ExecuteSkills(Turn({Skill("a1", "sk_shot", "attack", "defense", {Effect("e1", "damage", 7)})}));
    AdvanceTo(start, 4.0);
    // The turn is over at about 2.3 s, as for any projectile, though the damage is still on its
    // way. Code that waits for SkillsExecuted cannot take it to mean that every effect has been
    // applied.
    EXPECT_TRUE(manager->SkillsExecuted());
    EXPECT_TRUE(battle.calls.empty());
    // The shot lands at 0.3 + 5.0 = 5.3 s, a full second after the usual release at 4.3. The view
    // must hold back its release until then, or the damage would be lost.
    AdvanceTo(start, 5.4);
    ASSERT_EQ(1u, battle.calls.size());
    AdvanceTo(start, 5.5);
    EXPECT_EQ(0, manager->Pool().InUse());
}

// --- What each effect applies ---

TEST_F(SkillTest, EachEffectTypeAppliesItsOperationAndSound) {
    struct Case {
        const char* type;
        const char* targetTeam;
        std::vector<std::string> applied;  // kind:local:amount:turns
        std::vector<P_SfxID> sounds;
    };
    // A debuff uses the attack mod, revive goes through heal, and atkAndHpBuff makes two calls
    // with two sounds. Damage is recorded with 0 turns although the effect carries 2, as its call
    // has no turns. The "bogus" row shows that an unknown team name lands on the player's side.
    const Case cases[] = {
        {"stun", "defense", {"stun:0:1:2"}, {P_SfxID::BATTLE_SKILL_CAPTAIN}},
        {"atkBuff", "attack", {"atk:1:8:2"}, {P_SfxID::BATTLE_BUFF_ALL_CAPOS}},
        {"debuff", "defense", {"atk:0:8:2"}, {P_SfxID::BATTLE_DEBUFF_ALL_CAPOS}},
        {"shield", "attack", {"shield:1:8:2"}, {P_SfxID::BATTLE_SHIELD_ALL_CAPOS}},
        {"damage", "defense", {"damage:0:8:0"}, {P_SfxID::BATTLE_DAMAGE_ALL_CAPOS}},
        {"heal", "attack", {"heal:1:8:0"}, {P_SfxID::BATTLE_HEAL_ALL_CAPOS}},
        {"revive", "attack", {"heal:1:8:0"}, {P_SfxID::BATTLE_REVIVE_ALL_CAPOS}},
        {"hpBuff", "bogus", {"hp:1:8:2"}, {P_SfxID::BATTLE_HEAL_ALL_CAPOS}},
        {"atkAndHpBuff", "attack", {"atk:1:8:2", "hp:1:8:2"}, {P_SfxID::BATTLE_BUFF_ALL_CAPOS, P_SfxID::BATTLE_HEAL_ALL_CAPOS}},
    };
    for (const auto& c : cases) {
        battle.calls.clear();
        sounds.clear();
        // The std::string makes this compare the text. Two plain char pointers would be compared
        // by address.
        const int amount = c.type == std::string("stun") ? 1 : 8;
        // Calls the handler directly, so no view, figure or game time is involved. Neither the
        // target "x" nor "sk_none" exists in the fixture, and without a configuration the heal
        // rows report 0 overflow turns.
        manager->OnEffectDeployed(*Effect("x", c.type, amount, 2), Skill("a1", "sk_none", "attack", c.targetTeam, {}));
        std::vector<std::string> applied;
        for (const auto& call : battle.calls)
            applied.push_back(call.kind + ":" + std::to_string(call.local) + ":" + std::to_string(call.amount) + ":" + std::to_string(call.turns));
        EXPECT_EQ(c.applied, applied) << c.type;
        EXPECT_EQ(c.sounds, sounds) << c.type;
    }
}

TEST_F(SkillTest, UnsupportedEffectTypesAreLoggedAndSkipped) {
    for (const char* type : {"Stun", "none", "freeze", ""}) {
        // A fresh capture for each type, so that a message logged for an earlier one cannot
        // satisfy the check.
        Engine::ScopedLogCapture log;
        manager->OnEffectDeployed(*Effect("e1", type, 5, 1), Skill("a1", "sk_none", "attack", "defense", {}));
        EXPECT_TRUE(log.Sink().Contains(std::string("COMSTATS-> Trying to apply an unsupported skill effect type: ") + type)) << type;
    }
    EXPECT_TRUE(battle.calls.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SkillTest, HealOverflowTurnsComeFromTheSkillsConfiguration) {
    struct Case { const char* skillId; int overflowTurns; };
    // sk_heal_of has overflow set with 2 turns. sk_heal has the same 2 turns but the flag cleared,
    // and sk_unknown has no configuration at all, so both give 0.
    const Case cases[] = {{"sk_heal_of", 2}, {"sk_heal", 0}, {"sk_unknown", 0}};
    for (const auto& c : cases) {
        battle.calls.clear();
        // The effect itself is built with 0 turns, so the 2 expected for the first case can only
        // come from the configuration.
        manager->OnEffectDeployed(*Effect("a1", "heal", 50), Skill("a2", c.skillId, "attack", "attack", {}));
        ASSERT_EQ(1u, battle.calls.size()) << c.skillId;
        EXPECT_EQ(50, battle.calls[0].amount);
        EXPECT_EQ(c.overflowTurns, battle.calls[0].turns) << c.skillId;
    }
}

// --- The manual step, missing pieces ---

TEST_F(SkillTest, TheManualStepHoldsTheCompletionUntilTheContinueFlag) {
    battle.manual = true;
    const double start = Now();
    manager->ExecuteSkills(Turn({Skill("a1", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 5)})}));
    // Without the manual step, completion would come at 1.3 s. Effects are not held back by it:
    // the damage has landed while the completion still waits.
    AdvanceTo(start, 5.0);
    EXPECT_EQ(1u, battle.calls.size());
    EXPECT_FALSE(manager->skillDeployed);
    battle.continueRaised = true;
    // The completion delay of 1.0 s runs from the moment the flag is taken, not from the landing.
    // The checks at 0.95 and 1.05 bracket it.
    const double raised = Now();
    AdvanceTo(raised, 0.95);
    EXPECT_FALSE(battle.continueRaised) << "the flag is cleared when taken";
    EXPECT_FALSE(manager->skillDeployed);
    AdvanceTo(raised, 1.05);
    EXPECT_TRUE(manager->skillDeployed);
}

TEST_F(SkillTest, MissingFiguresSkipTheirShowButTheEffectsAreApplied) {
    const double start = Now();
    manager->ExecuteSkills(Turn({
        Skill("ghost", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 4)}),
        Skill("a1", "sk_shot", "attack", "defense", {Effect("nobody", "damage", 6)}),
        Skill("nobody", "sk_shot", "defense", "attack", {Effect("a1", "damage", 8)}),
    }));
    // A projectile would land at 1.3 s. Seeing all three calls at 0.33 means that a shot without
    // its caster or its target is not flown, and its effect is applied directly.
    AdvanceTo(start, 0.33);
    ASSERT_EQ(3u, battle.calls.size()) << "no projectile to carry them: they land at once";
    EXPECT_EQ(4, battle.calls[0].amount);
    EXPECT_EQ(6, battle.calls[1].amount);
    EXPECT_EQ(8, battle.calls[2].amount);
    ASSERT_TRUE(player.RunUntil([&] { return manager->SkillsExecuted(); }, 5.0, "the skills", kStep));
}

TEST_F(SkillTest, WithoutAViewTemplateSkillsKeepTheirTimingsWithoutIcons) {
    manager.reset();
    // The provider shares this container, so the change reaches the next manager. The old one was
    // dropped first, as it had already warmed its pool with the view.
    provider->skillsContainer->skillViewPrefab.name.clear();
    // The capture has to be open before the manager is made, since the message is logged while
    // that happens.
    Engine::ScopedLogCapture log;
    MakeManager();
    EXPECT_TRUE(log.Sink().Contains("[SKILLS] no skill view template: skills are shown without their icons"));
    const double start = Now();
    manager->ExecuteSkills(Turn({Skill("a1", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 5)})}));
    AdvanceTo(start, 0.32);
    EXPECT_EQ(1u, battle.calls.size());
    AdvanceTo(start, 1.33);
    EXPECT_TRUE(manager->skillDeployed);
}

TEST_F(SkillTest, UnknownSkillIdsUseTheDefaultLook) {
    Engine::GameObject* fallback = Engine::Catalogue::Template("battle/skills/VFX_default");
    ASSERT_TRUE(fallback);
    const double start = Now();
    // The id is neither in the container nor among the configurations. The shield is still
    // applied, with the default effect particle in place of an own one.
    manager->ExecuteSkills(Turn({Skill("a1", "sk_never_authored", "attack", "defense", {Effect("e1", "shield", 20, 2)})}));
    AdvanceTo(start, 0.32);
    ASSERT_EQ(1u, battle.calls.size());
    EXPECT_EQ(1, manager->Pool().InUseOf(fallback));
}

TEST_F(SkillTest, CleanStopsTheShowAndGivesEverythingBack) {
    manager->ExecuteSkills(Turn({Skill("a1", "sk_shot", "attack", "defense", {Effect("e1", "damage", 5)})}));
    // Between the launch at 0.3 s and the landing at 1.3 s, so Clean meets a projectile in flight
    // with its damage still pending.
    player.RunFor(0.5, kStep);
    EXPECT_GT(manager->Pool().InUse(), 1);
    manager->Clean();
    EXPECT_EQ(0, manager->Pool().InUse());
    // Runs past the moment when the shot would have landed. Clean must drop the pending damage as
    // well as give the objects back.
    player.RunFor(3.0, kStep);
    EXPECT_TRUE(battle.calls.empty());
    // the next turn shows again on the same pooled objects
    const int made = manager->Pool().CountOf(Engine::Catalogue::Template("battle/skills/P_SkillView"));
    manager->ExecuteSkills(Turn({Skill("a1", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 5)})}));
    ASSERT_TRUE(player.RunUntil([&] { return manager->SkillsExecuted(); }, 3.0, "the skills", kStep));
    EXPECT_EQ(1u, battle.calls.size());
    EXPECT_EQ(made, manager->Pool().CountOf(Engine::Catalogue::Template("battle/skills/P_SkillView")));
}

// --- The pieces ---

TEST_F(SkillTest, TheIconPlaysOutAndCanHoldTheEffects) {
    Engine::GameObject* view = Engine::Catalogue::Template("battle/skills/P_SkillView");
    ASSERT_TRUE(view);
    // Set on the template, hence the new manager below, whose pool copies the changed view.
    view->GetComponent<SkillView>()->waitForIconAnimation = true;
    manager.reset();
    MakeManager();
    const double start = Now();
    manager->ExecuteSkills(Turn({Skill("a1", "sk_dmg", "attack", "defense", {Effect("e1", "damage", 5)})}));
    // forward 0.25 s, held 0.6 s, backwards 0.25 s
    AdvanceTo(start, 1.0);
    // The icon takes 0.25 + 0.6 + 0.25 = 1.1 s in all, and with the wait switched on the effects
    // come after it instead of at 0.3 s.
    EXPECT_TRUE(battle.calls.empty());
    AdvanceTo(start, 1.25);
    EXPECT_EQ(1u, battle.calls.size());
}

TEST(ProjectileComponentTest, TravelsTheStraightWayAndLandsOnce) {
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::GameObject* object = Engine::GameObject::Create("Shot");
    auto* shot = object->AddComponent<ProjectileComponent>();
    Engine::GameObject* visual = Engine::GameObject::Create("Visual", object->GetTransform(), false);
    shot->m_VisualObject = visual->GetTransform();
    // Progress is a share of the way, not a distance: each 0.1 s adds 0.1 * 4 = 0.4, so the shot
    // lands in the third frame however far the target is.
    shot->m_Speed = 4.0f;
    int landed = 0;
    shot->Shoot({0, 0, 0}, {8, 0, 0}, [&] { ++landed; });
    // Checked before any frame has run: Shoot itself shows the visual and puts the object at the
    // start.
    EXPECT_TRUE(visual->ActiveSelf());
    EXPECT_EQ(glm::vec3(0, 0, 0), object->GetTransform()->GetPosition());
    player.Step(0.1);  // t 0.4
    // 0.4 of the 8 units is 3.2, and the next frame's 0.8 gives 6.4.
    EXPECT_NEAR(3.2f, object->GetTransform()->GetPosition().x, 1e-4);
    player.Step(0.1);  // t 0.8
    EXPECT_NEAR(6.4f, object->GetTransform()->GetPosition().x, 1e-4);
    EXPECT_EQ(0, landed);
    player.Step(0.1);  // t 1.2: lands
    EXPECT_EQ(1, landed);
    EXPECT_FALSE(visual->ActiveSelf());
    EXPECT_NEAR(6.4f, object->GetTransform()->GetPosition().x, 1e-4) << "the last position is the previous frame's";
    // Ten more frames after the landing must not call back again, or a single shot would apply its
    // effect more than once.
    player.RunFor(1.0, 0.1);
    EXPECT_EQ(1, landed);
}

TEST(SkillParticleCompTest, LifetimeGrowsWithTheDistanceAndTheCopyGoesWhenStopped) {
    struct Case { float distance, lifetime; };
    // The lifetime is 0.18 up to 5.5 units and 0.40 from 8.5 on, and a straight line between. For
    // 7.0 that is 0.18 + 1.5 / 3.0 * 0.22 = 0.29.
    const Case cases[] = {{0.0f, 0.18f}, {5.5f, 0.18f}, {7.0f, 0.29f}, {8.5f, 0.40f}, {20.0f, 0.40f}};
    for (const auto& c : cases) EXPECT_NEAR(c.lifetime, SkillParticleComp::LifetimeForDistance(c.distance), 1e-5) << c.distance;

    Engine::Player player{Engine::ClockMode::Manual};
    Engine::GameObject* effect = Engine::GameObject::CreateTemplate("Sparks");
    auto* emitter = effect->AddComponent<Engine::ParticleSystem>();
    emitter->main.duration = 0.2f;
    // The emitter has to end on its own, because the copy is removed once its particles have
    // stopped. A looping one would keep it alive.
    emitter->main.loop = false;
    emitter->main.startLifetime = 0.3f;
    emitter->main.playOnAwake = false;
    emitter->emission.burstCount = 5;
    Engine::GameObject* anchor = Engine::GameObject::Create("Anchor");
    auto* particles = Engine::GameObject::Create("Player")->AddComponent<SkillParticleComp>();
    particles->Play(effect, anchor->GetTransform(), glm::vec3(0.0f, 0.0f, 7.0f));
    ASSERT_TRUE(particles->ps_Clone.Get());
    EXPECT_EQ(anchor->GetTransform(), particles->ps_Clone.Get()->GetTransform()->GetParent());
    // The copy's lifetime is set from the distance of 7 to the target and replaces the template's
    // 0.3.
    EXPECT_NEAR(0.29f, particles->particles.Get()->main.startLifetime, 1e-5);
    EXPECT_TRUE(particles->IsRunParticles());
    // Longer than the 0.2 s of emission and the 0.29 s the last particle lives, so the effect has
    // surely run out.
    player.RunFor(1.0, 0.02);
    EXPECT_FALSE(particles->IsRunParticles());
    EXPECT_FALSE(particles->ps_Clone.Get()) << "the played copy is destroyed";
    // This template was made by hand and does not belong to the catalogue, so the test destroys it
    // itself.
    Engine::Object::Destroy(effect);
}

TEST(SkillObjectPoolTest, WarmedCopiesAreReusedWithoutMakingMore) {
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::GameObject* original = Engine::GameObject::CreateTemplate("Thing");
    SkillObjectPool pool;
    ASSERT_TRUE(pool.Warm(original, 3));
    EXPECT_EQ(3, pool.CountOf(original));
    std::vector<Engine::GameObject*> taken;
    for (int i = 0; i < 3; ++i) taken.push_back(pool.Spawn(original, {1.0f * i, 0, 0}, glm::quat(1, 0, 0, 0)));
    // Still 3 after three spawns: they were served by the warmed copies and none was added.
    EXPECT_EQ(3, pool.CountOf(original));
    EXPECT_EQ(3, pool.InUse());
    EXPECT_EQ(glm::vec3(2, 0, 0), taken[2]->GetTransform()->GetPosition());
    pool.Release(taken[1]);
    EXPECT_FALSE(taken[1]->ActiveSelf());
    // The released copy is the one idle object at this point, so getting the same pointer back
    // proves the reuse.
    EXPECT_EQ(taken[1], pool.Spawn(original, {}, glm::quat(1, 0, 0, 0)));
    EXPECT_NE(nullptr, pool.Spawn(original, {}, glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(4, pool.CountOf(original)) << "an empty pool makes one more";
    // A missing template gives null instead of an object, so callers have to check what they get.
    EXPECT_EQ(nullptr, pool.Spawn(nullptr, {}, glm::quat(1, 0, 0, 0)));
    // The pool lets go of its copies before the template they were made from is destroyed.
    pool.Clear();
    Engine::Object::Destroy(original);
}

}  // namespace

namespace {

// The client's content as it loads it: every configured skill has its look, and every template the
// skills container names is there and carries what the presentation uses.
TEST(SkillsContentTest, EveryConfiguredSkillHasItsLookAndEveryTemplateItsParts) {
    Engine::Player player{Engine::ClockMode::Manual};
    DV::BattleSkills::RegisterSkillsContent();
    std::string error;
    // Loads everything found under the content folder, where the fixture above loads two
    // catalogues by name.
    ASSERT_TRUE(Engine::Catalogue::LoadDiscovered(std::string(DV_SOURCE_DIR) + "/content", &error)) << error;
    auto container = Engine::Catalogue::Data<DV::Capos::SkillsContainer>("ui/capos/SkillsContainer", &error);
    ASSERT_TRUE(container) << error;

    std::ifstream file(std::string(DV_SOURCE_DIR) + "/tests/fixtures/configs.json");
    std::stringstream text;
    text << file.rdbuf();
    // The parser throws on text that is not valid JSON, an empty one included. A missing file thus
    // fails the test here and does not pass as a list without skills.
    const boost::json::value configs = boost::json::parse(text.str());
    int configured = 0;
    for (const auto& skill : configs.at("skill").as_array()) {
        const std::string id(skill.at("id").as_string());
        const DV::Capos::SkillData& data = container->GetSkillData(id);
        // An unknown id gets the default look rather than an error, so comparing the ids is what
        // reveals a skill without a look of its own.
        EXPECT_EQ(id, data.skillId) << "no look for " << id;
        EXPECT_TRUE(data.icon.Get()) << id;
        EXPECT_TRUE(data.effectVFXPrefab.Get()) << id;
        ++configured;
    }
    // Guards the loop above, which would pass without checking anything if the list were empty.
    EXPECT_GT(configured, 0);

    // A failed ASSERT returns from the lambda alone, so the remaining looks are still checked and
    // reported.
    auto check = [](const DV::Capos::SkillData& data) {
        ASSERT_TRUE(data.icon.Get()) << data.skillId;
        Engine::GameObject* effect = data.effectVFXPrefab.Get();
        ASSERT_TRUE(effect) << data.skillId;
        Engine::ParticleSystem* emitter = effect->GetComponentInChildren<Engine::ParticleSystem>(true);
        ASSERT_TRUE(emitter) << data.skillId;
        EXPECT_FALSE(emitter->main.loop) << "effects end on their own: " << data.skillId;
    };
    for (const auto& skill : container->skills) check(skill);
    check(container->defaultSkillData);
    const std::vector<const DV::Capos::ProjectileData*> projectiles{&container->defaultProjectileData,
                                                                    &container->GetProjectileData(DV::Capos::ProjectileType::bullet)};
    for (const auto* projectile : projectiles) {
        Engine::GameObject* shot = projectile->prefab.Get();
        ASSERT_TRUE(shot);
        auto* component = shot->GetComponent<ProjectileComponent>();
        ASSERT_TRUE(component);
        EXPECT_TRUE(component->m_VisualObject.Get());
        // At speed 1 the flight takes 1 s, which equals the projectile delay checked below. The
        // effect thus lands as the completion delay begins.
        EXPECT_FLOAT_EQ(1.0f, component->m_Speed);
    }
    Engine::GameObject* view = container->skillViewPrefab.Get();
    ASSERT_TRUE(view);
    auto* skillView = view->GetComponent<SkillView>();
    ASSERT_TRUE(skillView);
    // These four delays are the numbers behind the timing tests: 0.3 + 1.0 = 1.3 s to completion,
    // 1.0 more with a projectile, and release 2.0 s later. Changing one in the content shifts
    // those expectations.
    EXPECT_FLOAT_EQ(0.3f, skillView->skillIconDelay);
    EXPECT_FLOAT_EQ(1.0f, skillView->projectileDelay);
    EXPECT_FLOAT_EQ(1.0f, skillView->skillCompletionDelay);
    EXPECT_FLOAT_EQ(2.0f, skillView->releaseDelay);
    SkillIcon* icon = skillView->skillIcon.Get();
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->skillImage.Get() && icon->worldUIComp.Get() && icon->uiAnimationPlayer.Get());
    // This test has no fixture to clean up after it, so it empties the shared catalogue itself.
    Engine::Catalogue::Clear();
}

}  // namespace
