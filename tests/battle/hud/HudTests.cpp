// The combatant HUD: a display's numbers, colours and icons by its mods and side, the manager's
// pools, updates and releases (missing displays logged), the boost on the player's side, the parts
// moved under the shared parents a frame later, and the HP labels' type table.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/hud/HPDeltas.h"

namespace {

using DV::Model::CombatantMod;

// An image known by its name alone, which is what Look prints to tell which icon a display chose.
std::shared_ptr<Engine::Sprite> Sprite(const char* name) {
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->name = name;
    return sprite;
}

// Icons and texts sit in two groups under one home transform, because the manager later moves each
// group to a parent of its own and brings both back on release. Each reference a display needs is
// set here, so displays made from the template start out wired.
Engine::GameObject* DisplayTemplate() {
    Engine::GameObject* root = Engine::GameObject::CreateTemplate("P_CombatantUI");
    auto* display = root->AddComponent<CombatantUI>();
    Engine::GameObject* home = Engine::GameObject::Create("Aligner", root->GetTransform());
    display->m_Aligner = home->GetTransform();
    Engine::GameObject* icons = Engine::GameObject::Create("Icons", home->GetTransform());
    Engine::GameObject* texts = Engine::GameObject::Create("Texts", home->GetTransform());
    display->alignerIcons = icons->GetTransform();
    display->alignerTxts = texts->GetTransform();
    display->m_IconHP = Engine::GameObject::Create("IconHP", icons->GetTransform())->AddComponent<Engine::Image>();
    display->m_IconATK = Engine::GameObject::Create("IconATK", icons->GetTransform())->AddComponent<Engine::Image>();
    display->m_TxHP = Engine::GameObject::Create("HP", texts->GetTransform())->AddComponent<Engine::Text>();
    display->m_TxATK = Engine::GameObject::Create("ATK", texts->GetTransform())->AddComponent<Engine::Text>();
    // Each sprite is named after the field that holds it, so the expected looks below can be read
    // straight against the fields.
    display->sp_neutralHP = Sprite("neutralHP");
    display->sp_buffHP = Sprite("buffHP");
    display->sp_debuffHP = Sprite("debuffHP");
    display->sp_shieldHP = Sprite("shieldHP");
    display->sp_neutralATK = Sprite("neutralATK");
    display->sp_buffATK = Sprite("buffATK");
    display->sp_debuffATK = Sprite("debuffATK");
    display->sp_stunATK = Sprite("stunATK");
    return root;
}

// Keeps the order given. An empty argument yields an existing, empty list, so the "none" case
// tests a combatant without mods and not one whose list is missing.
DV::Model::RefList<CombatantMod> Mods(std::initializer_list<std::pair<const char*, int>> mods) {
    DV::Model::RefList<CombatantMod> list;
    list.emplace();
    for (auto [stat, amount] : mods) {
        auto mod = std::make_shared<CombatantMod>();
        mod->stat = stat;
        mod->amount = amount;
        mod->turns = 2;
        list->push_back(mod);
    }
    return list;
}

// Current HP equals maximum HP and the mod list stays unset, so what a display shows after
// spawning is the base values.
DV::Model::CombatantState Combatant(const char* id, int hp, int atk) {
    DV::Model::CombatantState state;
    state.CapoId = id;
    state.CurrentHP = hp;
    state.MaxHP = hp;
    state.MaxATK = atk;
    return state;
}

class HudTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture logs;
    CombatantUIManager* manager = nullptr;
    Engine::GameObject* texts = nullptr;
    Engine::GameObject* mods = nullptr;

