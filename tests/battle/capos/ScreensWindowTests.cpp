// The capo collection and the capo detail pop-up drawn on software GL from the client's content:
// the window's backdrop and portraits, then the detail pop-up with its green upgrade button. Each
// screen is also written as a PNG under the build folder for a look.

#include <filesystem>

#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/battle/capos/ScreensFixture.h"
#include "tests/platform/window/WindowFixture.h"

using Engine::WindowTesting::Near;
using Engine::WindowTesting::Rgb;

namespace {

// Draws the two capo screens in a test window and judges them by pixel colour. SetUp builds the
// world, then a camera and a full-screen pure red canvas at a low sorting order, so a pixel that
// still reads red is one that no screen has covered. The test proves the red is visible, then
// opens the collection and, from it, the detail pop-up; for both it waits for the opening to end,
// draws a frame, saves a picture and samples colours.
class ScreensWindowTest : public Engine::WindowTesting::WindowTest, public CapoScreens::World {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // An ASSERT that fails inside a called function returns from that function alone, so a
        // failed base set-up has to be noticed here before the rest runs.
        if (HasFatalFailure()) return;
        std::string error;
        auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
        ASSERT_TRUE(font) << error;
        Engine::Font::SetDefault(font);
        BuildWorld();
        if (HasFatalFailure()) return;
        auto* camera = Engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform()->SetPosition({0, 0, -10});
        camera->AddComponent<Engine::Camera>()->clearFlags = Engine::CameraClearFlags::SolidColor;
        auto* backdrop = Engine::GameObject::Create("Backdrop");
        backdrop->AddComponent<Engine::Canvas>()->m_SortingOrder = -10;
        auto* fill = Engine::GameObject::Create("Fill", backdrop->GetTransform());
        auto* rect = fill->AddComponent<Engine::RectTransform>();
        // Anchors at opposite corners with a zero size delta stretch the fill over its whole
        // parent canvas at any window size.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        fill->AddComponent<Engine::Image>()->SetColor(Engine::Color{1, 0, 0, 1});
    }
    void TearDown() override {
        ClearWorld();
        WindowTest::TearDown();
    }
    bool Until(std::function<bool()> condition) { return player.RunUntil(std::move(condition), 3.0, "the screen"); }
    void Save(const char* name) {
        std::string error;
        const std::string path = std::string(DV_BINARY_DIR) + "/" + name;
        EXPECT_TRUE(window.SaveScreenshot(path, &error)) << error;
    }
};

TEST_F(ScreensWindowTest, TheCollectionThenTheDetailPopUpAreDrawn) {
    Frame();
    EXPECT_TRUE(Near({255, 0, 0}, At(540, 1000)));
    collection->Open();
    auto* window = collection->capoCollectionUI.Get();
    // Being closable and not closed together mark the end of the opening; Until gives up after 3
    // seconds.
    ASSERT_TRUE(Until([&] { return window->CanBeClosed() && !window->IsClosed(); }));
    // The owned portraits' art arrives through the fetcher.
    player.RunFor(0.5);
    Frame();
    Save("capo_collection.png");
    EXPECT_TRUE(Near({26, 20, 38}, At(20, 960), 14)) << "the window's backdrop";
    EXPECT_TRUE(Near({255, 0, 0}, At(20, 40))) << "the menu bar's place stays uncovered";

    collection->OpenCapoStats("capo_01");
    auto* popup = detail->capoManagementUI.Get();
    ASSERT_TRUE(Until([&] { return popup->CanBeClosed() && !popup->IsClosed(); }));
    player.RunFor(0.5);
    Frame();
    Save("capo_detail.png");
    auto* button = popup->panelUpgradeInfo->btnUpgrade.Get();
    // The sample below lies 150 to the left of this position, so the button has to reach that far
    // for its green to be read.
    const glm::vec3 centre = button->GetTransform()->GetPosition();
    EXPECT_TRUE(Near({60, 176, 67}, At(centre.x - 150, centre.y))) << "the upgrade button, affordable";
}

}  // namespace
