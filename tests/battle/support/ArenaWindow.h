#pragma once
// What the window tests of a staged arena share: the default font, the main camera looking down on the
// grid with its sun, and a bar portrait dragged onto a slot with the mouse.

#include <gtest/gtest.h>

#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"

namespace BattleFixtures {

inline void LoadDefaultFont() {
    std::string error;
    auto font = Engine::Font::LoadFile("DejaVu Sans", Engine::Font::DefaultFontPath, &error);
    ASSERT_TRUE(font) << error;
    Engine::Font::SetDefault(font);
}

inline Engine::Camera* ArenaWindowCamera() {
    Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetPosition({0.0f, 8.5f, -8.0f});
    cameraObject->GetTransform()->SetEulerAngles({48.0f, 0.0f, 0.0f});
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->clearFlags = Engine::CameraClearFlags::SolidColor;
    Engine::GameObject::Create("Sun")->AddComponent<Engine::Light>()->type = Engine::LightType::Directional;
    return camera;
}

// The mouse pressed on `from` and moved in eight frames to `to`, still held.
inline void MouseDragTo(Engine::Player& player, glm::vec2 from, glm::vec2 to) {
    Engine::Input::QueueMouseButton(0, true, from);
    player.Step();
    for (int i = 1; i <= 8; ++i) {
        Engine::Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / 8.0f));
        player.Step();
    }
}

// The held mouse let go at `at`, and the drop's frames.
inline void MouseRelease(Engine::Player& player, glm::vec2 at) {
    Engine::Input::QueueMouseButton(0, false, at);
    player.StepFrames(2);
}

}  // namespace BattleFixtures
