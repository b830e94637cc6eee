// The free board camera driven by SDL mouse events through the window: a left-button drag pans, the
// wheel zooms (the window reports no dpi, so the fall-back applies where the gestures divide by it).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/content/Content.h"
#include "src/board/cameras/CameraRig.h"
#include "tests/platform/window/WindowFixture.h"

using namespace Engine;
using namespace Engine::WindowTesting;

namespace {

// Three helpers build SDL mouse events and leave them in SDL's queue, and the player's steps then
// run the frames that act on them. The fixture loads the content catalogues, builds the camera
// rig, starts the camera controller by hand and attaches the window, in that order. The one test
// drags, then turns the wheel, and compares the container's position and the lens's field of view
// before and after.
void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushMotion(int x, int y, Uint32 buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    SDL_PushEvent(&e);
}

void PushWheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    // SDL gives the turn twice, whole and as a float, so both are filled and agree whichever one
    // is read.
    e.wheel.preciseY = static_cast<float>(y);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

class BoardWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Catalogue::Clear();
        std::string error;
        for (const char* catalogue : {"/content/boardscene/catalogue.json", "/content/engine/catalogue.json",
                                      "/content/ui/contexts/catalogue.json"})
            ASSERT_TRUE(Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) << error;
        rig = DV::Cameras::MakeBoardCameraRig();
        DV::Cameras::CameraController::Instance()->CustomAwake();
        DV::Cameras::CameraController::Instance()->CustomStart();
        window.Attach();
        player.StepFrames(2);
    }
    void TearDown() override {
        window.Detach();
        Catalogue::Clear();
        WindowTest::TearDown();
    }
    DV::Cameras::BoardCameraRig rig;
};

TEST_F(BoardWindowTest, AMouseDragPansAndTheWheelZooms) {
    const glm::vec3 before = rig.board->container->GetPosition();
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 135, 240);
    player.Step();
    for (int i = 1; i <= 10; ++i) {
        // The pointer goes 6 px to the left each step, from 135 to 75 after ten.
        PushMotion(135 - 6 * i, 240, SDL_BUTTON_LMASK);
        player.Step();
    }
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 75, 240);
    player.StepFrames(40);
    // The pointer went left, so the container must go to a larger x.
    EXPECT_GT(rig.board->container->GetPosition().x, before.x + 0.2f);  // the board follows the pointer

    // Read after the drag, so that only the wheel's effect is measured.
    const float fov = rig.board->_vcam->lens.fieldOfView;
    PushWheel(2);
    player.StepFrames(30);
    EXPECT_LT(rig.board->_vcam->lens.fieldOfView, fov - 1.0f);
    // An infinite x would pass the greater-than check above, so finiteness needs its own check.
    EXPECT_TRUE(std::isfinite(rig.board->container->GetPosition().x));
}

}  // namespace
