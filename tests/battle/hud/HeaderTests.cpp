// The battle header: the first turn's totals with the boost mods the turn carries, a later turn's
// bars and the pulse of only the attack that changed, the boost on the placed capos, a side's HP
// moved by an amount, and the names' fallbacks without a profile name.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "src/battle/hud/BattleUI.h"

namespace {

using DV::Model::CombatantState;

// Builds a BattleUI by hand from bare parts. The boost and the placed count reach it through
// callbacks that read the fixture's fields when called, so a test can change them at any time
// after SetUp.
class HeaderTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::GameObject* root = nullptr;
    BattleUI* header = nullptr;
    DV::Model::CombatBoostData boost;
    bool boosted = false;
    int placed = 0;

    // Each part hangs under the root, so destroying the root in TearDown takes the parts with it.
    template <class T>
    T* Part(const char* name) {
        return Engine::GameObject::Create(name, root->GetTransform())->AddComponent<T>();
    }
    // The fill image is assigned before the bar is handed to the header, which drives the bar
    // through its total and progress.
    ProgressBar* Bar(const char* name) {
        auto* bar = Part<ProgressBar>(name);
        bar->img_progressValue = Engine::GameObject::Create("Fill", bar->GetTransform())->AddComponent<Engine::Image>();
        return bar;
    }

    void SetUp() override {
        root = Engine::GameObject::Create("Header");
        header = root->AddComponent<BattleUI>();
        header->txtBusinessName = Part<Engine::Text>("Arena");
        header->txtUserTeamName = Part<Engine::Text>("User");
        header->txtEnemyTeamName = Part<Engine::Text>("Enemy");
        header->progressLocal = Bar("LocalHP");
        header->progressEnemy = Bar("EnemyHP");
        header->attackLocal = Part<Engine::Text>("LocalATK");
        header->attackEnemy = Part<Engine::Text>("EnemyATK");
        header->animLocal = Part<UIAnimationPlayer>("LocalPulse");
        header->animEnemy = Part<UIAnimationPlayer>("EnemyPulse");
        header->animLocal->animationLifetime = header->animEnemy->animationLifetime = 0.3f;
        // Null stands for "no boost". Otherwise the header gets the address of the fixture's own
        // boost, whose fields these tests leave at their defaults; the amounts in the first-turn
        // test come from the turn's mods instead.
        header->m_Boost = [this]() -> const DV::Model::CombatBoostData* { return boosted ? &boost : nullptr; };
        header->m_PlacedCount = [this] { return placed; };
        // The first step runs after the last reference and callback is in place.
        player.Step();
    }
    void TearDown() override {
        Engine::Object::Destroy(root);
        player.Shutdown();
    }

    // The mod list is created even when no mods are given, so such a capo carries an empty list
    // and not a missing one. Current and maximum HP are the same number.
    static DV::Model::Ref<CombatantState> Capo(const char* id, int hp, std::initializer_list<std::pair<const char*, int>> mods = {}) {
        auto c = std::make_shared<CombatantState>();
        c->CapoId = id;
        c->CurrentHP = c->MaxHP = hp;
        c->Mods.emplace();
        for (auto [stat, amount] : mods) {
            auto mod = std::make_shared<DV::Model::CombatantMod>();
            mod->stat = stat;
            mod->amount = amount;
            c->Mods->push_back(mod);
        }
        return c;
    }
    // The maxima are fixed at 300 for the player and 400 for the enemy, and the expected bar
    // totals below start from them. The teams stay unset unless a test fills them in.
    DV::Model::CombatTurn Turn(int localHP, int enemyHP, int localATK, int enemyATK) {
        DV::Model::CombatTurn turn;
        turn.LocalHP = localHP;
        turn.EnemyHP = enemyHP;
        turn.MaxLocalHP = 300;
        turn.MaxEnemyHP = 400;
        turn.LocalATK = localATK;
        turn.EnemyATK = enemyATK;
        return turn;
    }
};

