// The battle turn records: deltas and totals, identities by index, copies, mod expiry and the mod check.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/RaidRecords.h"

using namespace DV::Model;

namespace {

// Each call makes a new object, so the pointer comparisons in the copy test show whether a mod is
// shared or duplicated. The amount has a default because most tests here depend on the stat and
// turns alone.
Ref<CombatantMod> Mod(const char* stat, int32_t turns, int32_t amount = 10) {
    auto mod = std::make_shared<CombatantMod>();
    mod->stat = stat;
    mod->turns = turns;
    mod->amount = amount;
    return mod;
}

// Just the input values are set; the delta, the started-alive flag and the identity keep their
// initial state until a turn method fills them. Leaving out mods gives a fighter with no list,
// which is not the same as an empty list.
Ref<CombatantState> Fighter(const char* id, int32_t hp, int32_t maxHp, int32_t atk, RefList<CombatantMod> mods = std::nullopt) {
    auto c = std::make_shared<CombatantState>();
    c->CapoId = id;
    c->CurrentHP = hp;
    c->MaxHP = maxHp;
    c->MaxATK = atk;
    c->Mods = std::move(mods);
    return c;
}

// The team totals are not filled in here; a test that checks them has to call CalculateDeltas
// first.
CombatTurn Turn(int32_t number, std::vector<Ref<CombatantState>> local, std::vector<Ref<CombatantState>> enemy) {
    CombatTurn turn;
    turn.Turn = number;
    turn.LocalTeam = std::move(local);
    turn.EnemyTeam = std::move(enemy);
    return turn;
}

Ref<CombatBotInfo> Info(const char* id) {
    auto info = std::make_shared<CombatBotInfo>();
    info->CapoId = id;
    return info;
}

}  // namespace

