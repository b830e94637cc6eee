// The formation over a staged business arena in a window on software OpenGL, from the client's
// content and set-up: the strip of the player's capos, one portrait dragged onto a slot with the
// mouse and one capo placed directly, their figures with their stat displays, the enemy team with
// theirs, the start button enabled; the frame is written as a PNG under the build folder.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/hud/CombatantUIManager.h"
#include "src/battle/wiring/FormationWiring.h"
#include "src/core/rules/FormulaService.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "tests/battle/capos/ScreensFixture.h"
#include "tests/battle/support/ArenaWindow.h"
#include "tests/platform/window/WindowFixture.h"


namespace {

using Engine::WindowTesting::Near;

// Drives the formation screen through real input and rendering. The fixture loads the font,
// content types and catalogues; the test then instantiates the arena, gives it three slots and
// three enemies, and opens the formation. Two player capos arrive by different routes, and the
// arena, the stat displays, the start button and the drawn pixels must all agree. The order
// matters: the arena must be alive and its battle scene loaded before the formation opens on it.
// The arena keeps a raw pointer to the battle set-up, which lives in the test's own scope.
std::shared_ptr<DV::Model::CombatBotInfo> Bot(const char* id, int x, int y) {
    auto bot = std::make_shared<DV::Model::CombatBotInfo>();
    bot->CapoId = id;
    bot->Level = 2;
    bot->Position = std::make_shared<DV::Model::CombatPosition>(x, y);
    return bot;
}

class FormationWindow : public Engine::WindowTesting::WindowTest, public CapoScreens::World {
protected:
    // A fatal assertion only leaves the function it fails in, so the failure state is asked for
    // after the base set-up and after BuildWorld; without that the rest would run on a missing
    // window or world. Content types are registered before the catalogues load and anything is
    // instantiated from them.
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(BattleFixtures::LoadDefaultFont());
        RegisterLocalizationComponents();
        RegisterArenaContent();
        DV::BattleWiring::RegisterFormationContent();
        BuildWorld();
        if (HasFatalFailure()) return;
        std::string error;
        const std::string content = std::string(DV_SOURCE_DIR) + "/content/";
        ASSERT_TRUE(Engine::Catalogue::LoadFile(content + "battle/catalogue.json", &error)) << error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(content + "battle/formation/catalogue.json", &error)) << error;
        Engine::ContentLoader::RegisterCatalogueScenes();
    }
    void TearDown() override {
        // Undone in reverse order: the world goes while the window still exists.
        ClearWorld();
        WindowTest::TearDown();
    }
};

TEST_F(FormationWindow, TheFormationOverAStagedArenaWithTwoPlacedCaposIsDrawn) {
    Engine::Camera* camera = BattleFixtures::ArenaWindowCamera();

    std::string error;
    Engine::Object::Instantiate(Engine::Catalogue::Template(kArenaTemplate, &error));
    ASSERT_TRUE(CapoArenaSystem::IsAlive()) << error;
    ASSERT_TRUE(DV::BattleWiring::BringUpFormation());
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    BattleFormation* formation = Engine::Object::FindObjectOfType<BattleFormation>(true);
    ASSERT_TRUE(formation);

    ArenaBattleSetup battle;
    battle.tile = std::make_shared<DV::Model::CombatTileConfig>();
    battle.tile->ID = "window";
    // The template is an optional list, so it has to be engaged before anything is pushed through
    // it. The loop then adds slots at (0,0), (1,0) and (2,0), which makes {1, 0} the middle one.
    battle.tile->AttackTemplate.emplace();
    for (int x = 0; x < 3; ++x) {
        auto entry = std::make_shared<DV::Model::AttackSlotData>();
        entry->position = {x, 0};
        battle.tile->AttackTemplate->push_back(entry);
    }
    battle.guardians = DV::Model::RefList<DV::Model::CombatBotInfo>{{Bot("capo_04", 0, 0), Bot("capo_05", 1, 0), Bot("capo_06", 2, 0)}};
    // Only the address is stored, so the battle must stay in scope until CleanArena at the end of
    // the test.
    arena->m_BattleSetup = &battle;
    ASSERT_TRUE(arena->CreateBattleArena(BusinessSceneForMesh(0)));
    ASSERT_TRUE(player.RunUntil([&] { return arena->m_SceneCombatLoaded; }, 2.0));

    formation->Open();
    formation->CreateCaposUI(State()->CapoStates);
    player.RunFor(1.3);  // the enemy team a second later
    ASSERT_EQ(3u, arena->GetAllEnemyCapos().size());
    ASSERT_EQ(3u, formation->deployedIcons.size());
    EXPECT_FALSE(formation->btnStartBattle->GetInteractable());

    // capo_03 dragged onto the middle slot with the mouse; capo_01 placed directly on the left one.
    Frame();
    Slot* middle = arena->m_SlotsController->GetSlotByPosition({1, 0});
    // The two ends of the drag come from different spaces: the portrait's centre is already a
    // screen point, while the slot's world position is projected by the camera and loses its
    // depth.
    const glm::vec2 from = Engine::UITest::ScreenCentre(arena->m_Capo2DController->GetPortrait("capo_03")->GetGameObject());
    const glm::vec2 to = glm::vec2(camera->WorldToScreenPoint(middle->position));
    BattleFixtures::MouseDragTo(player, from, to);
    // Checked while the button is still held; after the release the same image must be inactive
    // again.
    EXPECT_TRUE(arena->m_Capo2DController->m_CapoIconDrag->GetGameObject()->ActiveSelf()) << "the drag image follows the pointer";
    BattleFixtures::MouseRelease(player, to);
    arena->SpawnAttackerInPosition("capo_01", {0, 0});
    player.RunFor(0.5);
    EXPECT_EQ("capo_03", middle->capoId);
    EXPECT_EQ(2u, arena->PlayerCaposInArena().size());
    EXPECT_TRUE(formation->btnStartBattle->GetInteractable());
    EXPECT_FALSE(arena->m_Capo2DController->m_CapoIconDrag->GetGameObject()->ActiveSelf());
    CombatantUIManager* hud = CombatantUIManager::Instance();
    ASSERT_TRUE(hud->GetCombatantUI(CapoArenaSystem::kPlayerTeam, "capo_03"));
    ASSERT_TRUE(hud->GetCombatantUI(CapoArenaSystem::kPlayerTeam, "capo_01"));
    EXPECT_EQ(3u, hud->EnemyCollection().size()) << "the enemies carry their stats too";
    // The expected text comes from the shared formula at level 4, so a different level for capo_03
    // in the world's data needs a different number here.
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCapoMaxHP("capo_03", 4)),
              hud->GetCombatantUI(CapoArenaSystem::kPlayerTeam, "capo_03")->m_TxHP->GetText());

    Frame();
    const std::string path = std::string(DV_BINARY_DIR) + "/formation_window.png";
    ASSERT_TRUE(window.SaveScreenshot(path, &error)) << error;
    const glm::vec3 start = formation->btnStartBattle->GetTransform()->GetPosition();
    // The colour is sampled 40 away from the button's own position in y, with a tolerance of 20.
    EXPECT_TRUE(Near({60, 176, 67}, At(start.x, start.y + 40), 20)) << "the start button, enabled";

    formation->Close();
    arena->CleanArena();
    // The environment scene unloads over several frames, so the player's stat displays are checked
    // only once it has gone.
    ASSERT_TRUE(player.RunUntil([&] { return !arena->EnvSceneLoaded; }, 2.0));
    EXPECT_TRUE(hud->LocalCollection().empty());
}

}  // namespace
