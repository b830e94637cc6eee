// A turn's skill frame in a window on software OpenGL: a business arena staged from the content with
// two teams, the client's skill presentation made by its set-up function from the authored skills
// container, and a turn with a shooting skill and a stun; the frame with the icons over the casters
// and the bullet on its way is checked and written as a PNG.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CaposContent.h"
#include "src/battle/skills/ProjectileComponent.h"
#include "src/battle/skills/SkillsSetup.h"
#include "tests/battle/support/ArenaStaging.h"
#include "tests/platform/window/WindowFixture.h"

using namespace Engine;
using namespace Engine::WindowTesting;


namespace {

// Stages a three against three arena, plays one turn with two skills through a SkillViewManager
// and samples the rendered frame while the shots are still flying. NoBattle receives the manager's
// effect calls and just counts them, so the count shows whether effects have landed: zero in
// mid-flight, two once the turn is over. Skill builds the turn's entries, and the SkillsWindow
// fixture owns the manager so that it goes before the catalogue is cleared.
class NoBattle : public ISkillEffectTarget {
public:
    int applied = 0;
    void ApplyDamageToCapo(bool, const std::string&, int) override { ++applied; }
    void ApplyHealToCapo(bool, const std::string&, int, int) override { ++applied; }
    void AddModToCapo(bool, DV::Model::SkillModType, const std::string&, int, int) override { ++applied; }
    // With both answers false, the turn has to reach SkillsExecuted by time alone, since no
    // continue is ever given.
    bool ManualSequence() const override { return false; }
    bool TakeContinue() override { return false; }
};

DV::Model::Ref<DV::Model::SkillState> Skill(const char* caster, const char* skillId, const char* team, const char* targetTeam,
                                            const char* target, const char* type) {
    auto skill = std::make_shared<DV::Model::SkillState>();
    skill->capoId = caster;
    skill->skillId = skillId;
    skill->activated = true;
    skill->team = team;
    skill->targetTeam = targetTeam;
    auto effect = std::make_shared<DV::Model::SkillEffectState>();
    effect->capoId = target;
    effect->type = type;
    effect->amount = 30;
    effect->turns = 1;
    // The list has to be created before the push_back below can reach it through the arrow;
    // without this there is no list to add to.
    skill->effects.emplace();
    skill->effects->push_back(effect);
    return skill;
}

class SkillsWindow : public WindowTest {
protected:
    void TearDown() override {
        // The manager goes before the catalogue and the base fixture. After a full run the test
        // has already reset it, and a second reset does nothing; this one serves a test that an
        // ASSERT ended early.
        manager.reset();
        Catalogue::Clear();
        WindowTest::TearDown();
    }
    std::unique_ptr<SkillViewManager> manager;
};

TEST_F(SkillsWindow, ATurnsFrameShowsTheCastersIconsAndTheBulletOnItsWay) {
    RegisterArenaContent();
    DV::Capos::RegisterCaposContent();
    std::string error;
    const std::string content = std::string(DV_SOURCE_DIR) + "/content/";
    // The arena template, the skills container and the bullet template below are all looked up in
    // the catalogue, so a file that fails to load ends the test here with its own error text.
    for (const char* catalogue : {"engine/catalogue.json", "art/catalogue.json", "battle/catalogue.json", "battle/skills/catalogue.json",
                                  "ui/capos/catalogue.json"})
        ASSERT_TRUE(Catalogue::LoadFile(content + catalogue, &error)) << error;
    ContentLoader::RegisterCatalogueScenes();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // From a height of 7.5 and a pitch of 38 degrees, the view axis meets the ground about 9.6
    // ahead, near z = 1.1, which keeps both teams' rows in the picture.
    cameraObject->GetTransform()->SetPosition({0.0f, 7.5f, -8.5f});
    cameraObject->GetTransform()->SetEulerAngles({38.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<Light>()->type = LightType::Directional;

    // Instantiating the template is what brings CapoArenaSystem to life, so it comes before the
    // first Instance call and before the staging, which asserts the same thing.
    Object::Instantiate(Catalogue::Template(kArenaTemplate, &error));
    ASSERT_TRUE(CapoArenaSystem::IsAlive()) << error;
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    ArenaBattleSetup battle;
    // An ASSERT inside the helper returns from the helper alone; this wrapper ends the test as
    // well. The arena keeps a pointer to battle, which is why battle is declared out here and not
    // in the helper.
    ASSERT_NO_FATAL_FAILURE(BattleFixtures::StageThreeAgainstThree(player, battle));
    ASSERT_EQ(3u, arena->GetAllEnemyCapos().size());

    // the client's set-up: the arena's figures, the authored container, the arena camera
    auto* skills = GameObject::Create("Skills")->AddComponent<DV::Capos::CapoSkillsProvider>();
    skills->skillsContainer = Catalogue::Data<DV::Capos::SkillsContainer>("ui/capos/SkillsContainer", &error);
    ASSERT_TRUE(skills->skillsContainer) << error;
    NoBattle target;
    manager = DV::BattleSkills::CreateSkillViewManager(target, cameraObject->GetTransform(), skills);
    // The pool counts its instances by template, so the same template object that the skills use
    // serves as the key here. The count is read before any turn has run, so it can come only from
    // the set-up.
    GameObject* bullet = Catalogue::Template("battle/skills/P_Projectile_Bullet");
    ASSERT_TRUE(bullet);
    EXPECT_EQ(DV::BattleSkills::kWarmPerTemplate, manager->Pool().CountOf(bullet)) << "pools are warmed at set-up";

    DV::Model::CombatTurn turn;
    turn.Skills.emplace();
    // The two shots cross: capo_02 fires at capo_05 while capo_06 fires at capo_01. Each skill
    // carries one effect, which gives the two applied calls expected at the end.
    turn.Skills->push_back(Skill("capo_02", "skill_role_01", "attack", "defense", "capo_05", "damage"));
    turn.Skills->push_back(Skill("capo_06", "skill_role_01", "defense", "attack", "capo_01", "damage"));
    // The start is read before the turn begins, and the wait after it is measured in scaled engine
    // time, so the frame is taken at the first step at or past 0.75 seconds.
    const double start = Time::ScaledTime();
    manager->ExecuteSkills(turn);
    while (Time::ScaledTime() - start < 0.75) player.Step();
    Frame();

    // the bullet from capo_02 is half way to capo_05
    ProjectileComponent* shot = nullptr;
    Capo3d* caster = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, "capo_02");
    for (ProjectileComponent* candidate : Object::FindObjectsOfType<ProjectileComponent>(false)) {
        // More than one projectile can be found, so capo_02's is recognised by its start: it left
        // from within 0.01 of that caster's particle pivot, whereas capo_06's shot began at
        // another figure.
        if (glm::distance(candidate->travelStart, caster->pivotSkillParticles.Get()->GetPosition()) < 0.01f) shot = candidate;
    }
    ASSERT_TRUE(shot);
    ASSERT_TRUE(shot->Travelling());
    // The bullet's world position is projected to the screen and the pixel there compared with the
    // expected colour, so this fails if the bullet travels without being drawn.
    const glm::vec3 onShot = camera->WorldToScreenPoint(shot->GetTransform()->GetPosition());
    const Rgb shotPixel = At(onShot.x, onShot.y);
    EXPECT_TRUE(Near(Rgb{255, 213, 74}, shotPixel, 40)) << "the bullet is drawn: " << shotPixel.r << "," << shotPixel.g << "," << shotPixel.b;
    // the damage icon stands on the caster's icon anchor
    const glm::vec3 onIcon = camera->WorldToScreenPoint(caster->pivotIconSkill.Get()->GetPosition());
    const Rgb iconPixel = At(onIcon.x, onIcon.y + 100.0f);  // above the label, inside the diamond
    EXPECT_TRUE(Near(Rgb{231, 76, 60}, iconPixel, 40)) << "the icon is drawn: " << iconPixel.r << "," << iconPixel.g << "," << iconPixel.b;
    // Effects must wait for the bullet: with the shot still travelling, nothing may have reached
    // the target yet.
    EXPECT_EQ(0, target.applied);

    const auto png = std::filesystem::path(DV_BINARY_DIR) / "skills-window.png";
    ASSERT_TRUE(window.SaveScreenshot(png.string(), &error)) << error;
    // A size above 1000 bytes rules out an empty or cut-off file; what the picture shows has been
    // covered by the pixel checks above.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    ASSERT_TRUE(player.RunUntil([&] { return manager->SkillsExecuted(); }, 5.0));
    EXPECT_EQ(2, target.applied);
    // The manager is released while the arena's figures still stand and while target, a local it
    // was handed, is still in scope.
    manager.reset();
    arena->CleanArena();
    // The environment scene does not have to be gone when CleanArena returns, so the player runs
    // on until the flag drops or the limit of 2.0 is reached.
    ASSERT_TRUE(player.RunUntil([&] { return !arena->EnvSceneLoaded; }, 2.0));
}

}  // namespace