// Deltas against the previous turn, or against full HP without one; totals count the attack of the living.
TEST(CombatTurnTest, DeltasStartedAliveAndTotals) {
    // The delta is the HP now minus the HP before, so 120 to 80 gives -40. Without a previous turn
    // the maximum of 150 stands in, so 70 gives -80. HP is not clamped at zero: 30 to -5 gives
    // -35, and the team total becomes -5 + 60 = 55.
    struct Case {
        const char* name;
        int32_t before;  // -1: no previous turn
        int32_t after;
        int32_t delta;
        bool startedAlive;
    };
    const std::vector<Case> cases = {
        {"hit", 120, 80, -40, true},     {"fainted before", 0, 0, 0, false}, {"healed", 50, 90, 40, true},
        {"no previous turn", -1, 70, -80, true}, {"faints now", 30, -5, -35, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second local fighter stays the same, adding a constant 60 HP, 100 maximum HP and 20
        // attack, so differences between cases come from the first one alone.
        CombatTurn now = Turn(2, {Fighter("a", c.after, 150, 30), Fighter("b", 60, 100, 20)}, {Fighter("n", 0, 90, 25)});
        if (c.before < 0) {
            now.CalculateDeltas(nullptr);
        } else {
            CombatTurn before = Turn(1, {Fighter("a", c.before, 150, 30), Fighter("b", 60, 100, 20)}, {Fighter("n", 10, 90, 25)});
            now.CalculateDeltas(&before);
            EXPECT_EQ(-10, now.EnemyTeam->at(0)->DeltaHP);
            // The flag follows the HP of the previous turn, so the enemy that falls from 10 to 0
            // still counts as having started alive.
            EXPECT_TRUE(now.EnemyTeam->at(0)->StartedAliveThisTurn);
        }
        EXPECT_EQ(c.delta, now.LocalTeam->at(0)->DeltaHP);
        EXPECT_EQ(c.startedAlive, now.LocalTeam->at(0)->StartedAliveThisTurn);
        EXPECT_EQ(c.after + 60, now.LocalHP);
        EXPECT_EQ(250, now.MaxLocalHP);
        EXPECT_EQ((c.after > 0 ? 30 : 0) + 20, now.LocalATK) << "only the living attack";
        EXPECT_EQ(0, now.EnemyATK);
        // A fallen fighter still counts towards the maximum: the enemy at 0 HP adds its 90 here
        // but no attack above.
        EXPECT_EQ(90, now.MaxEnemyHP);
    }
}

// Teams of different lengths between turns, or against the identities, are walked to the shorter one.
TEST(CombatTurnTest, MismatchedTeamsAreWalkedToTheShorterAndLogged) {
    Engine::ScopedLogCapture log;
    CombatTurn before = Turn(1, {Fighter("a", 50, 100, 10)}, {});
    CombatTurn now = Turn(2, {Fighter("a", 40, 100, 10), Fighter("b", 30, 100, 10)}, {Fighter("n", 5, 10, 1)});
    now.CalculateDeltas(&before);
    EXPECT_EQ(-10, now.LocalTeam->at(0)->DeltaHP);
    // The second fighter has no counterpart in the earlier turn, so its values stay as they were
    // built: no delta, and the flag false although it has 30 HP.
    EXPECT_EQ(0, now.LocalTeam->at(1)->DeltaHP);
    EXPECT_FALSE(now.LocalTeam->at(1)->StartedAliveThisTurn);
    EXPECT_TRUE(log.Sink().ContainsSubstring("Local team of 2 combatants after a turn of 1"));

    // Clearing the log keeps the messages about the turn lengths out of the checks on identities
    // below.
    log.Sink().Clear();
    // Identities are paired by index, so the third one is left over. A missing list counts as 0
    // identities, and the enemy's info stays null.
    now.SetupCombatantsInfo(std::vector<Ref<CombatBotInfo>>{Info("a"), Info("b"), Info("c")}, std::nullopt);
    EXPECT_EQ("b", now.LocalTeam->at(1)->CombatantInfo->CapoId.value_or(""));
    EXPECT_EQ(nullptr, now.EnemyTeam->at(0)->CombatantInfo);
    EXPECT_TRUE(log.Sink().ContainsSubstring("Local team of 2 combatants with 3 identities"));
    EXPECT_TRUE(log.Sink().ContainsSubstring("Enemy team of 1 combatants with 0 identities"));
}

// Copies: new combatant and mod lists holding the same mods, no shots; DeepClone adds the totals.
TEST(CombatTurnTest, CloneAndDeepCloneCopySemantics) {
    CombatTurn source = Turn(3, {Fighter("a", 40, 100, 10, std::vector<Ref<CombatantMod>>{Mod("atk", 2)})}, {Fighter("n", 5, 10, 1)});
    source.LocalTeam->at(0)->CombatantInfo = Info("a");
    source.LocalTeam->at(0)->DeltaHP = -7;
    source.LocalShootingInfo = std::vector<Ref<ShootingInfo>>{std::make_shared<ShootingInfo>()};
    source.EnemyShootingInfo = source.LocalShootingInfo;
    auto skill = std::make_shared<SkillState>();
    skill->skillId = "sk";
    skill->effects = std::vector<Ref<SkillEffectState>>{std::make_shared<SkillEffectState>()};
    source.Skills = std::vector<Ref<SkillState>>{skill};
    source.LastTurn = true;
    source.LocalVictory = true;
    // This fills the source's totals and gives its fighter a delta of 40 - 100 = -60, so the 0
    // expected in each copy shows that deltas are not carried over.
    source.CalculateDeltas(nullptr);

    for (const bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "DeepClone" : "Clone");
        CombatTurn copy;
        // The marker shows whether the total is written: Clone leaves 999 in place, while
        // DeepClone replaces it with the source's 40.
        copy.LocalHP = 999;
        deep ? copy.DeepClone(&source) : copy.Clone(&source);
        EXPECT_EQ(3, copy.Turn);
        EXPECT_TRUE(copy.LastTurn && copy.LocalVictory);
        EXPECT_FALSE(copy.LocalShootingInfo);
        EXPECT_FALSE(copy.EnemyShootingInfo);
        const auto& a = source.LocalTeam->at(0);
        const auto& b = copy.LocalTeam->at(0);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->Mods->at(0), b->Mods->at(0)) << "the mods are shared";
        // This must come after the check on the shared mod, since it empties the copy's list. The
        // source's list still has its one entry, so the lists are separate.
        b->Mods->clear();
        EXPECT_EQ(1u, a->Mods->size()) << "their lists are not";
        EXPECT_EQ(a->CombatantInfo, b->CombatantInfo);
        EXPECT_EQ(0, b->DeltaHP);
        EXPECT_NE(source.Skills->at(0), copy.Skills->at(0));
        // Skills follow the same pattern as fighters: the skill object is new, but the effects in
        // its list are the same objects as in the source.
        EXPECT_EQ(source.Skills->at(0)->effects->at(0), copy.Skills->at(0)->effects->at(0));
        EXPECT_EQ("sk", copy.Skills->at(0)->skillId.value_or(""));
        EXPECT_EQ(deep ? source.LocalHP : 999, copy.LocalHP);
        EXPECT_EQ(deep ? source.MaxEnemyHP : 0, copy.MaxEnemyHP);
    }
}

