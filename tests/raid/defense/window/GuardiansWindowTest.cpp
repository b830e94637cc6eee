// The bank's guardians screen over its staged arena in a window on software OpenGL, from the client's
// content: the capo bar with the gate's guardian marked busy, the stored guardian on its slot, one
// capo dragged onto a free slot with the mouse, the apply button lit and the combat power shown; the
// frame is written as a PNG under the build folder.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/board/popups/PopupsContent.h"
#include "src/core/rules/FormulaService.h"
#include "src/raid/defense/DefenseController.h"
#include "src/raid/wiring2/DefenseWiring.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "tests/battle/capos/ScreensFixture.h"
#include "tests/battle/support/ArenaWindow.h"
#include "tests/platform/window/WindowFixture.h"

namespace {

using Engine::WindowTesting::Near;

// Unlike a guardian with an id alone, this one has a level and a cell, because the screen has to
// stage it in the arena.
DV::Model::Ref<DV::Model::DefenseData> Guardian(const char* id, int x, int y) {
    auto guardian = std::make_shared<DV::Model::DefenseData>();
    guardian->CapoId = std::string(id);
    guardian->Level = 2;
    guardian->Position = std::make_shared<DV::Model::CombatPosition>(x, y);
    return guardian;
}

// Joins the window, which draws and reads back pixels, with the world of game state and capos that
// the screen works on.
class GuardiansWindow : public Engine::WindowTesting::WindowTest, public CapoScreens::World {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A fatal failure inside the base's SetUp leaves only that function, so it has to be asked
        // for here before anything uses the window.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(BattleFixtures::LoadDefaultFont());
        RegisterLocalizationComponents();
        DV::UI::RegisterAnimationContent();
        RegisterArenaContent();
        DV::ViewController::RegisterBoardPopupsContent();
        DV::RaidWiring::RegisterDefenseContent();
        // The content types are registered before the world is built and before the catalogues are
        // loaded, so they are known when templates that use them are created.
        BuildWorld();
        if (HasFatalFailure()) return;
        std::string error;
        const std::string content = std::string(DV_SOURCE_DIR) + "/content/";
        ASSERT_TRUE(Engine::Catalogue::LoadFile(content + "battle/catalogue.json", &error)) << error;
        ASSERT_TRUE(Engine::Catalogue::LoadFile(content + "raid/defense/catalogue.json", &error)) << error;
        // Follows both loads, so the scenes of the battle and of the guardians catalogue are there
        // to be registered.
        Engine::ContentLoader::RegisterCatalogueScenes();
    }
    void TearDown() override {
        // The world goes first, while the window it was built on still exists; the order is the
        // reverse of SetUp.
        ClearWorld();
        WindowTest::TearDown();
    }
};

