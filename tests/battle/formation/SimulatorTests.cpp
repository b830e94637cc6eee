// The stat preview: passive mods by activation level, mode, target, effect and rounding, the boost
// mod first on the player's side only, and the map's order.

#include <gtest/gtest.h>

#include "src/battle/preview/CombatantStatsSimulator.h"
#include "tests/battle/capos/CapoFixture.h"

namespace {

using DV::Model::Ref;

// One authored skill in plain values, turned into a full skill configuration by Customise. passive
// defaults to true, so a case spells it out just to switch the skill off.
struct PassiveSkill {
    const char* type;
    const char* target;
    float amount;
    const char* amountType;
    bool passive = true;
};

// c1's role skill (from level 1) is the skill under test; c5 shares c1's role.
class SimulatorTest : public CapoTest::World {
protected:
    // Read when Customise builds the package, so a new value has no effect until the world is set
    // up again; Reload does both.
    PassiveSkill roleSkill{"atkBuff", "self", 0, "flat"};
    CombatantStatsSimulator simulator;

    // Writes the skills, the base stats and the role into the configuration package. Reload relies
    // on SetUp coming back through here with the roleSkill it has just stored.
    void Customise(DV::Model::ConfigsResponse& package) override {
        package.skill.emplace();
        // Builds one skill with one effect. The turn count is the same 3 for each skill, since
        // these tests compare stats and amounts and not durations.
        auto add = [&](std::string id, const PassiveSkill& authored) {
            auto skill = std::make_shared<DV::Model::SkillConfig>();
            skill->ID = id;
            skill->PassiveMode = authored.passive;
            skill->EffectConfig = std::make_shared<DV::Model::SkillEffectConfig>();
            skill->EffectConfig->type = authored.type;
            skill->EffectConfig->target = authored.target;
            skill->EffectConfig->amount = authored.amount;
            skill->EffectConfig->amountType = authored.amountType;
            skill->EffectConfig->turns = 3;
            package.skill->push_back(skill);
        };
        add("sk_role_c1", roleSkill);
        add("sk_weapon_c2", {"hpBuff", "self", 5, "flat"});  // from level 4
        for (auto& capo : *package.capo) {
            // An HP of 455 makes rounding visible: 10 percent is 45.5, which the expectations
            // below want as 46. A round base such as 450 would give 45 whichever way the simulator
            // rounds.
            if (*capo->CapoId == "c1") capo->VITBase = 455;
            if (*capo->CapoId == "c5") capo->Role = "strategist";
        }
    }
    // The skill is stored before the world is rebuilt, because SetUp reads it while the package is
    // made. Capos are owned again after each call; the simulator member is the same object
    // throughout.
    void Reload(const PassiveSkill& skill) {
        roleSkill = skill;
        TearDown();
        SetUp();
    }
    // Writes the mods as "stat:amount" pairs in list order, such as "atk:1 hp:46". A state without
    // a list gives "-" and an empty list gives "", which keeps "no skill reached this capo" apart
    // from "a skill reached it but yielded no mod".
    static std::string Mods(const Ref<DV::Model::CombatantState>& state) {
        std::string text;
        if (!state->Mods) return "-";
        for (const auto& mod : *state->Mods) text += (text.empty() ? "" : " ") + *mod->stat + ":" + std::to_string(mod->amount);
        return text;
    }
};

TEST_F(SimulatorTest, PassiveModsFollowTheEffectTypeAmountAndRounding) {
    struct Case {
        PassiveSkill skill;
        const char* mods;  // c1 at level 1: attack 10, HP 455
    };
    // Fractions go up: 12.3 flat becomes 13, and a shield of 5.2 becomes 6 although its type says
    // percent, so a shield's amount is taken as it stands. An unknown amount type counts as
    // percent, giving 46 again. An unknown effect type still leaves an empty list, while an
    // unknown target or a skill that is not passive leaves none.
    const Case cases[] = {
        {{"atkBuff", "self", 12.3f, "flat"}, "atk:13"},
        {{"hpBuff", "self", 10, "percent"}, "hp:46"},
        {{"atkBuff", "self", 10, "percent"}, "atk:1"},
        {{"atkAndHpBuff", "self", 10, "percent"}, "atk:1 hp:46"},
        {{"hpBuff", "self", 10, "no such type"}, "hp:46"},
        {{"shield", "self", 5.2f, "percent"}, "shield:6"},
        {{"debuff", "self", 5, "flat"}, ""},
        {{"teleport", "self", 5, "flat"}, ""},
        {{"atkBuff", "everyone", 5, "flat"}, "-"},
        {{"atkBuff", "self", 5, "flat", false}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skill.type) + " " + c.skill.target);
        Reload(c.skill);
        Own("c1", 1);
        const auto states = simulator.SimulateMods({{"c1", {0, 0}}}, State()->CapoStates);
        ASSERT_EQ(1u, states.size());
        EXPECT_EQ(c.mods, Mods(states[0]));
        // The mods stand beside the base values and are not added into them: HP stays 455 even
        // where the list says "hp:46".
        EXPECT_EQ(455, states[0]->CurrentHP);
        EXPECT_EQ(10, states[0]->MaxATK);
    }
    // These messages come from different cases of the loop, so the log capture has to outlast the
    // reloads. The blank at the end of the last text belongs to what is matched.
    EXPECT_TRUE(logs.Sink().Contains("COMSTATS-> Trying to apply an unsupported mod type: teleport"));
    EXPECT_TRUE(logs.Sink().Contains("COMSTATS-> Trying to apply an unsupported skill effect target: everyone"));
    EXPECT_TRUE(logs.Sink().Contains("COMSTATS-> RecalculateModsInLocalTeam COMPLETED "));
}

