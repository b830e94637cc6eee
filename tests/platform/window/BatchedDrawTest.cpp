// Batched drawing keeps the picture: a canvas whose images of two textures and labels interleave,
// some overlapping, and a scene of cubes of two materials at mixed depths with one large mesh drawn
// on its own, checked by the colours at known places and by the number of draws.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/window/WindowFixture.h"

using namespace Engine;
using namespace Engine::WindowTesting;

namespace {

Camera* MakeCamera() {
    GameObject* object = GameObject::Create("Main Camera");
    object->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{0, 0, 0, 1};
    return camera;
}

std::shared_ptr<Sprite> SolidSprite(Color32 c) {
    auto texture = std::make_shared<Texture2D>("solid", 4, 4);
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    texture->LoadRawRGBA(4, 4, std::move(rgba));
    return Sprite::Create(texture, {}, {0.5f, 0.5f}, 100.0f);
}

template <typename T>
T* MakeElement(GameObject* parent, float x, float y, float w, float h) {
    GameObject* object = GameObject::Create("E", parent->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, y});
    rect->SetSizeDelta({w, h});
    return object->AddComponent<T>();
}

MeshRenderer* MakeMesh(std::shared_ptr<Mesh> mesh, glm::vec3 at, std::shared_ptr<Material> material) {
    GameObject* object = GameObject::Create("Mesh");
    object->GetTransform()->SetPosition(at);
    object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

}  // namespace

// Rows of red and green buttons (two textures) with a label on each: one layer of quads per kind
// that overlaps nothing else is drawn together. Where a green image lies over a red one and a red
// one over that, each stays on top of what it covers.
TEST_F(WindowTest, ABatchedCanvasKeepsItsPicture) {
    std::string error;
    Font::SetDefault(Font::LoadFile("DejaVu Sans", Font::DefaultFontPath, &error));
    ASSERT_TRUE(Font::Default()) << error;
    MakeCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    const auto red = SolidSprite({255, 0, 0, 255});
    const auto green = SolidSprite({0, 255, 0, 255});
    for (int i = 0; i < 8; ++i) {
        auto* button = MakeElement<Image>(canvas, 40.0f + (i % 4) * 250.0f, 100.0f + (i / 4) * 200.0f, 200, 150);
        button->m_Sprite = i % 2 ? green : red;
        auto* label = MakeElement<Text>(button->GetGameObject(), 0, 0, 200, 60);
        label->SetText("OK");
        label->SetFontSize(48);
        label->SetColor(Color{1, 1, 1, 1});
    }
    // A stack: red, green over it, red again over the green.
    MakeElement<Image>(canvas, 100, 600, 400, 400)->m_Sprite = red;
    MakeElement<Image>(canvas, 200, 700, 400, 400)->m_Sprite = green;
    MakeElement<Image>(canvas, 300, 800, 100, 100)->m_Sprite = red;
    Frame();

    EXPECT_TRUE(Near({255, 0, 0}, At(140, 200))) << "first button, above its label";
    EXPECT_TRUE(Near({0, 255, 0}, At(390, 200))) << "second button";
    EXPECT_GT(CountBright(40, 100, 240, 160), 10) << "the first button's label is over its image";
    EXPECT_GT(CountBright(290, 300, 490, 360), 10) << "a label over a green button";
    EXPECT_TRUE(Near({255, 0, 0}, At(150, 650))) << "bottom of the stack";
    EXPECT_TRUE(Near({0, 255, 0}, At(550, 1050))) << "green over red";
    EXPECT_TRUE(Near({0, 255, 0}, At(250, 750))) << "green where it covers the red";
    EXPECT_TRUE(Near({255, 0, 0}, At(350, 850))) << "the last red over the green";
    // Red buttons, green buttons (each with the labels) and the three layers of the stack.
    const GLFrameStats& stats = window.Renderer().LastStats();
    EXPECT_LE(stats.drawCalls, 5);
    EXPECT_EQ(11 + 8 * 2, stats.uiQuads);
}

// Cubes of two materials alternate at several depths, one in front of another of the other
// material; a sphere too large to batch is drawn on its own between them. Two batches and the sphere.
TEST_F(WindowTest, ASortedMeshSceneKeepsItsPicture) {
    Camera* camera = MakeCamera();
    RenderSettings::SetAmbientLight(Color{1, 1, 1, 1});
    auto red = std::make_shared<Material>(Shader::Create("Standard"), "red");
    red->SetColor(Color{1, 0, 0, 1});
    auto blue = std::make_shared<Material>(Shader::Create("Unlit/Color"), "blue");
    blue->SetColor(Color{0, 0, 1, 1});
    auto white = std::make_shared<Material>(Shader::Create("Standard"), "white");
    white->SetColor(Color{1, 1, 1, 1});
    const auto cube = MeshBuilder::Cube(1.0f);
    for (int i = 0; i < 6; ++i) MakeMesh(cube, {-3.0f + i * 1.2f, 3.0f, static_cast<float>(i % 3)}, i % 2 ? blue : red);
    // A blue cube in front of a larger red one, and a red one in front of a blue one.
    const auto small = MeshBuilder::Cube(0.5f);
    MakeMesh(MeshBuilder::Cube(2.0f), {-2, -2, 2}, red);
    MakeMesh(small, {-2, -2, 0}, blue);
    MakeMesh(MeshBuilder::Cube(2.0f), {2, -2, 2}, blue);
    MakeMesh(small, {2, -2, 0}, red);
    auto sphere = MeshBuilder::Sphere(0.5f, 64, 48);
    ASSERT_GT(sphere->GetTriangles(0).size(), 3000u);
    MakeMesh(sphere, {0, 0, 1}, white);
    Frame();

    auto at = [&](glm::vec3 world) {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return At(p.x, p.y);
    };
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 centre{-3.0f + i * 1.2f, 3.0f, static_cast<float>(i % 3) - 0.5f};
        EXPECT_TRUE(Near(i % 2 ? Rgb{0, 0, 255} : Rgb{255, 0, 0}, at(centre))) << "cube " << i;
    }
    EXPECT_TRUE(Near({0, 0, 255}, at({-2, -2, -0.5f}))) << "blue in front of red";
    EXPECT_TRUE(Near({255, 0, 0}, at({-2.8f, -2.8f, 1}))) << "the red one around it";
    EXPECT_TRUE(Near({255, 0, 0}, at({2, -2, -0.5f}))) << "red in front of blue";
    EXPECT_TRUE(Near({0, 0, 255}, at({2.8f, -2.8f, 1}))) << "the blue one around it";
    EXPECT_TRUE(Near({255, 255, 255}, at({0, 0, 0.5f}))) << "the sphere";
    const GLFrameStats& stats = window.Renderer().LastStats();
    EXPECT_EQ(11, stats.meshes);
    EXPECT_EQ(3, stats.drawCalls) << "the red batch, the blue batch and the sphere";
    RenderSettings::Reset();
}