    // The holder is created inactive and switched on last, so the template and both shared parents
    // are in place by the time the manager becomes active.
    void SetUp() override {
        Engine::GameObject* holder = Engine::GameObject::Create("CombatantUIManager", nullptr, false);
        manager = holder->AddComponent<CombatantUIManager>();
        manager->SetDisplayTemplate(DisplayTemplate());
        texts = Engine::GameObject::Create("AlignerTexts");
        mods = Engine::GameObject::Create("AlignerMods");
        manager->m_AlignerTexts = texts->GetTransform();
        manager->m_AlignerMods = mods->GetTransform();
        holder->SetActive(true);
    }
    // Turns a display into one text: HP, its colour and icon, a slash, then attack, its colour and
    // icon, as in "105 buff buffHP / 20 neutral neutralATK". One comparison then covers both
    // halves and shows the whole state on failure.
    static std::string Look(CombatantUI* display) {
        // Colours are compared with the display's own fields in a fixed order, so if two fields
        // held the same colour the earlier name would win.
        auto colour = [](const Engine::Color& c, const CombatantUI* d) {
            if (c == d->col_neutral) return "neutral";
            if (c == d->col_buff) return "buff";
            if (c == d->col_debuff) return "debuff";
            if (c == d->col_shield) return "shield";
            if (c == d->col_boost) return "boost";
            return "?";
        };
        // Whether the attack text is hidden is read from its object and not from the string, which
        // may still hold a number. Colour and icon are reported for a hidden text too.
        std::string atk = display->m_TxATK->GetGameObject()->ActiveSelf() ? display->m_TxATK->GetText() : "hidden";
        return display->m_TxHP->GetText() + " " + colour(display->m_TxHP->GetColor(), display) + " " +
               display->m_IconHP->GetSprite()->name + " / " + atk + " " + colour(display->m_TxATK->GetColor(), display) + " " +
               display->m_IconATK->GetSprite()->name;
    }
};