// The leading hp 50 of capos a and b adds 100 to the player's side: the total goes from 300 to 400
// and so does the HP. Capo c has an empty list and adds nothing. Had a's second mod of 7 counted,
// both would be 407. The enemy keeps its plain 350 of 400.
TEST_F(HeaderTest, TheFirstTurnCountsTheBoostModsAndLaterTurnsPulseOnlyTheChangedAttack) {
    boosted = true;
    DV::Model::CombatTurn first = Turn(300, 350, 60, 80);
    // The boost mod comes first; a later "hp" mod is not the boost.
    first.LocalTeam = DV::Model::RefList<CombatantState>{{Capo("a", 150, {{"hp", 50}, {"hp", 7}}), Capo("b", 150, {{"hp", 50}}), Capo("c", 0)}};
    header->UpdateTurn(first, true);
    EXPECT_FLOAT_EQ(400.0f, header->progressLocal->total());
    EXPECT_FLOAT_EQ(400.0f, header->progressLocal->progress());
    EXPECT_FLOAT_EQ(400.0f, header->progressEnemy->total());
    EXPECT_FLOAT_EQ(350.0f, header->progressEnemy->progress());
    EXPECT_EQ(60, header->ShownAttack(0));
    EXPECT_EQ(80, header->ShownAttack(1));
    EXPECT_EQ(400, header->temp_LocalHP);

    // Only the enemy's attack changed: only its pulse plays; the bars move to the turn's HP.
    header->UpdateTurn(Turn(250, 300, 60, 70), false);
    // No frame is stepped between the update and these checks, so the pulse has to start within
    // UpdateTurn itself. The attacks go from 60 to 60 and from 80 to 70.
    EXPECT_FALSE(header->animLocal->isPlaying);
    EXPECT_TRUE(header->animEnemy->isPlaying);
    // A later turn's HP is shown as it comes: 250 stays 250 with the boost still active, with no
    // second addition of the 100.
    EXPECT_FLOAT_EQ(250.0f, header->progressLocal->progress());
    EXPECT_FLOAT_EQ(300.0f, header->progressEnemy->progress());
    EXPECT_EQ(70, header->ShownAttack(1));
    EXPECT_EQ(70, header->prevEnemyATK);

    // A side's HP moved by an amount, from what was last shown.
    header->UpdeteProgress(1, -40);
    // Side 1 is the enemy, and the amount is signed: 300 shown before, less 40, gives 260.
    EXPECT_EQ(260, header->temp_EnemyHP);
    EXPECT_FLOAT_EQ(260.0f, header->progressEnemy->progress());
}

// The callback returns null here, so the leading mod of 9 is not taken for a boost: the attack
// stays 60 instead of 69 and the total stays 300.
TEST_F(HeaderTest, TheFirstTurnWithoutABoostTakesTheTurnAsItIs) {
    DV::Model::CombatTurn first = Turn(280, 350, 60, 80);
    first.LocalTeam = DV::Model::RefList<CombatantState>{{Capo("a", 150, {{"atk", 9}})}};
    header->UpdateTurn(first, true);
    EXPECT_EQ(60, header->ShownAttack(0));
    EXPECT_FLOAT_EQ(300.0f, header->progressLocal->total());
}

// The first turn sets the base the boost is added to. Three placed capos at 20 HP give 60, so both
// total and progress go from 300 to 360; at 5 attack they give 15, so 60 becomes 75.
TEST_F(HeaderTest, TheBoostRaisesThePlayersTotalsOncePerPlacedCapo) {
    placed = 3;
    header->UpdateTurn(Turn(300, 400, 60, 80), true);
    DV::Model::CombatBoostData hp;
    hp.stat = "hp";
    hp.amount = 20;
    header->BoostActive(hp);
    EXPECT_FLOAT_EQ(360.0f, header->progressLocal->total());
    EXPECT_FLOAT_EQ(360.0f, header->progressLocal->progress());
    DV::Model::CombatBoostData atk;
    atk.stat = "atk";
    atk.amount = 5;
    header->BoostActive(atk);
    EXPECT_EQ(75, header->ShownAttack(0));
    DV::Model::CombatBoostData other;
    other.stat = "speed";
    other.amount = 5;
    // A stat that is neither hp nor atk must leave both values alone, not fall into one of the
    // two.
    header->BoostActive(other);
    EXPECT_EQ(75, header->ShownAttack(0));
    EXPECT_FLOAT_EQ(360.0f, header->progressLocal->total());
}

TEST_F(HeaderTest, NamesFallBackToTheTeamKeysAndTheArenaShowsItsScenario) {
    BattleUI::BattleInfo info;
    info.combatScenario = "The pawn shop";
    // The enemy's name is the team key itself, which the header treats as no real name and
    // replaces with the unknown player's key. The player's profile is left null, the other way a
    // name can be absent.
    info.enemyProfile = std::make_shared<DV::Model::PlayerProfile>("capo_04", std::string(BattleUI::KEY_ENEMY_TEAM), "none", "none");
    header->SetBattleInfo(info);
    EXPECT_EQ("The pawn shop", header->txtBusinessName->GetText());
    EXPECT_EQ(BattleUI::KEY_USER_TEAM, header->txtUserTeamName->GetText()) << "no profile: the player's team";
    EXPECT_EQ(BattleUI::KEY_UNKNOWN, header->txtEnemyTeamName->GetText()) << "no composed name: the unknown player";
}

}  // namespace
