// The formation panel over the staged arena: the strip's order (owned capos by rarity then level,
// the raid team in its order with dead markers), the start button against the minimum, the one-time
// cancel button, the boost offer or the boost in force, the enemy team a second after the strip.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/results/BattleModifier.h"
#include "src/core/foundation/NotificationCenter.h"
#include "src/ui/widgets/ButtonDim.h"
#include "tests/battle/formation/DragFixture.h"

namespace {

// Stands in for the battle flow behind the panel: tests set its flags and pending boost, and it
// records what the panel asks for.
class FixtureBattle : public IFormationBattle {
public:
    bool tutorial = false, raid = false;
    // Null means that no boost is pending, the state in which the offer button shows.
    DV::Model::Ref<DV::Model::CombatBoostData> pending;
    std::vector<std::string> calls;
    BattleFormation* panel = nullptr;
    bool InFirstTimeTutorial() const override { return tutorial; }
    bool InRaidMode() const override { return raid; }
    DV::Model::Ref<DV::Model::CombatBoostData> PendingCombatBoost() const override { return pending; }
    // Records the request, then hands the boost straight back to the panel as if activation had
    // succeeded at once. Both the panel pointer and the stat must be set, as neither is checked.
    void ActivateBoost(const DV::Model::CombatBoostData& boost) override {
        calls.push_back("activate " + *boost.stat);
        panel->OnBoost(boost);
    }
    void OpenBoostOffer() override { calls.push_back("offer"); }
};

// Puts the formation panel on the staged canvas, wired to the same arena the drags act on. A test
// fills the strip itself, and connects arena changes to the panel itself where the start button
// matters.
class FormationTest : public DragRig::StagedArena {
protected:
    BattleFormation* panel = nullptr;
    FixtureBattle flow;
    Engine::GameObject* portraitTemplate = nullptr;
    // The first argument of each "OnBattleBussiness" notification, or an empty string when it
    // carries none.
    std::vector<std::string> guides;

