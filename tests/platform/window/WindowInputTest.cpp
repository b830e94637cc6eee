// SDL events through the window into the engine's input and the UI's event system, the screen
// units the window sets, and quitting.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "WindowFixture.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/window/DebugOverlay.h"

using namespace Engine;
using namespace Engine::WindowTesting;

namespace {

void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

}  // namespace

// The window's points map onto screen units from the bottom-left: the 270 x 480 window is the
// 1080 x 1920 reference screen.
TEST_F(WindowTest, MapsWindowPointsToScreenUnits) {
    EXPECT_EQ(1080, Screen::Width());
    EXPECT_FLOAT_EQ(0.25f, window.Scale());
    struct Case { float wx, wy; glm::vec2 screen; };
    const Case cases[] = {{0, 0, {0, 1920}}, {270, 480, {1080, 0}}, {135, 240, {540, 960}}, {27, 432, {108, 192}}};
    for (const auto& c : cases) {
        const glm::vec2 s = window.ToScreen(c.wx, c.wy);
        EXPECT_NEAR(c.screen.x, s.x, 1e-3f) << c.wx << "," << c.wy;
        EXPECT_NEAR(c.screen.y, s.y, 1e-3f) << c.wx << "," << c.wy;
    }
}

// A mouse press and release over a button, sent as SDL events, click it once; the same over an
// image above the button (a blocker) does not.
TEST_F(WindowTest, MouseEventsClickAUIButton) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* object = GameObject::Create("Ok", canvas->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({100, 100});
    rect->SetSizeDelta({400, 200});  // window points x 27..127, y 430..455
    object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    window.Attach();

    PushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 450);
    PushMouseButton(SDL_MOUSEBUTTONUP, 50, 450);
    player.StepFrames(3);
    EXPECT_EQ(1, clicks);

    // A press outside and a release inside is no click.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 200, 100);
    player.Step();
    PushMouseButton(SDL_MOUSEBUTTONUP, 50, 450);
    player.StepFrames(2);
    EXPECT_EQ(1, clicks);

    // A blocker over the button takes the press.
    GameObject* blocker = GameObject::Create("Blocker", canvas->GetTransform());
    auto* blockerRect = blocker->AddComponent<RectTransform>();
    blockerRect->SetAnchorMin({0, 0});
    blockerRect->SetAnchorMax({1, 1});
    blockerRect->SetSizeDelta({0, 0});
    blocker->AddComponent<Image>()->SetColor(Color{0, 0, 0, 0.5f});
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 450);
    PushMouseButton(SDL_MOUSEBUTTONUP, 50, 450);
    player.StepFrames(3);
    EXPECT_EQ(1, clicks);
    window.Detach();
}

// Keys reach Input as key codes; Esc and closing the window ask the application to quit.
TEST_F(WindowTest, KeysAndQuitRequests) {
    window.Attach();
    PushKey(SDLK_F1, SDL_KEYDOWN);
    player.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
    EXPECT_FALSE(Application::QuitRequested());

    PushKey(SDLK_ESCAPE, SDL_KEYDOWN);
    player.Step();
    EXPECT_TRUE(Application::QuitRequested());
    window.Detach();
}

// F1 shows the overlay over the scene (and the key does not reach the game); a press on the
// overlay's window does not reach a button under it; F1 again hides it.
TEST_F(WindowTest, DebugOverlayTogglesAndTakesThePointer) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* object = GameObject::Create("Under", canvas->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    object->AddComponent<Image>()->SetColor(Color{0, 0, 0, 1});
    int clicks = 0;
    object->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    DebugOverlay overlay;
    ASSERT_TRUE(overlay.Initialise(window));
    Input::EnsureInstalled();
    const auto step = [&] {
        window.PollEvents();
        Frame();
    };
    step();
    EXPECT_TRUE(Near({0, 0, 0}, At(120, 1800))) << "nothing over the scene while hidden";

    PushKey(SDLK_F1, SDL_KEYDOWN);
    step();
    step();
    EXPECT_TRUE(overlay.visible);
    EXPECT_FALSE(Input::GetKey(KeyCode::F1)) << "the toggle key is the overlay's";
    EXPECT_GT(overlay.FramesShown(), 0);
    const Rgb panel = At(120, 1800);  // inside the frame-time window near the top-left corner (window point 30, 30)
    EXPECT_FALSE(Near({0, 0, 0}, panel, 4)) << "the overlay shows";

    // Pointer over the overlay window: ImGui takes it.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 30;
    SDL_PushEvent(&move);
    step();
    step();
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 30, 30);
    PushMouseButton(SDL_MOUSEBUTTONUP, 30, 30);
    step();
    step();
    step();
    EXPECT_EQ(0, clicks);
    // Elsewhere the game still gets it (SDL reports the move before the press).
    move.motion.x = 3;  // left of the overlay's windows
    move.motion.y = 300;
    SDL_PushEvent(&move);
    step();
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 3, 300);
    PushMouseButton(SDL_MOUSEBUTTONUP, 3, 300);
    step();
    step();
    step();
    EXPECT_EQ(1, clicks);

    PushKey(SDLK_F1, SDL_KEYDOWN);
    step();
    EXPECT_FALSE(overlay.visible);
    EXPECT_TRUE(Near({0, 0, 0}, At(120, 1800))) << "hidden again";
    overlay.Shutdown();
}

namespace {

struct FocusProbe : Component {
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

}  // namespace

// The window going to the back and coming to the front reaches the components as focus events.
TEST_F(WindowTest, FocusChangesReachTheComponents) {
    window.Attach();
    auto* probe = GameObject::Create("Probe")->AddComponent<FocusProbe>();
    player.Step();
    probe->seen.clear();  // the window's own focus when it first shows
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    player.Step();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    player.Step();
    EXPECT_EQ((std::vector<bool>{false, true}), probe->seen);
    window.Detach();
}
