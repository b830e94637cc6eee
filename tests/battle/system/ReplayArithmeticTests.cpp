// The replay's arithmetic on the editable turn: damage against shields and HP pools, heal with its
// overflow, the order in which a turn's skills are shown and which operation each effect kind is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/battle/skills/SkillEffectTable.h"
#include "src/battle/system/ReplayArithmetic.h"

namespace {

using DV::Model::CombatantMod;
using DV::Model::CombatantState;
using DV::Model::SkillModType;

// Makes a combatant whose mods all last 2 turns. With withList false, Mods stays absent, which is
// a different state from an empty list and is tested separately.
CombatantState Combatant(int hp, int maxHp, std::vector<std::pair<std::string, int>> mods = {}, bool withList = true) {
    CombatantState c;
    c.CapoId = "capo_01";
    c.CurrentHP = hp;
    c.MaxHP = maxHp;
    if (withList) {
        c.Mods.emplace();
        for (const auto& [stat, amount] : mods) {
            auto mod = std::make_shared<CombatantMod>();
            mod->stat = stat;
            mod->amount = amount;
            mod->turns = 2;
            c.Mods->push_back(mod);
        }
    }
    return c;
}

// A shield amount is a percentage and only the largest one counts; the hp pools then absorb what
// is left, in list order.
TEST(ConfrontDamageWithMods, TheLargestShieldCutsThenThePoolsAbsorbInOrder) {
    struct Case {
        const char* name;
        int damage;
        std::vector<std::pair<std::string, int>> mods;
        // What remains to be taken from the HP once shields and pools have done their part.
        int expected;
        // The mod amounts after the call, in list order. Shields keep their amount, while pools
        // shrink by what they absorbed.
        std::vector<int> amountsAfter;
    };
    // In the first row the 50 shield halves 37 to 18.5, which drops to 18; the pool of 10 empties,
    // and the pool of 30 takes the other 8 and keeps 22. Adding the shields up to 70 would have
    // left 11. In the second row 85 percent of 7 is 5.95 and gives 5, so the fraction is cut off,
    // not rounded.
    const Case cases[] = {
        {"37 against shields 20 and 50 and pools 10 and 30", 37, {{"shield", 20}, {"shield", 50}, {"hp", 10}, {"hp", 30}}, 0, {20, 50, 0, 22}},
        {"7 against a shield of 15", 7, {{"shield", 15}}, 5, {15}},
        {"40 against a shield of 25", 40, {{"shield", 25}}, 30, {25}},
        {"a shield of 0 cuts nothing", 40, {{"shield", 0}}, 40, {0}},
        {"a pool smaller than the damage is emptied", 25, {{"hp", 10}}, 15, {0}},
        {"a pool at least the damage takes it all", 10, {{"hp", 10}, {"hp", 5}}, 0, {0, 5}},
        {"atk and stun mods take nothing", 12, {{"atk", 30}, {"stun", 1}}, 12, {30, 1}},
    };
    for (const Case& c : cases) {
        // Each row needs a fresh combatant, because the call drains the pools in place.
        CombatantState combatant = Combatant(100, 100, c.mods);
        EXPECT_EQ(c.expected, BattleReplay::ConfrontDamageWithMods(combatant, c.damage)) << c.name;
        // This has to stop the test when the sizes differ, since the loop below indexes both
        // lists. An emptied pool stays as an entry with amount 0.
        ASSERT_EQ(c.amountsAfter.size(), combatant.Mods->size()) << c.name << ": pools stay in the list";
        for (size_t i = 0; i < c.amountsAfter.size(); ++i) EXPECT_EQ(c.amountsAfter[i], (*combatant.Mods)[i]->amount) << c.name << " mod " << i;
    }
    CombatantState bare = Combatant(100, 100, {}, false);
    EXPECT_EQ(37, BattleReplay::ConfrontDamageWithMods(bare, 37)) << "no mod list";
}

TEST(Heal, OverflowBecomesAShieldOnlyWithOverflowTurns) {
    CombatantState c = Combatant(90, 100);
    // 90 plus 30 would be 120: the HP stops at the maximum of 100, 10 is reported as shown, and
    // the other 20 becomes a shield lasting the 2 overflow turns.
    BattleReplay::HealOutcome healed = BattleReplay::Heal(c, 30, 2);
    EXPECT_EQ(100, c.CurrentHP);
    EXPECT_EQ(10, healed.shown);
    ASSERT_EQ(1u, c.Mods->size());
    EXPECT_EQ("shield", *(*c.Mods)[0]->stat);
    EXPECT_EQ(20, (*c.Mods)[0]->amount);
    EXPECT_EQ(2, (*c.Mods)[0]->turns);

    CombatantState plain = Combatant(90, 100);
    // The same heal with 0 overflow turns: the surplus 20 is lost and no mod is added.
    healed = BattleReplay::Heal(plain, 30, 0);
    EXPECT_EQ(100, plain.CurrentHP);
    EXPECT_EQ(10, healed.shown);
    EXPECT_TRUE(plain.Mods->empty());

    // Starting from 0 HP makes the heal a revival. All 40 fit below the maximum, so the 3 overflow
    // turns have nothing to act on and the absent list stays absent.
    CombatantState fainted = Combatant(0, 100, {}, false);
    healed = BattleReplay::Heal(fainted, 40, 3);
    EXPECT_EQ(40, fainted.CurrentHP);
    EXPECT_EQ(40, healed.shown);
    EXPECT_TRUE(healed.revived);
    EXPECT_FALSE(fainted.Mods) << "no overflow, no list created";
}

// The first call has to create the missing list and the second must append to it, keeping the
// order of the calls.
TEST(AddMod, AppendsANamedModCreatingTheList) {
    CombatantState c = Combatant(50, 100, {}, false);
    BattleReplay::AddMod(c, SkillModType::atk, 15, 3);
    BattleReplay::AddMod(c, SkillModType::stun, 1, 1);
    ASSERT_TRUE(c.Mods);
    ASSERT_EQ(2u, c.Mods->size());
    EXPECT_EQ("atk", *(*c.Mods)[0]->stat);
    EXPECT_EQ(15, (*c.Mods)[0]->amount);
    EXPECT_EQ(3, (*c.Mods)[0]->turns);
    EXPECT_EQ("stun", *(*c.Mods)[1]->stat);
}

// Builds a skill with one effect, whose ids derive from the caster: "x" gives skill_x and
// target_x. The type is stored as given, so tests can pass names that match no kind.
DV::Model::Ref<DV::Model::SkillState> Skill(const std::string& caster, const std::string& type, bool activated = true,
                                            const std::string& targetTeam = "defense", int amount = 10, int turns = 2) {
    auto skill = std::make_shared<DV::Model::SkillState>();
    skill->capoId = caster;
    skill->skillId = "skill_" + caster;
    skill->activated = activated;
    // The caster's team is the opposite of the target's. Any target other than "defense",
    // including a string that names no team, makes the caster's team "defense".
    skill->team = targetTeam == "defense" ? "attack" : "defense";
    skill->targetTeam = targetTeam;
    skill->effects.emplace();
    auto effect = std::make_shared<DV::Model::SkillEffectState>();
    effect->capoId = "target_" + caster;
    effect->type = type;
    effect->amount = amount;
    effect->turns = turns;
    skill->effects->push_back(effect);
    return skill;
}

TEST(SkillsToShow, GroupsByKindInTheFixedOrderWithStunAndDamageTogether) {
    DV::Model::CombatTurn turn;
    turn.Skills.emplace();
    // Of these twelve, h is not activated and i has an unknown kind, so ten remain. The two damage
    // skills share a group, which makes nine groups.
    for (auto skill : {Skill("a", "heal"), Skill("b", "damage"), Skill("c", "stun"), Skill("d", "damage"), Skill("e", "atkBuff"),
                       Skill("f", "revive"), Skill("g", "shield"), Skill("h", "stun", false), Skill("i", "unknownKind"),
                       Skill("j", "hpBuff"), Skill("k", "debuff"), Skill("l", "atkAndHpBuff")})
        turn.Skills->push_back(skill);
    auto empty = std::make_shared<DV::Model::SkillState>();
    empty->activated = true;
    turn.Skills->push_back(empty);  // no effects: not shown

    const auto groups = BattleReplay::SkillsToShow(turn);
    std::vector<std::string> order;
    for (const auto& group : groups) {
        // Joining the caster ids shows both who is in a group and in what order: "damage:bd" means
        // b and d together, in the order of the turn's list.
        std::string casters;
        for (const auto* skill : group.skills) casters += *skill->capoId;
        order.push_back(std::string(SkillEffectName(group.type)) + ":" + casters);
        // Only stun and damage groups are shown together; every other kind must answer false.
        EXPECT_EQ(group.type == SkillEffect::stun || group.type == SkillEffect::damage, BattleReplay::ShownTogether(group.type));
    }
    const std::vector<std::string> expected{"stun:c", "atkBuff:e", "hpBuff:j", "atkAndHpBuff:l", "debuff:k",
                                            "shield:g", "damage:bd", "heal:a", "revive:f"};
    EXPECT_EQ(expected, order);
}

// Records the operations an effect becomes.
struct RecordingTarget : ISkillEffectTarget {
    // Each operation is kept as text in call order, so one vector comparison checks the kind,
    // side, target, numbers and sequence. L marks the player's side and E the enemy's.
    std::vector<std::string> calls;
    void ApplyDamageToCapo(bool local, const std::string& capo, int damage) override {
        calls.push_back(std::string("damage ") + (local ? "L " : "E ") + capo + " " + std::to_string(damage));
    }
    void ApplyHealToCapo(bool local, const std::string& capo, int heal, int overflow) override {
        calls.push_back(std::string("heal ") + (local ? "L " : "E ") + capo + " " + std::to_string(heal) + " " + std::to_string(overflow));
    }
    void AddModToCapo(bool local, SkillModType type, const std::string& capo, int amount, int turns) override {
        // Indexed by the enum's numeric value, so this order has to match SkillModType; reordering
        // the enum would make the records carry wrong names.
        static const char* names[] = {"atk", "shield", "stun", "hp"};
        calls.push_back(std::string("mod ") + names[static_cast<int>(type)] + " " + (local ? "L " : "E ") + capo + " " +
                        std::to_string(amount) + "/" + std::to_string(turns));
    }
    bool ManualSequence() const override { return false; }
    bool TakeContinue() override { return false; }
};

// The amount 10 and 2 turns come from Skill's defaults. The trailing 4 in the heal and revive rows
// is the overflow turns returned by the callback given to DeployEffect.
TEST(DeployEffect, EachEffectKindIsItsBattleOperation) {
    struct Case {
        const char* type;
        const char* targetTeam;
        std::vector<std::string> expected;
    };
    // A debuff becomes an atk mod with its amount passed on unchanged, just as atkBuff does; in
    // these rows only the target's side differs. atkAndHpBuff is the one kind that becomes two
    // operations, atk before hp.
    const Case cases[] = {
        {"stun", "defense", {"mod stun E target_x 10/2"}},
        {"atkBuff", "attack", {"mod atk L target_x 10/2"}},
        {"debuff", "defense", {"mod atk E target_x 10/2"}},
        {"shield", "attack", {"mod shield L target_x 10/2"}},
        {"damage", "defense", {"damage E target_x 10"}},
        {"heal", "attack", {"heal L target_x 10 4"}},
        {"revive", "attack", {"heal L target_x 10 4"}},
        {"hpBuff", "attack", {"mod hp L target_x 10/2"}},
        {"atkAndHpBuff", "attack", {"mod atk L target_x 10/2", "mod hp L target_x 10/2"}},
        {"Damage", "defense", {}},  // names are exact
        {"damage", "nonsense", {"damage L target_x 10"}},  // a team that does not parse is the player's
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        auto skill = Skill("x", c.type, true, c.targetTeam);
        BattleReplay::DeployEffect(target, *(*skill->effects)[0], *skill, [](const DV::Model::SkillState&) { return 4; });
        EXPECT_EQ(c.expected, target.calls) << c.type;
    }
}

// The presentation and the fallback share one table: each step's sound comes with it, and a heal's
// overflow turns are asked for only when a heal is applied.
TEST(SkillEffectTable, EachStepCarriesItsSoundAndOnlyHealsAskForOverflow) {
    using QRV::Audio::P_SfxID;
    struct Case {
        const char* type;
        std::vector<P_SfxID> sounds;
        int overflowAsks;
    };
    const Case cases[] = {
        {"stun", {P_SfxID::BATTLE_SKILL_CAPTAIN}, 0},
        {"debuff", {P_SfxID::BATTLE_DEBUFF_ALL_CAPOS}, 0},
        {"damage", {P_SfxID::BATTLE_DAMAGE_ALL_CAPOS}, 0},
        {"heal", {P_SfxID::BATTLE_HEAL_ALL_CAPOS}, 1},
        {"revive", {P_SfxID::BATTLE_REVIVE_ALL_CAPOS}, 1},
        {"atkAndHpBuff", {P_SfxID::BATTLE_BUFF_ALL_CAPOS, P_SfxID::BATTLE_HEAL_ALL_CAPOS}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        auto skill = Skill("x", c.type, true, "attack");
        std::vector<P_SfxID> sounds;
        int asks = 0;
        // The callback counts each request and then returns 3, so asks shows whether the overflow
        // turns were looked up at all. The result tells whether the kind was recognised.
        const bool known = DV::BattleSkills::ApplySkillEffect(target, true, *(*skill->effects)[0], [&] { return ++asks, 3; },
                                                              [&](P_SfxID id) { sounds.push_back(id); });
        // A row without sounds stands for an unknown kind, so "none" must return false and play
        // nothing.
        EXPECT_EQ(!c.sounds.empty(), known) << c.type;
        EXPECT_EQ(c.sounds, sounds) << c.type;
        EXPECT_EQ(c.overflowAsks, asks) << c.type;
    }
}

// The heal comes first in the list, but damage comes earlier in the show order and is applied
// first. The skill with 99 is not activated and leaves no record.
TEST(ApplySkillsDirectly, AppliesEveryShownEffectInTheShowOrder) {
    DV::Model::CombatTurn turn;
    turn.Skills.emplace();
    turn.Skills->push_back(Skill("a", "heal", true, "attack", 5));
    turn.Skills->push_back(Skill("b", "damage", true, "defense", 30));
    turn.Skills->push_back(Skill("c", "damage", false, "defense", 99));
    RecordingTarget target;
    // An empty callback is passed for the overflow turns, and the heal is then recorded with 0 of
    // them.
    BattleReplay::ApplySkillsDirectly(target, turn, {});
    const std::vector<std::string> expected{"damage E target_b 30", "heal L target_a 5 0"};
    EXPECT_EQ(expected, target.calls);
}

}  // namespace