// At level 3 the role entry of level 2 is open but names a skill the package lacks, and the weapon
// entry of level 4 is still shut, so no list is made. Raising the same capo to 4 lets the weapon's
// flat 5 HP through.
TEST_F(SimulatorTest, ActivationLevelGatesEachSkillEntry) {
    Own("c2", 3);  // role skill (level 2, no such skill) and weapon skill (level 4)
    EXPECT_EQ("-", Mods(simulator.SimulateMods({{"c2", {0, 0}}}, State()->CapoStates)[0]));
    State()->CapoStates->front()->Level = 4;
    EXPECT_EQ("hp:5", Mods(simulator.SimulateMods({{"c2", {0, 0}}}, State()->CapoStates)[0]));
}

// At level 1 the skill under test belongs to c1 alone, so each mod seen on another capo was given
// by c1. The expected texts run in the order of the map's entries.
TEST_F(SimulatorTest, TargetsPickSelfTheRowNeighboursOrTheRole) {
    struct Case {
        const char* target;
        std::vector<std::string> mods;  // c1, c2, c3, c4, c5
    };
    const Case cases[] = {
        {"self", {"atk:2", "-", "-", "-", "-"}},
        {"adjacent", {"-", "atk:2", "atk:2", "-", "-"}},
        {"roleTag", {"atk:2", "-", "-", "-", "atk:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Reload({"atkBuff", c.target, 2, "flat"});
        for (const char* id : {"c1", "c2", "c3", "c4", "c5"}) Own(id, 1);
        // c2 and c3 beside c1 in its row, c4 below c1, c5 two cells away.
        const CombatantStatsSimulator::CellMap map{{"c1", {1, 0}}, {"c2", {0, 0}}, {"c3", {2, 0}}, {"c4", {1, 1}}, {"c5", {3, 0}}};
        const auto states = simulator.SimulateMods(map, State()->CapoStates);
        ASSERT_EQ(5u, states.size());
        for (size_t i = 0; i < states.size(); ++i) {
            // The index ties three things together: the map's entry, the returned state and the
            // expected text. It holds because each of the five capos is owned and configured, so
            // none is left out.
            EXPECT_EQ(map[i].first, *states[i]->CapoId);
            EXPECT_EQ(c.mods[i], Mods(states[i])) << map[i].first;
        }
    }
}

// A boost source whose two answers both come from the one pointer, so it cannot report an active
// boost while handing out null.
class FixedBoost : public DV::ServerMediation::ICombatBoostSource {
public:
    Ref<DV::Model::CombatBoostData> boost;
    bool BoostActive() const override { return boost != nullptr; }
    Ref<DV::Model::CombatBoostData> CacheBoostData() const override { return boost; }
};

TEST_F(SimulatorTest, TheBoostComesFirstOnThePlayersSideAndNeverOnEnemies) {
    Reload({"atkBuff", "self", 2, "flat"});
    FixedBoost boost;
    boost.boost = std::make_shared<DV::Model::CombatBoostData>();
    boost.boost->stat = "hp";
    boost.boost->amount = 30;
    boost.boost->turns = 1;
    // The source is a local of this test, so the simulator must not be used with it after the body
    // ends.
    simulator.m_Boost = &boost;
    Own("c1", 1);
    Own("c3", 2);
    // The map names c3 before c1 although c1 was owned first, so the result shows the map's order
    // deciding. c3 has no skill here and shows the boost alone.
    const auto mine = simulator.SimulateMods({{"c3", {0, 0}}, {"c1", {1, 0}}}, State()->CapoStates);
    ASSERT_EQ(2u, mine.size());
    EXPECT_EQ("hp:30", Mods(mine[0]));
    EXPECT_EQ("hp:30 atk:2", Mods(mine[1]));
    ASSERT_TRUE(mine[1]->CombatantInfo && mine[1]->CombatantInfo->Position);
    EXPECT_EQ(1, mine[1]->CombatantInfo->Position->x);
    EXPECT_EQ(1, mine[1]->CombatantInfo->Level);

    auto bot = std::make_shared<DV::Model::CombatBotInfo>();
    bot->CapoId = "c1";
    bot->Level = 2;
    // The overload for bots is given the same simulator with the boost still set, and the boost
    // must stay out. An attack of 12 instead of 10 comes from the bot's level 2.
    const auto enemies = simulator.SimulateMods({{"c1", {0, 0}}}, DV::Model::RefList<DV::Model::CombatBotInfo>{{bot}});
    ASSERT_EQ(1u, enemies.size());
    EXPECT_EQ("atk:2", Mods(enemies[0]));
    // Compares pointers: the enemy's state refers to the very bot object passed in, not to a copy
    // of it.
    EXPECT_EQ(bot, enemies[0]->CombatantInfo);
    EXPECT_EQ(12, enemies[0]->MaxATK);
}

// "ghost" has no configuration and c2 is configured but not owned, so it has no level. Both are
// skipped without a gap, which means a result's index need not match the map's index.
TEST_F(SimulatorTest, CaposWithoutConfigurationOrLevelAreLeftOut) {
    Own("c1", 1);
    const auto states = simulator.SimulateMods({{"ghost", {0, 0}}, {"c2", {1, 0}}, {"c1", {2, 0}}}, State()->CapoStates);
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ("c1", *states[0]->CapoId);
}

}  // namespace