    // The base setup must run first, since the canvas and the arena used here come from it.
    void SetUp() override {
        StagedArena::SetUp();
        Engine::GameObject* root = roots[2].Get();  // the screen canvas
        // Inactive until its template, container, buttons, battle and arena are set, for the same
        // reason as the arena holder.
        Engine::GameObject* object = Engine::GameObject::Create("BattleFormation", root->GetTransform(), false);
        roots.push_back(object);
        panel = object->AddComponent<BattleFormation>();
        portraitTemplate = Engine::GameObject::CreateTemplate("P_FormationPortrait");
        Engine::RectTransform::Of(portraitTemplate)->SetSizeDelta({90, 90});
        portraitTemplate->AddComponent<Engine::Image>();
        auto* icon = portraitTemplate->AddComponent<DV::Capos::CapoIconComponent>();
        // The marker that Strip reads as "+"; portraits made from the template bring their own.
        icon->dead = Engine::GameObject::Create("Dead", portraitTemplate->GetTransform());
        portraitTemplate->AddComponent<Capo2dArenaComp>()->m_CapoIcon = icon;
        panel->SetPortraitTemplate(portraitTemplate);
        auto* strip = Engine::GameObject::Create("Strip", object->GetTransform());
        panel->container = strip->GetTransform();
        float x = -240.0f;
        // Each call moves x on by 120 before using it, so Start, Cancel, Boost and Boosted land at
        // -120, 0, 120 and 240. At a width of 100 they stay 20 apart, and a click meets one button
        // only. Changing the order of the calls moves the buttons.
        auto button = [&](const char* name) {
            auto* child = Engine::GameObject::Create(name, object->GetTransform());
            Engine::RectTransform::Of(child)->SetSizeDelta({100, 60});
            Engine::RectTransform::Of(child)->SetAnchoredPosition({x += 120.0f, 300.0f});
            auto* image = child->AddComponent<Engine::Image>();
            auto* b = child->AddComponent<Engine::Button>();
            b->m_TargetGraphic = image;
            return b;
        };
        panel->btnStartBattle = button("Start");
        panel->btnCancelBattle = button("Cancel");
        // Wraps a button from the helper above with a text label, which the boost test reads back
        // as the translated key.
        auto comp = [&](const char* name) {
            Engine::Button* b = button(name);
            auto* c = b->GetGameObject()->AddComponent<DV::ViewController::ButtonComp>();
            c->button = b;
            auto* label = Engine::GameObject::Create("Label", b->GetTransform());
            c->txtAmount = label->AddComponent<Engine::Text>();
            return c;
        };
        panel->btnBoost = comp("Boost");
        panel->viewBoosted = comp("Boosted");
        panel->m_Battle = &flow;
        panel->m_Arena = arena;
        flow.panel = panel;
        object->SetActive(true);
        // A material of its own gives StartDimmed one exact pointer to compare with.
        ButtonDimController::Instance()->materialDim = std::make_shared<Engine::Material>();
        // The argument is cast to std::string exactly; a notification sent with a string literal
        // would throw here.
        NotificationCenter::Instance().Subscribe("OnBattleBussiness", NotifyDelegate::FromCallable([this](const NotificationArgs& args) {
            guides.push_back(args.empty() ? "" : std::any_cast<std::string>(args[0]));
        }));
        // Takes the three staged portraits out of the bar, so that the panel's strip registers its
        // own in their place.
        bar->CleanCapos2d();
        player.Step();
    }
    // The notification center outlives the fixture and its delegate captures this, so the
    // subscription has to go before the objects do.
    void TearDown() override {
        NotificationCenter::Instance().ClearAllSubscriptions();
        StagedArena::TearDown();
    }
    // Writes each icon as its id, then "-" if dimmed and "+" if its dead marker shows, so a dead
    // capo reads "c3-+".
    std::string Strip() const {
        std::string text;
        for (const auto& icon : panel->deployedIcons)
            text += (text.empty() ? "" : " ") + icon->CapoId + (icon->IsDimmed() ? "-" : "") +
                    (icon->dead.Get() && icon->dead->ActiveSelf() ? "+" : "");
        return text;
    }
    // Both signs are required: the button refuses presses and its graphic wears the dim material.
    // A button that is only half switched counts as not dimmed.
    bool StartDimmed() const {
        return !panel->btnStartBattle->GetInteractable() &&
               panel->btnStartBattle->targetGraphic()->GetMaterial() == ButtonDimController::Instance()->materialDim;
    }
};

TEST_F(FormationTest, TheStripSortsOwnedCaposByRarityThenLevelKeepingTheStatesOrder) {
    // Rarities: c1 1, c2 3, c3 2, c4 2, c5 1 (c5 unowned). Owned here: c1 L1, c2 L2 (no energy), c3 L3.
    Own("c4", 3, 2);
    Own("c5", 5, 1);
    Own("ghost", 9, 1);  // no configuration: left out
    panel->CreateCaposUI(State()->CapoStates);
    // c2 leads with rarity 3 although it has no energy, which only dims it. c3 and c4 tie on
    // rarity 2 and level 3, so the state's order decides. c5 at level 5 comes before c1 at level
    // 1, both of rarity 1.
    EXPECT_EQ("c2- c3 c4 c5 c1", Strip());
    EXPECT_EQ(5u, bar->CurrentArenaCapos2d().size());
    EXPECT_FALSE(bar->GetPortrait("c2")->Available());
    EXPECT_EQ((std::vector<std::string>{"c2", "c3", "c4", "c5", "c1"}), DV::Capos::CapoManagementController::Instance()->dictionaryCaposOrder);

    // Refilled: the pool's portraits come back, nothing is doubled.
    panel->CreateCaposUI(State()->CapoStates);
    EXPECT_EQ(5u, panel->deployedIcons.size());
}

// c2 has the highest rarity yet stays last, which shows that no sorting takes place. c3 is dimmed
// for being dead despite its 2 energy, while c2 is dimmed for having none and gets no marker.
TEST_F(FormationTest, TheRaidStripKeepsTheRaidOrderWithDeadMarkers) {
    auto raid = [](const char* id, int energy, bool dead) {
        auto capo = std::make_shared<DV::Model::RaidCapoState>();
        capo->CapoID = id;
        capo->Energy = energy;
        capo->Dead = dead;
        return capo;
    };
    panel->CreateCaposUI(DV::Model::RefList<DV::Model::RaidCapoState>{{raid("c1", 2, false), raid("c3", 2, true), raid("c2", 0, false)}});
    EXPECT_EQ("c1 c3-+ c2-", Strip());
}

TEST_F(FormationTest, TheStartButtonFollowsTheMinimumOfPlacedCapos) {
    panel->CreateCaposUI(State()->CapoStates);
    arena->OnArenaChange.Add([this](const std::vector<std::string>& ids) { panel->OnArenaChange(ids); });
    // Nothing has been placed yet, so no change has been announced; the empty list gives the
    // button its first state.
    panel->OnArenaChange({});
    EXPECT_TRUE(StartDimmed());
    DragBar("c1", SlotPoint(0));
    EXPECT_FALSE(StartDimmed());
    // Enabling must also take the dim material off again, leaving the graphic with none.
    EXPECT_EQ(nullptr, panel->btnStartBattle->targetGraphic()->GetMaterial());
    DragFigure("c1", glm::vec2(270, 900));
    EXPECT_TRUE(StartDimmed());

    // A tutorial's minimum of 3 with two placed, then the authored default again.
    panel->OverwriteMinAttackerValue(3);
    DragBar("c1", SlotPoint(0));
    DragBar("c3", SlotPoint(1));
    EXPECT_EQ("c1@00 c3@10", Placed());
    EXPECT_TRUE(StartDimmed());
    panel->ResetMinAttackerValue();
    // c3 already stands on this cell, so two capos remain placed. That meets the default minimum,
    // which one capo satisfied above.
    arena->SpawnAttackerInPosition("c3", {1, 0});
    EXPECT_FALSE(StartDimmed());

    std::vector<std::string> presses;
    panel->OnStartBattle.Add([&] { presses.push_back("start"); });
    panel->OnCancelBattle.Add([&] { presses.push_back("cancel"); });
    panel->Open();
    // The click counts only if the button handles it, so Start has to be enabled by now; a dimmed
    // one would leave presses without "start".
    EXPECT_TRUE(Engine::UITest::Click(panel->btnStartBattle.Get()).handled);
    EXPECT_TRUE(Engine::UITest::Click(panel->btnCancelBattle.Get()).handled);
    EXPECT_EQ((std::vector<std::string>{"start", "cancel"}), presses);
}

TEST_F(FormationTest, OpenShowsTheCancelButtonOnceHiddenAndTheBoostOfferOrTheBoost) {
    panel->HideBtnCancelCombat();
    panel->Open();
    EXPECT_FALSE(panel->btnCancelBattle->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(panel->isOpen);
    EXPECT_EQ(std::vector<std::string>{"G_FirstCombat"}, guides);
    EXPECT_TRUE(panel->btnBoost->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(panel->viewBoosted->GetGameObject()->ActiveSelf());
    // The press is expected to reach the battle flow as a request for the offer; the panel
    // activates no boost by itself.
    EXPECT_TRUE(Engine::UITest::Click(panel->btnBoost->button.Get()).handled);
    EXPECT_EQ(std::vector<std::string>{"offer"}, flow.calls);
    panel->Close();
    EXPECT_FALSE(panel->isOpen);

    // The hide lasted one opening; a pending boost with an empty stat counts as none.
    flow.pending = std::make_shared<DV::Model::CombatBoostData>();
    flow.pending->stat = "";
    // The guide count must stay at 1 from the first opening, which shows that a raid sends no
    // second one.
    flow.raid = true;
    panel->Open();
    EXPECT_TRUE(panel->btnCancelBattle->GetGameObject()->ActiveSelf());
    EXPECT_EQ(1u, guides.size()) << "no first-combat guide in a raid";
    EXPECT_TRUE(panel->btnBoost->GetGameObject()->ActiveSelf());

    struct Case {
        const char* stat;
        const char* label;
    };
    // "hp" and "atk" have labels of their own; "speed" stands for any other stat and falls to the
    // general label. The panel is opened again without closing, so each opening has to read the
    // pending boost afresh.
    for (const Case c : {Case{"hp", "btn_BoostHP"}, Case{"atk", "btn_BoostATK"}, Case{"speed", "btn_BoostApplied"}}) {
        flow.pending->stat = c.stat;
        flow.pending->amount = 25;
        panel->Open();
        EXPECT_FALSE(panel->btnBoost->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(panel->viewBoosted->GetGameObject()->ActiveSelf());
        // The boost in force is shown on a button component but serves as a label, so it must not
        // take presses.
        EXPECT_FALSE(panel->viewBoosted->button->GetInteractable());
        EXPECT_EQ(c.label, panel->viewBoosted->txtAmount->GetText()) << "the key stands for its missing translation";
        EXPECT_TRUE(logs.Sink().Contains(std::string("[Boost] Have boost ") + c.stat + " +25"));
    }

    // In the first-time tutorial neither the offer nor the label shows.
    flow.tutorial = true;
    // The pending boost from the last case is still set, so the tutorial has to win over it.
    panel->Open();
    EXPECT_FALSE(panel->btnBoost->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(panel->viewBoosted->GetGameObject()->ActiveSelf());
}

// The two runs bracket the delay: after 0.9 seconds no enemy stands, and after 1.2 in total the
// one bot does. The guardians are set before the strip is filled, because filling it starts the
// wait.
TEST_F(FormationTest, TheEnemyTeamComesASecondAfterTheStrip) {
    auto bot = std::make_shared<DV::Model::CombatBotInfo>();
    bot->CapoId = "c3";
    bot->Level = 2;
    bot->Position = std::make_shared<DV::Model::CombatPosition>(1, 0);
    battle.guardians = DV::Model::RefList<DV::Model::CombatBotInfo>{{bot}};
    panel->CreateCaposUI(State()->CapoStates);
    player.RunFor(0.9);
    EXPECT_TRUE(arena->GetAllEnemyCapos().empty());
    player.RunFor(0.3);
    EXPECT_EQ(1u, arena->GetAllEnemyCapos().size());
}

}  // namespace

namespace {

// The tutorial's hold on the formation, through the scene's modifier.
TEST_F(FormationTest, TheModifierSetsTheMinimumPlacesAttackersAndLocksDragAndReplace) {
    // Attached to the camera object, so it lives on when the panel is destroyed at the end of the
    // test.
    auto* modifier = roots[0]->AddComponent<BattleModifier>();
    modifier->m_Formation = panel;
    panel->CreateCaposUI(State()->CapoStates);
    arena->OnArenaChange.Add([this](const std::vector<std::string>& ids) { panel->OnArenaChange(ids); });

    // Two placed at once on their cells; three required; a cell without a slot places nothing.
    modifier->SetMinAttackers(3);
    EXPECT_EQ(3, panel->m_MinAttackers);
    // Ids and cells pair up by index: c1 on (0, 0), c3 on (1, 0) and c2 on (7, 7), which has no
    // slot. The two that land stay below the minimum of 3.
    modifier->SpawnInstantCapos({"c1", "c3", "c2"}, {{0, 0}, {1, 0}, {7, 7}});
    EXPECT_EQ("c1@00 c3@10", Placed());
    EXPECT_TRUE(StartDimmed());
    modifier->ResetMinAttackers();
    EXPECT_EQ(panel->m_DefaultMinAttackers, panel->m_MinAttackers);
    EXPECT_FALSE(StartDimmed()) << "the button follows the minimum at once";
    modifier->minAttackers = 2;
    // Without an argument the modifier's own minAttackers field is used, here 2, in place of a
    // passed value.
    modifier->SetMinAttackers();
    EXPECT_EQ(2, panel->m_MinAttackers);

    // Locked: a figure cannot be dragged off, nor a placed capo replaced; unlocked, both work again.
    modifier->CapoDragLock();
    modifier->CapoReplaceLock();
    EXPECT_FALSE(arena->AllowCapo3DDrag);
    EXPECT_FALSE(arena->AllowCapoReplace);
    // The same swipe is made locked and then unlocked, so the first result is due to the lock and
    // not to a missed figure.
    DragFigure("c1", glm::vec2(270, 900));
    EXPECT_EQ("c1@00 c3@10", Placed());
    modifier->CapoDragUnlock();
    modifier->CapoReplaceUnlock();
    EXPECT_TRUE(arena->AllowCapo3DDrag && arena->AllowCapoReplace);
    DragFigure("c1", glm::vec2(270, 900));
    EXPECT_EQ("c3@10", Placed());

    // The authored attackers (more ids than cells: the extra one is left out).
    modifier->m_Attackers = {"c1", "c2"};
    modifier->m_Positions = {{0, 0}};
    // c2 has no cell at its index and is dropped. c1, taken off above, comes back after c3, so it
    // is listed second.
    modifier->SpawnInstantCapos();
    EXPECT_EQ("c3@10 c1@00", Placed());

    // Without a formation nothing changes.
    modifier->m_Formation = nullptr;
    // Destroy takes effect with the frame, hence the step before the modifier is used again.
    Engine::Object::Destroy(panel->GetGameObject());
    player.Step();
    modifier->SetMinAttackers(5);
    // Replacing is unlocked by now, so a working call would have put c2 in c1's place; c1 still on
    // (0, 0) shows that the call did nothing.
    modifier->SpawnInstantCapos({"c2"}, {{0, 0}});
    EXPECT_EQ("c3@10 c1@00", Placed());
}

}  // namespace