// Mods with fewer than two turns left are dropped; the others keep their turns; missing lists are skipped.
TEST(CombatTurnTest, DecreaseModsTurnsDropsTheExpiring) {
    CombatTurn turn = Turn(1,
                           {Fighter("a", 1, 1, 1, std::vector<Ref<CombatantMod>>{Mod("atk", 0), Mod("hp", 1), Mod("shield", 2), Mod("stun", 5)}),
                            Fighter("b", 1, 1, 1)},
                           {Fighter("n", 1, 1, 1, std::vector<Ref<CombatantMod>>{Mod("hp", 1)})});
    turn.DecreaseModsTurns();
    const auto& mods = *turn.LocalTeam->at(0)->Mods;
    ASSERT_EQ(2u, mods.size());
    // Despite the method's name, the turns that remain are not reduced: 2 stays 2 and 5 stays 5,
    // while the mods with 0 and 1 are gone.
    EXPECT_EQ(2, mods[0]->turns);
    EXPECT_EQ(5, mods[1]->turns);
    EXPECT_FALSE(turn.LocalTeam->at(1)->Mods);
    // A list that loses its last mod remains as an empty list, whereas the fighter above that had
    // no list still has none.
    EXPECT_TRUE(turn.EnemyTeam->at(0)->Mods->empty());
}

TEST(CombatTurnTest, HasModActive) {
    struct Case {
        RefList<CombatantMod> mods;
        SkillModType stat;
        bool active;
    };
    // A mod is active when its stat matches and it has at least one turn left. In the last case
    // the expired "atk" entry must not end the search before the "hp" entry with 2 turns is
    // reached.
    const std::vector<Case> cases = {
        {std::nullopt, SkillModType::stun, false},
        {std::vector<Ref<CombatantMod>>{Mod("stun", 1)}, SkillModType::stun, true},
        {std::vector<Ref<CombatantMod>>{Mod("stun", 0)}, SkillModType::stun, false},
        {std::vector<Ref<CombatantMod>>{Mod("shield", 3)}, SkillModType::stun, false},
        {std::vector<Ref<CombatantMod>>{Mod("atk", 0), Mod("hp", 2)}, SkillModType::hp, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].active, Fighter("a", 1, 1, 1, cases[i].mods)->HasModActive(cases[i].stat));
    }
}

TEST(CombatTurnTest, SetCombatantInfoFormsAndToString) {
    CombatantState c;
    CapoState capo;
    capo.CapoID = "c1";
    capo.Level = 4;
    // Both overloads build the identity from a capo record and a position; the second call below
    // replaces the level 4 set here with 7.
    c.SetCombatantInfo(capo, Engine::Vector2Int{2, 1});
    EXPECT_EQ("c1", c.CombatantInfo->CapoId.value_or(""));
    EXPECT_EQ(4, c.CombatantInfo->Level);
    EXPECT_EQ(2, c.CombatantInfo->Position->x);
    EXPECT_EQ(1, c.CombatantInfo->Position->y);
    RaidCapoState raid;
    raid.CapoID = "r1";
    raid.Level = 7;
    c.SetCombatantInfo(raid, Engine::Vector2Int{0, 0});
    EXPECT_EQ(7, c.CombatantInfo->Level);
    EXPECT_FALSE(c.CombatantInfo->IsBoss);

    // The delta prints as 0 because CalculateDeltas has not run on this turn. The comparison is
    // exact, including the space after "curHp:" alone and the absence of a final line break.
    CombatTurn turn = Turn(2, {Fighter("a", 40, 100, 10)}, {Fighter("n", 5, 10, 1)});
    EXPECT_EQ("Turn [2]\nLocal:\na -> curHp: 40 maxHp:100 deltaHp:0 maxAtk:10\nEnemy:\nn -> curHp: 5 maxHp:10 deltaHp:0 maxAtk:1",
              turn.ToString());
}