// Follows one change from the mouse to the pixels: the state is prepared, the arena and the
// defense screen are brought up, a capo is dragged onto a slot, and the lit button is checked in
// the drawn frame.
TEST_F(GuardiansWindow, TheBanksGuardiansScreenWithACapoDraggedOntoASlotIsDrawn) {
    Engine::Camera* camera = BattleFixtures::ArenaWindowCamera();

    // The state is filled in before the controllers are brought up, so the screen opens on a
    // complete bank and gate.
    DV::Model::GameState* state = State();
    state->CurrentBoardID = std::string("board_01");
    state->BankState = std::make_shared<DV::Model::BankState>();
    // This level gives the four open slots checked below.
    state->BankState->Level = 7;
    state->BankState->OwnedStatus = DV::Model::OwnedStatus::Owned;
    state->BankState->TileConfig = std::make_shared<DV::Model::BoardTileConfig>();
    state->BankState->TileConfig->CombatTileID = std::string("combat_bank_01");
    state->BankState->Guardians = std::vector<DV::Model::Ref<DV::Model::DefenseData>>{Guardian("capo_01", 0, 0)};
    // A guardian at the gate is there so that one portrait on the bank's screen has to carry the
    // busy mark.
    state->GateDefenses = std::vector<DV::Model::Ref<DV::Model::DefenseData>>{Guardian("capo_02", 0, 0)};

    std::string error;
    // A template that cannot be made leaves its reason in error, which the next assertion prints.
    Engine::Object::Instantiate(Engine::Catalogue::Template(kArenaTemplate, &error));
    ASSERT_TRUE(CapoArenaSystem::IsAlive()) << error;
    // Comes after the arena exists, since the guardians are staged in it; UnplugDefense at the end
    // is its counterpart.
    ASSERT_TRUE(DV::RaidWiring::BringUpDefense());
    CapoArenaSystem* arena = CapoArenaSystem::Instance();
    auto* defense = DV::ViewController::DefenseController::Instance();
    auto* ui = defense->defenseManagerUI.Get();
    ASSERT_TRUE(ui);

    ASSERT_TRUE(defense->Open(true));
    // Waits for the guardians' scene as well as the screen, because the slots and portraits read
    // below depend on it.
    ASSERT_TRUE(player.RunUntil([&] { return defense->IsOpen() && arena->m_SceneGuardiansLoaded; }, 3.0));
    player.RunFor(0.5);
    ASSERT_EQ(3u, ui->deployedIcons.size());
    EXPECT_TRUE(arena->m_Capo2DController->GetPortrait("capo_02")->m_IsWorkingInAnotherBusiness) << "the gate's guardian";
    EXPECT_EQ(4u, arena->m_SlotsController->CurrentSlots().size()) << "the bank's level opens its four defense slots";
    EXPECT_FALSE(ui->btnContinue->GetInteractable());

    // capo_03 dragged onto the slot beside the stored guardian with the mouse.
    Frame();
    Slot* right = arena->m_SlotsController->GetSlotByPosition({1, 0});
    ASSERT_TRUE(right);
    const glm::vec2 from = Engine::UITest::ScreenCentre(arena->m_Capo2DController->GetPortrait("capo_03")->GetGameObject());
    const glm::vec2 to = glm::vec2(camera->WorldToScreenPoint(right->position));
    // The button stays down after this call and is let go by a separate one, so the drag image can
    // be checked in between.
    BattleFixtures::MouseDragTo(player, from, to);
    EXPECT_TRUE(arena->m_Capo2DController->m_CapoIconDrag->GetGameObject()->ActiveSelf()) << "the drag image follows the pointer";
    BattleFixtures::MouseRelease(player, to);
    player.RunFor(0.5);
    // The slot itself must know its new capo; the lit button alone would not tell where it landed.
    EXPECT_EQ("capo_03", right->capoId);
    EXPECT_TRUE(ui->btnContinue->GetInteractable()) << "a real change lights the apply button";
    // The expected power comes from the rules for the two placed capos, so the check holds when
    // the capos' numbers change.
    EXPECT_EQ(std::to_string(DV::ServerMediation::FormulaService::GetCombatPower({"capo_01", "capo_03"}, false)), ui->txPower->GetText());

    Frame();
    const std::string path = std::string(DV_BINARY_DIR) + "/guardians_window.png";
    ASSERT_TRUE(window.SaveScreenshot(path, &error)) << error;
    // The button's place is taken from its transform, so the sampled pixel follows the layout; the
    // colour may differ by up to 20.
    const glm::vec3 apply = ui->btnContinue->GetTransform()->GetPosition();
    EXPECT_TRUE(Near({60, 176, 67}, At(apply.x, apply.y + 40), 20)) << "the apply button, lit";

    defense->CloseGuardiansManagement(false);
    // The arena has to be unloaded before the defense is unplugged, or the closing would lose the
    // controller that runs it.
    ASSERT_TRUE(player.RunUntil([&] { return !defense->isOpenArena && !arena->EnvSceneLoaded; }, 3.0));
    DV::RaidWiring::UnplugDefense();
}

}  // namespace
