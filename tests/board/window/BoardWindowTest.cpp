// The board in a window: the stand-in board built from the player state fixture, lit and seen from
// above through a camera, drawn on software OpenGL; the bank shows where it stands and goes when
// hidden; the frame is written as a PNG.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/camera/Camera.h"
#include "platform/content/Content.h"
#include "platform/render/Renderer.h"
#include "tests/board/support/BoardTestSupport.h"
#include "tests/platform/window/WindowFixture.h"

using namespace Engine;
using namespace Engine::WindowTesting;


namespace {

// Draws the whole board once in a test window and judges the result by its pixels. The test builds
// the board, adds a tagged camera and a light, and works out where the bank falls on the screen.
// That one screen point then ties the steps together: it is sampled with the bank shown and again
// after hiding it. The fixture's teardown clears the catalogue before the window's own teardown.
class BoardWindow : public WindowTest {
protected:
    CoreTestSupport::QueuedConfigLoader loader;

    void TearDown() override {
        Catalogue::Clear();
        WindowTest::TearDown();
    }
};

TEST_F(BoardWindow, TheBoardIsDrawnAndItsBankShowsWhereItStands) {
    // Content, configurations and player state come before the build that uses them. A fatal
    // failure inside a helper only leaves the helper, so the wrapper is what stops the test.
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadContent());
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadConfigs(loader));
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::LoadGameState());
    ASSERT_NO_FATAL_FAILURE(BoardTestSupport::BuildBoard(player));

    const Color background{0.05f, 0.05f, 0.3f, 1.0f};
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // Pitched 65 degrees down from a height of 22, the view's centre meets the ground at about z =
    // -10 + 22 / tan 65° = 0.3, close to the origin.
    cameraObject->GetTransform()->SetPosition({0.0f, 22.0f, -10.0f});
    cameraObject->GetTransform()->SetEulerAngles({65.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<Light>()->type = LightType::Directional;
    RenderSettings::SetAmbientLight(Color{0.4f, 0.4f, 0.4f, 1.0f});

    auto* bank = DV::ViewController::BankController::Instance()->m_Bank.Get();
    ASSERT_TRUE(bank);
    ASSERT_TRUE(bank->isRevealed) << "the bank's tile is unlocked in the fixture";
    const glm::vec3 onBank = camera->WorldToScreenPoint(bank->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.4f, 0.0f));
    // The point must lie inside the screen, since its pixel is read further down.
    ASSERT_GT(onBank.x, 0.0f);
    ASSERT_LT(onBank.x, static_cast<float>(Screen::Width()));
    ASSERT_GT(onBank.y, 0.0f);
    ASSERT_LT(onBank.y, static_cast<float>(Screen::Height()));

    Frame();
    // The background in bytes: 0.05 x 255 = 12.75 gives 13 and 0.3 x 255 = 76.5 gives 77; the
    // tolerance of 6 takes up rounding.
    const Rgb clear{13, 13, 77};
    int drawn = 0;
    int samples = 0;
    for (float y = 0.0f; y < static_cast<float>(Screen::Height()); y += 20.0f) {
        for (float x = 0.0f; x < static_cast<float>(Screen::Width()); x += 20.0f, ++samples) {
            if (!Near(clear, At(x, y), 6)) ++drawn;
        }
    }
    EXPECT_GT(drawn, samples / 8) << "the ring of tiles and buildings covers a good part of the view";
    const Rgb bankShown = At(onBank.x, onBank.y);
    EXPECT_FALSE(Near(clear, bankShown, 6));

    const auto png = std::filesystem::temp_directory_path() / "dv-board-window.png";
    std::string error;
    ASSERT_TRUE(window.SaveScreenshot(png.string(), &error)) << error;
    std::ifstream in(png, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A file shorter than eight bytes leaves zeros in the buffer and fails here too.
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(signature, 8));
    std::filesystem::remove(png);

    bank->Hide();
    Frame();
    // Compared with the bank's earlier colour and not with the background, as other parts of the
    // board may show behind it.
    EXPECT_FALSE(Near(bankShown, At(onBank.x, onBank.y), 6)) << "the hidden bank is no longer drawn there";
}

}  // namespace