TEST_F(HudTest, RefreshStatsShowsColoursAndIconsByModsAndSide) {
    struct Case {
        const char* name;
        DV::Model::RefList<CombatantMod> mods;
        int side;
        bool boost;
        const char* look;
    };
    // Mods of one stat are summed before a look is chosen: 10 and -4 make +6, so 26 counts as a
    // buff. A shield changes colour and icon but not the number, which is 105 from the hp mod with
    // or without it, and a shield of 0 does not count as one. A stun hides the attack and keeps it
    // neutral despite the +5. The boost changes the HP colour on side 0 alone; the icon stays the
    // buff one.
    const Case cases[] = {
        {"none", Mods({}), 0, false, "100 neutral neutralHP / 20 neutral neutralATK"},
        {"atk +10 -4", Mods({{"atk", 10}, {"atk", -4}}), 0, false, "100 neutral neutralHP / 26 buff buffATK"},
        {"atk -4", Mods({{"atk", -4}}), 0, false, "100 neutral neutralHP / 16 debuff debuffATK"},
        {"shield 0", Mods({{"shield", 0}, {"hp", 5}}), 0, false, "105 buff buffHP / 20 neutral neutralATK"},
        {"shield 5", Mods({{"shield", 5}, {"hp", 5}}), 0, false, "105 shield shieldHP / 20 neutral neutralATK"},
        {"stun", Mods({{"stun", 1}, {"atk", 5}}), 0, false, "100 neutral neutralHP / hidden neutral stunATK"},
        {"unknown stat counts as atk", Mods({{"speed", 3}}), 0, false, "100 neutral neutralHP / 23 buff buffATK"},
        {"boost, player", Mods({{"hp", 30}}), 0, true, "130 boost buffHP / 20 neutral neutralATK"},
        {"boost, enemy", Mods({{"hp", 30}}), 1, true, "130 buff buffHP / 20 neutral neutralATK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spawning an id that is already shown keeps the old display, so the earlier case has to
        // be cleared before c1 can appear afresh.
        manager->Clear();
        manager->SpawnCombatantUI(c.side, Combatant("c1", 100, 20), glm::vec3(0.0f));
        CombatantUI* display = manager->GetCombatantUI(c.side, "c1");
        ASSERT_TRUE(display);
        // Set in each case, false included, so that no case depends on what a display was used for
        // before. It comes ahead of the update, which picks the colours.
        display->battleBoostActive = c.boost;
        DV::Model::CombatantState state = Combatant("c1", 100, 20);
        state.Mods = c.mods;
        // Passes a list holding one state; the next test uses the form that takes a single state.
        manager->UpdateCombatantState(c.side, {std::make_shared<DV::Model::CombatantState>(state)});
        EXPECT_EQ(c.look, Look(display));
    }
}

TEST_F(HudTest, TheManagerPoolsUpdatesReleasesAndMovesThePartsAFrameLater) {
    // Seven displays are asked for in one go, and each must be there at once, however many the
    // pool held beforehand.
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g"}) manager->SpawnCombatantUI(0, Combatant(id, 10, 1), glm::vec3(1.0f));
    manager->SpawnCombatantUI(0, Combatant("a", 99, 9), glm::vec3(1.0f));  // already shown: kept
    EXPECT_EQ(7u, manager->LocalCollection().size());
    // The second spawn of "a" carried 99 HP, so a shown 10 proves that neither the display nor its
    // values were replaced.
    EXPECT_EQ("10", manager->GetCombatantUI(0, "a")->m_TxHP->GetText());
    CombatantUI* a = manager->GetCombatantUI(0, "a");
    EXPECT_FALSE(a->isMoved);
    // Right after spawning the parts are still at home. The move needs frames to pass, which
    // happens here because the player's clock is stepped by hand.
    player.StepFrames(2);
    EXPECT_TRUE(a->isMoved);
    EXPECT_EQ(mods->GetTransform(), a->alignerIcons->GetParent());
    EXPECT_EQ(texts->GetTransform(), a->alignerTxts->GetParent());

    // After the release the test still reads the display through its pointer: it has been switched
    // off, not destroyed, and its parts are back under its own aligner. Left behind, they would
    // stay visible under the shared parents without their owner.
    manager->ReleaseCombatantUI(0, "a");
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    EXPECT_EQ(a->m_Aligner.Get(), a->alignerIcons->GetParent()) << "the parts go home with the display";
    // A second release, and an update for an id that was never spawned, change nothing and log the
    // side and the id.
    manager->ReleaseCombatantUI(0, "a");
    manager->UpdateCombatantState(1, Combatant("zz", 1, 1));
    EXPECT_TRUE(logs.Sink().Contains("COMSTATS-> Error: Trying to release missing combatantUI [0]:[a]"));
    EXPECT_TRUE(logs.Sink().Contains("COMSTATS-> Error: Trying to update missing combatantUI [1]:[zz]"));

    // The boost goes to the player's side only.
    manager->SpawnCombatantUI(1, Combatant("x", 10, 1), glm::vec3(0.0f));
    DV::Model::CombatBoostData boost;
    boost.stat = "atk";
    boost.amount = 4;
    manager->OnBoostActived(&boost);
    // Capo b had 1 attack and shows 1 + 4 = 5; the enemy x has the same base and still shows 1.
    EXPECT_EQ("5", manager->GetCombatantUI(0, "b")->m_TxATK->GetText());
    EXPECT_EQ("1", manager->GetCombatantUI(1, "x")->m_TxATK->GetText());

    manager->Clear();
    EXPECT_TRUE(manager->LocalCollection().empty());
    EXPECT_TRUE(manager->EnemyCollection().empty());
    // Clearing has to fetch the moved parts as well: the icons of the six displays still shown
    // were under this parent, and none may remain.
    EXPECT_EQ(0u, mods->GetTransform()->ChildCount());
}

TEST(HPDeltaTest, PopAndPopSkillShowTheirTextByType) {
    Engine::Player player{Engine::ClockMode::Manual};
    // Inactive until the five texts are assigned, so the label has its references when it is
    // switched on.
    Engine::GameObject* object = Engine::GameObject::Create("Label", nullptr, false);
    auto* label = object->AddComponent<HPDeltaInstance>();
    std::map<std::string, Engine::Text*> texts;
    for (const char* name : {"positive", "negative", "shield", "buff", "debuff"})
        texts[name] = Engine::GameObject::Create(name, object->GetTransform())->AddComponent<Engine::Text>();
    label->textDeltaPositive = texts["positive"];
    label->textDeltaNegative = texts["negative"];
    label->textDeltaShield = texts["shield"];
    label->textDeltaBuff = texts["buff"];
    label->textDeltaDebuff = texts["debuff"];
    object->SetActive(true);
    // Joins the visible texts, in the map's alphabetical order. Since a hidden text adds nothing
    // and two visible ones would run together, an exact match also proves that the others are
    // hidden.
    auto shown = [&] {
        std::string text;
        for (const auto& [name, t] : texts)
            if (t->GetGameObject()->ActiveSelf()) text += name + ":" + t->GetText();
        return text;
    };
    // Once switched on and before the first pop, the label shows nothing.
    EXPECT_EQ("", shown());
    struct Case {
        int delta;
        std::optional<SkillEffect> type;  // none: Pop
        const char* shows;
    };
    // Pop goes by the sign, with 0 on the negative side. PopSkill goes by the type and takes
    // amounts as positive numbers, so damage of 25 is written as -25. The stun case follows a buff
    // on the same label, so its empty result also shows that the earlier text was taken down.
    const Case cases[] = {
        {-3, std::nullopt, "negative:-3"}, {0, std::nullopt, "negative:0"}, {7, std::nullopt, "positive:7"},
        {25, SkillEffect::damage, "negative:-25"}, {8, SkillEffect::heal, "positive:8"}, {8, SkillEffect::revive, "positive:8"},
        {4, SkillEffect::debuff, "debuff:4"}, {5, SkillEffect::shield, "shield:5"}, {6, SkillEffect::atkBuff, "buff:6"},
        {6, SkillEffect::hpBuff, "buff:6"}, {6, SkillEffect::atkAndHpBuff, "buff:6"}, {10, SkillEffect::stun, ""},
        {10, SkillEffect::none, ""},
    };
    for (const Case& c : cases) {
        // Calls run back to back on one label without a frame between them, so each call has to
        // hide what the previous one showed.
        if (c.type) label->PopSkill(c.delta, *c.type); else label->Pop(c.delta);
        EXPECT_EQ(c.shows, shown()) << c.delta;
    }
}

TEST(HPDeltaTest, TheManagerDropsZeroAndUnknownCapos) {
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::GameObject* original = Engine::GameObject::CreateTemplate("P_HPDelta");
    auto* instance = original->AddComponent<HPDeltaInstance>();
    // The template has two of the five texts, enough because this test shows nothing but a plain
    // loss.
    instance->textDeltaNegative = Engine::GameObject::Create("negative", original->GetTransform())->AddComponent<Engine::Text>();
    instance->textDeltaPositive = Engine::GameObject::Create("positive", original->GetTransform())->AddComponent<Engine::Text>();
    Engine::GameObject* holder = Engine::GameObject::Create("HPDeltas", nullptr, false);
    auto* deltas = holder->AddComponent<HPDeltas>();
    deltas->SetLabelTemplate(original);
    holder->SetActive(true);
    deltas->SpawnHpDelta(0, "c1", glm::vec3(0.0f));
    HPDeltaInstance* label = deltas->GetLabel(0, "c1");
    ASSERT_TRUE(label);
    // The zero is dropped by the manager: the label's own Pop would show "0" in the negative text,
    // as the table in the test above has it.
    deltas->PopHPDelta(0, "c1", 0, SkillEffect::none);
    EXPECT_FALSE(label->textDeltaNegative->GetGameObject()->ActiveSelf());
    deltas->PopHPDelta(0, "nobody", -5, SkillEffect::none);
    // A label is found by side and id together, so c1 on side 1 is as unknown as "nobody", and
    // side 0's label must not react.
    deltas->PopHPDelta(1, "c1", -5, SkillEffect::none);
    EXPECT_FALSE(label->textDeltaNegative->GetGameObject()->ActiveSelf());
    // The effect none has to be shown by the sign here, because the label's PopSkill shows nothing
    // for that type.
    deltas->PopHPDelta(0, "c1", -5, SkillEffect::none);
    EXPECT_EQ("-5", label->textDeltaNegative->GetText());
    deltas->Clear();
    // The lookup gives null after the clear; the label pointer taken earlier is not to be used
    // from here on.
    EXPECT_EQ(nullptr, deltas->GetLabel(0, "c1"));
}

}  // namespace
