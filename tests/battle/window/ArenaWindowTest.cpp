// A business arena in a window: the authored arena staged from the content with a two-team fixture
// (three of the player's capos on their slots, three enemies on the facing pivots), lit by its layout
// and drawn on software OpenGL; the frame is written as a PNG.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderer.h"
#include "src/battle/arena/ArenaContent.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "tests/battle/support/ArenaStaging.h"
#include "tests/platform/window/WindowFixture.h"

using namespace Engine;
using namespace Engine::WindowTesting;


namespace {

class ArenaWindow : public WindowTest {
protected:
    // The catalogue is reached through static calls and would outlast the test, so it is emptied
    // here before the base class tears down the rest.
    void TearDown() override {
        Catalogue::Clear();
        WindowTest::TearDown();
    }
};

TEST_F(ArenaWindow, ABusinessArenaWithTwoTeamsIsDrawn) {
    RegisterArenaContent();
    std::string error;
    const std::string content = std::string(DV_SOURCE_DIR) + "/content/";
    ASSERT_TRUE(Catalogue::LoadFile(content + "engine/catalogue.json", &error)) << error;
    ASSERT_TRUE(Catalogue::LoadFile(content + "art/catalogue.json", &error)) << error;
    ASSERT_TRUE(Catalogue::LoadFile(content + "battle/catalogue.json", &error)) << error;
    ContentLoader::RegisterCatalogueScenes();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0.0f, 7.5f, -8.5f});
    cameraObject->GetTransform()->SetEulerAngles({38.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    // Scaled to bytes this is 13, 13, 77 (0.05 gives 12.75 and 0.3 gives 76.5), the colour
    // expected again once the arena has been cleared.
    camera->backgroundColor = Color{0.05f, 0.05f, 0.3f, 1.0f};
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<Light>()->type = LightType::Directional;

    GameObject* original = Catalogue::Template(kArenaTemplate, &error);
    ASSERT_TRUE(original) << error;
    Object::Instantiate(original);
    ASSERT_TRUE(CapoArenaSystem::IsAlive());
    CapoArenaSystem* arena = CapoArenaSystem::Instance();

    ArenaBattleSetup battle;
    // A fatal failure inside a helper only leaves that helper; the wrapper stops this test too, so
    // the checks below do not run on a half-staged battle.
    ASSERT_NO_FATAL_FAILURE(BattleFixtures::StageThreeAgainstThree(player, battle));
    ASSERT_EQ(3u, arena->GetAllEnemyCapos().size());
    ASSERT_EQ(3u, arena->m_Capo3DController->GetAllPlayerCapos().size());
    // Staging has replaced the camera's own background with the layout's ambient colour, so that
    // is the colour of any pixel where nothing is drawn.
    EXPECT_EQ(arena->CurrentArenaLayout()->ambientColor, camera->backgroundColor);

    Frame();
    const Color ambient = arena->CurrentArenaLayout()->ambientColor;
    // Adding 0.5 before the cast rounds to the nearest byte, where the cast alone would cut the
    // fraction off. The comparisons below still allow a difference of 6.
    const Rgb clear{static_cast<int>(ambient.r * 255.0f + 0.5f), static_cast<int>(ambient.g * 255.0f + 0.5f),
                    static_cast<int>(ambient.b * 255.0f + 0.5f)};
    Capo3d* figure = arena->GetCapo3d(CapoArenaSystem::kPlayerTeam, "capo_02");
    // Aims half a unit above the figure's position, so that the sample falls on its body and not
    // on the floor at its feet.
    const glm::vec3 onFigure = camera->WorldToScreenPoint(figure->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.5f, 0.0f));
    // The camera does not move during the test, so this screen point is used again after the arena
    // has gone.
    const glm::vec3 onFloor = camera->WorldToScreenPoint(glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Near(clear, At(onFloor.x, onFloor.y), 6)) << "the arena's floor is drawn";
    const Rgb figurePixel = At(onFigure.x, onFigure.y);
    EXPECT_FALSE(Near(At(onFloor.x, onFloor.y), figurePixel, 6)) << "the figure stands out of the floor";

    const auto png = std::filesystem::temp_directory_path() / "dv-arena-window.png";
    ASSERT_TRUE(window.SaveScreenshot(png.string(), &error)) << error;
    // A size above 1000 bytes rules out an empty or cut-off file; the picture's content is not
    // compared.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    arena->CleanArena();
    // The arena scene is not taken as gone when CleanArena returns: frames run until the flag
    // clears, for at most 2 seconds. Another frame is then drawn, because the old one still shows
    // the arena.
    ASSERT_TRUE(player.RunUntil([&] { return !arena->EnvSceneLoaded; }, 2.0));
    Frame();
    EXPECT_TRUE(Near(Rgb{13, 13, 77}, At(onFloor.x, onFloor.y), 6)) << "the arena is gone and the old background is back";
}

}  // namespace
