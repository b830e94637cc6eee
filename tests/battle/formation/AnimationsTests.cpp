// The side animations over the staged arena: the faints announce each fainted capo once and play one
// sound per sex however many fall, the shots turn each shooter to its target, idle and victory skip
// the fallen; a missing figure is skipped.

#include <gtest/gtest.h>

#include <algorithm>

#include "src/battle/hud/BattleAnimations.h"
#include "tests/battle/formation/DragFixture.h"

namespace {

using QRV::Audio::P_SfxID;

// Runs the side animations against a staged arena holding two player figures, c1 and c3, and
// checks what can be observed: announced faints, sounds in the playing list, and the way a shooter
// faces. SetUp spawns the figures and hangs a defeat mesh on them, which the faint needs to mark
// them as fallen. The tests then pass in combatant states or shots, some naming a capo without a
// figure, and count the results.
class AnimationsTest : public DragRig::StagedArena {
protected:
    BattleAnimations* animations = nullptr;

    void SetUp() override {
        StagedArena::SetUp();
        // The base set-up has to run first, since it provides both the root and the arena used
        // here.
        animations = roots[0]->AddComponent<BattleAnimations>();
        animations->m_Arena = arena;
        arena->SpawnAttackerInPosition("c1", {0, 0});
        arena->SpawnAttackerInPosition("c3", {1, 0});
        player.Step();
        ASSERT_TRUE(arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, "c1") && arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, "c3"));
        // The defeat mesh that tells a fallen figure.
        for (const char* id : {"c1", "c3"}) {
            Capo3d* figure = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, id);
            Engine::GameObject* defeat = Engine::GameObject::Create("Defeat", figure->GetTransform());
            // Hidden at first, so that both figures count as standing until a faint shows it.
            defeat->SetActive(false);
            figure->meshDefeat = defeat->GetTransform();
        }
    }

    static DV::Model::RefList<DV::Model::CombatantState> Team(std::initializer_list<std::pair<const char*, int>> members) {
        DV::Model::RefList<DV::Model::CombatantState> team;
        // The list is optional, so it has to be created before anything is added; an empty member
        // list then gives an empty team, not an absent one.
        team.emplace();
        for (auto [id, hp] : members) {
            auto c = std::make_shared<DV::Model::CombatantState>();
            c->CapoId = id;
            c->CurrentHP = hp;
            c->MaxHP = 100;
            team->push_back(c);
        }
        return team;
    }
    // Counts the entries in the playing list, not the plays since the start, so a sound that has
    // ended no longer counts.
    static size_t Plays(P_SfxID id) {
        const auto& playing = QRV::Audio::AudioSources::Instance()->m_SFX_PlayingID;
        return static_cast<size_t>(std::count(playing.begin(), playing.end(), id));
    }
};

TEST_F(AnimationsTest, FaintsAnnounceEachCapoAndPlayOneSoundPerSex) {
    std::vector<std::string> fainted;
    animations->OnCapoFaint.Add([&](int side, const std::string& id) { fainted.push_back(std::to_string(side) + id); });
    arena->GetCapo3d(0, "c1")->isFemale = true;
    arena->GetCapo3d(0, "c3")->isFemale = true;

    // Two women fall (a capo without a figure is skipped): the female sound once, no male sound.
    animations->AnimFaint(0, Team({{"c1", 0}, {"c3", -5}, {"ghost", 0}}));
    // Health of 0 and of -5 both count as fallen, and the announcements follow the order of the
    // team. The ghost has no figure and is not announced.
    EXPECT_EQ((std::vector<std::string>{"0c1", "0c3"}), fainted);
    EXPECT_EQ(1u, Plays(P_SfxID::BATTLE_CAPO_FAINT_FEMALE));
    EXPECT_EQ(0u, Plays(P_SfxID::BATTLE_CAPO_FAINT_MALE));
    // Three seconds take the figures past the delay before a defeat shows, and let the first sound
    // leave the playing list so that the later count of 0 holds.
    player.RunFor(3.0);
    EXPECT_FALSE(arena->GetCapo3d(0, "c1")->IsCapoAlive());

    // A figure already down is not announced again; the living are left standing.
    fainted.clear();
    animations->AnimFaint(0, Team({{"c1", 0}, {"c3", 0}}));
    EXPECT_TRUE(fainted.empty());
    EXPECT_EQ(0u, Plays(P_SfxID::BATTLE_CAPO_FAINT_FEMALE) + Plays(P_SfxID::BATTLE_CAPO_FAINT_MALE)) << "no sound for them again";
}

TEST_F(AnimationsTest, AFemaleAndAMaleFallingTogetherPlayEachSoundOnce) {
    // Only c1 is marked; c3 keeps its default and so calls for the male sound.
    arena->GetCapo3d(0, "c1")->isFemale = true;
    animations->AnimFaint(0, Team({{"c1", 0}, {"c3", 0}}));
    EXPECT_EQ(1u, Plays(P_SfxID::BATTLE_CAPO_FAINT_FEMALE));
    EXPECT_EQ(1u, Plays(P_SfxID::BATTLE_CAPO_FAINT_MALE));
}

TEST_F(AnimationsTest, ShotsTurnEachShooterToItsTargetAndPlayTheGunfireOnce) {
    auto bot = std::make_shared<DV::Model::CombatBotInfo>();
    bot->CapoId = "c2";
    bot->Level = 1;
    bot->Position = std::make_shared<DV::Model::CombatPosition>(1, 0);
    battle.guardians = DV::Model::RefList<DV::Model::CombatBotInfo>{{bot}};
    // The enemy team is built from the guardians set just above, so they have to be in place
    // before this call; the frames after it let the figure appear.
    arena->CreateBattle_EnemyTeam();
    player.StepFrames(3);
    std::vector<Capo3d*> enemies = arena->GetAllEnemyCapos();
    ASSERT_FALSE(enemies.empty());
    Capo3d* target = enemies.front();
    Capo3d* shooter = arena->GetCapo3d(0, "c1");
    auto shot = [](const std::string& from, const std::string& to) {
        auto info = std::make_shared<DV::Model::ShootingInfo>();
        info->capoId = from;
        info->target = to;
        info->dmg = 10;
        return info;
    };
    // Besides one valid shot, the list holds a shooter without a figure and a null entry, and both
    // have to be passed over.
    DV::Model::RefList<DV::Model::ShootingInfo> shots{{shot("c1", target->capoID), shot("ghost", target->capoID), nullptr}};
    animations->AnimShooting(0, shots);
    const glm::vec3 toTarget = target->GetTransform()->GetPosition() - shooter->GetTransform()->GetPosition();
    const glm::vec3 facing = shooter->GetTransform()->Forward();
    // Height is flattened out, so the turn is judged on the ground plane alone. The dot product of
    // two unit vectors is 1 when they point the same way; the tolerance allows about 2.5 degrees.
    EXPECT_NEAR(1.0f, glm::dot(glm::normalize(glm::vec3(toTarget.x, 0, toTarget.z)), glm::normalize(glm::vec3(facing.x, 0, facing.z))), 1e-3f);
    player.RunFor(0.5);
    EXPECT_EQ(1u, Plays(P_SfxID::BATTLE_GUNSHOTS_FEWCAPOS)) << "one gunfire a little after the shots";
}

}  // namespace
