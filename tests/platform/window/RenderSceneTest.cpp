// A small known scene drawn through the OpenGL back end on software GL, checked by the colours at
// known places: a lit cube, a sprite, screen-space images, a text label and masked panels.

#include <gtest/gtest.h>

#include <fstream>

#include "WindowFixture.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;
using namespace Engine::WindowTesting;

namespace {

Camera* MakeCamera(Color background) {
    GameObject* object = GameObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    return camera;
}

MeshRenderer* MakeCube(glm::vec3 at, Color color, int renderQueue = 2000) {
    GameObject* object = GameObject::Create("Cube");
    object->GetTransform()->SetPosition(at);
    object->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Cube(2.0f);
    auto* renderer = object->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(Shader::Create("Standard"), "cube");
    material->SetColor(color);
    material->renderQueue = renderQueue;
    renderer->SetSharedMaterial(material);
    return renderer;
}

std::shared_ptr<Texture2D> SolidTexture(int w, int h, Color32 c) {
    auto texture = std::make_shared<Texture2D>("solid", w, h);
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    texture->LoadRawRGBA(w, h, std::move(rgba));
    return texture;
}

GameObject* MakeCanvas(int sortingOrder = 0) {
    GameObject* object = GameObject::Create("Canvas");
    object->AddComponent<Canvas>()->m_SortingOrder = sortingOrder;
    return object;
}

// A UI element anchored at the bottom-left corner of its parent, at (x, y) with size (w, h).
template <typename T>
T* MakeElement(GameObject* parent, const char* name, float x, float y, float w, float h) {
    GameObject* object = GameObject::Create(name, parent->GetTransform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, y});
    rect->SetSizeDelta({w, h});
    return object->AddComponent<T>();
}

}  // namespace

// The camera clears to its background; the cube's face towards the camera is lit by the
// directional light (ambient 0.2 + Lambert 1, clamped) and only ambient-lit without it.
TEST_F(WindowTest, ClearsAndLightsAMesh) {
    MakeCamera(Color{0, 0, 1, 1});
    MakeCube({0, 0, 0}, Color{1, 0, 0, 1});
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->type = LightType::Directional;  // shines along +Z, onto the face at -Z
    Frame();
    EXPECT_TRUE(Near({0, 0, 255}, At(40, 40))) << "background";
    EXPECT_TRUE(Near({255, 0, 0}, At(540, 960))) << "lit face";

    sun->SetActive(false);
    Frame();
    EXPECT_TRUE(Near({51, 0, 0}, At(540, 960))) << "ambient only";

    // A camera that clears nothing over one that does: the second camera's culling mask hides the cube.
    Camera* top = MakeCamera(Color{0, 1, 0, 1});
    top->depth = 1;
    top->clearFlags = CameraClearFlags::Depth;
    top->cullingMask = LayerMask{0u};
    Frame();
    EXPECT_TRUE(Near({51, 0, 0}, At(540, 960))) << "depth-only camera keeps what the first drew";
    EXPECT_TRUE(Near({0, 0, 255}, At(40, 40)));
}

// A sprite shows its texture where the camera projects it; a transparent mesh blends over what is
// behind it.
TEST_F(WindowTest, DrawsSpritesAndBlendsTransparentMeshes) {
    Camera* camera = MakeCamera(Color{0, 0, 0, 1});
    GameObject* object = GameObject::Create("Sprite");
    object->GetTransform()->SetPosition({-3, 3, 0});
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(SolidTexture(4, 4, {0, 255, 0, 255}), {}, {0.5f, 0.5f}, 4.0f);  // 1 x 1 unit
    MakeCube({2, -2, 0}, Color{1, 1, 1, 1});
    MakeCube({2, -2, -2}, Color{0, 0, 1, 0.5f}, 3000);
    RenderSettings::SetAmbientLight(Color{1, 1, 1, 1});
    Frame();
    const glm::vec3 spriteAt = camera->WorldToScreenPoint({-3, 3, 0});
    EXPECT_TRUE(Near({0, 255, 0}, At(spriteAt.x, spriteAt.y))) << "sprite";
    const glm::vec3 blendAt = camera->WorldToScreenPoint({2, -2, -3});
    EXPECT_TRUE(Near({128, 128, 255}, At(blendAt.x, blendAt.y), 16)) << "half-transparent blue over white";
    RenderSettings::Reset();
}

// Screen-space images by sorting order and hierarchy, canvas-group alpha, a horizontal fill.
TEST_F(WindowTest, DrawsScreenSpaceImagesInTheEventSystemsOrder) {
    MakeCamera(Color{0, 0, 0, 1});
    GameObject* back = MakeCanvas(0);
    GameObject* front = MakeCanvas(5);
    // Made first but on the higher canvas: drawn on top.
    MakeElement<Image>(front, "Top", 100, 100, 200, 200)->SetColor(Color{1, 1, 0, 1});
    MakeElement<Image>(back, "Under", 100, 100, 400, 200)->SetColor(Color{0, 1, 1, 1});
    // Siblings: the later one draws over the earlier.
    MakeElement<Image>(back, "First", 100, 500, 200, 200)->SetColor(Color{1, 0, 0, 1});
    MakeElement<Image>(back, "Second", 200, 500, 200, 200)->SetColor(Color{0, 1, 0, 1});
    // Half alpha through a canvas group over black.
    auto* faded = MakeElement<Image>(back, "Faded", 600, 500, 200, 200);
    faded->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // A bar filled to a quarter from the left.
    auto* bar = MakeElement<Image>(back, "Bar", 100, 900, 800, 100);
    bar->SetType(Image::Type::Filled);
    bar->m_FillMethod = Image::FillMethod::Horizontal;
    bar->SetFillAmount(0.25f);
    Frame();
    EXPECT_TRUE(Near({255, 255, 0}, At(150, 150))) << "higher canvas on top";
    EXPECT_TRUE(Near({0, 255, 255}, At(400, 150))) << "lower canvas beside it";
    EXPECT_TRUE(Near({255, 0, 0}, At(150, 600)));
    EXPECT_TRUE(Near({0, 255, 0}, At(250, 600))) << "later sibling on top";
    EXPECT_TRUE(Near({128, 128, 128}, At(700, 600), 16)) << "canvas group alpha";
    EXPECT_TRUE(Near({255, 255, 255}, At(250, 950))) << "filled part";
    EXPECT_TRUE(Near({0, 0, 0}, At(350, 950))) << "unfilled part";
}

// RectMask2D clips by scissor and Mask by stencil: a child larger than its mask shows only inside.
TEST_F(WindowTest, MasksClipTheirChildren) {
    MakeCamera(Color{0, 0, 0, 1});
    GameObject* canvas = MakeCanvas();
    auto* scissor = MakeElement<RectMask2D>(canvas, "Scissor", 200, 200, 200, 200);
    MakeElement<Image>(scissor->GetGameObject(), "Child", -100, -100, 400, 400)->SetColor(Color{1, 0, 1, 1});
    auto* panel = MakeElement<Image>(canvas, "Panel", 600, 200, 200, 200);
    panel->SetColor(Color{0, 0, 1, 1});
    panel->GetGameObject()->AddComponent<Mask>()->m_ShowMaskGraphic = false;
    MakeElement<Image>(panel->GetGameObject(), "Inner", -100, -100, 400, 400)->SetColor(Color{0, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Near({255, 0, 255}, At(300, 300))) << "inside the rect mask";
    EXPECT_TRUE(Near({0, 0, 0}, At(150, 300))) << "outside the rect mask";
    EXPECT_TRUE(Near({0, 255, 0}, At(700, 300))) << "inside the stencil mask";
    EXPECT_TRUE(Near({0, 0, 0}, At(550, 300))) << "outside the stencil mask";
    EXPECT_TRUE(Near({0, 0, 0}, At(700, 450))) << "above the stencil mask";
}

// A text label draws glyphs inside its rectangle in its colour, nothing outside it; its layout
// width is the font's own measure.
TEST_F(WindowTest, DrawsTextWithTheFontAtlas) {
    std::string error;
    auto font = Font::LoadFile("DejaVu Sans", Font::DefaultFontPath, &error);
    ASSERT_TRUE(font) << error;
    Font::SetDefault(font);
    MakeCamera(Color{0, 0, 0, 1});
    GameObject* canvas = MakeCanvas();
    auto* label = MakeElement<Text>(canvas, "Label", 100, 1000, 800, 200);
    label->SetText("HELLO");
    label->SetFontSize(120);
    label->SetColor(Color{1, 1, 1, 1});
    auto* red = MakeElement<RichText>(canvas, "Rich", 100, 600, 800, 200);
    red->SetText("<color=#FF0000>RRRR</color>");
    red->SetFontSize(120);
    Frame();
    EXPECT_NEAR(font->LineWidth("HELLO", 120), label->preferredWidth(), 1e-3f);
    const float width = label->preferredWidth();
    EXPECT_GT(CountBright(100, 1000, 100 + width, 1200), 200) << "glyph pixels in the label";
    EXPECT_EQ(0, CountBright(100 + width + 20, 1000, 900, 1200)) << "nothing past the text";
    int redPixels = 0;
    for (float x = 100; x < 900; x += 4)
        for (float y = 600; y < 800; y += 4) {
            const Rgb c = At(x, y);
            if (c.r > 200 && c.g < 60 && c.b < 60) ++redPixels;
        }
    EXPECT_GT(redPixels, 50) << "the colour tag colours the run";
}

// Textures from image files: a decoded PNG shows its pixels; a file that cannot be decoded shows
// the placeholder, never a crash; a sized-only texture is plain white under the material colour.
// A texture changed after its first upload is uploaded again, an unchanged one is not.
TEST_F(WindowTest, TexturesFromFilesPlaceholdersAndReuploads) {
    const std::string png = testing::TempDir() + "dv_window_texture.png";
    std::vector<uint8_t> rgba(4 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 1] = 128;
        rgba[i + 2] = 0;
        rgba[i + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(WritePng(png, 2, 2, rgba, &error)) << error;
    const std::string broken = testing::TempDir() + "dv_window_broken.png";
    { std::ofstream(broken) << "not an image"; }

    MakeCamera(Color{0, 0, 0, 1});
    GameObject* canvas = MakeCanvas();
    auto decoded = std::make_shared<Texture2D>("decoded", 0, 0);
    ASSERT_TRUE(decoded->LoadImageFile(png, &error)) << error;
    EXPECT_EQ(2, decoded->width);
    MakeElement<Image>(canvas, "Decoded", 100, 100, 200, 200)->SetSprite(Sprite::Create(decoded));
    auto missing = std::make_shared<Texture2D>("missing", 0, 0);
    EXPECT_FALSE(missing->LoadImageFile(broken, &error));
    EXPECT_NE(std::string::npos, error.find("dv_window_broken.png"));
    missing->width = missing->height = 16;  // the size content authored for it
    MakeElement<Image>(canvas, "Missing", 400, 100, 200, 200)->SetSprite(Sprite::Create(missing));
    auto sized = std::make_shared<Texture2D>("sized", 16, 16);
    auto* plain = MakeElement<Image>(canvas, "Sized", 700, 100, 200, 200);
    plain->SetSprite(Sprite::Create(sized));
    plain->SetColor(Color{0, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Near({255, 128, 0}, At(200, 200))) << "decoded pixels";
    const Rgb a = At(425, 125), b = At(575, 125);
    EXPECT_TRUE(Near({255, 0, 255}, a) || Near({255, 0, 255}, b)) << "the placeholder's magenta shows";
    EXPECT_TRUE(Near({0, 255, 0}, At(800, 200))) << "sized-only: the colour on white";

    // Pixels written after the first upload show once the texture is marked modified.
    for (size_t i = 0; i < decoded->pixels.size(); i += 4) decoded->pixels[i] = 0;
    decoded->MarkModified();
    Frame();
    EXPECT_TRUE(Near({0, 128, 0}, At(200, 200))) << "uploaded again";
}

// A trail shows as a strip along the path the object moved, facing the camera.
TEST_F(WindowTest, DrawsATrailAlongThePath) {
    Camera* camera = MakeCamera(Color{0, 0, 0, 1});
    GameObject* object = GameObject::Create("Token");
    object->GetTransform()->SetPosition({-3, 0, 0});
    auto* trail = object->AddComponent<TrailRenderer>();
    trail->time = 10.0f;
    trail->startWidth = trail->endWidth = 0.5f;
    trail->endColor = trail->startColor = Color{1, 1, 1, 1};
    for (float x = -3; x <= 3; x += 0.5f) {
        object->GetTransform()->SetPosition({x, 0, 0});
        Frame();
    }
    const glm::vec3 middle = camera->WorldToScreenPoint({0, 0, 0});
    const glm::vec3 above = camera->WorldToScreenPoint({0, 1, 0});
    EXPECT_TRUE(Near({255, 255, 255}, At(middle.x, middle.y))) << "on the path";
    EXPECT_TRUE(Near({0, 0, 0}, At(above.x, above.y))) << "off the path";
}

// A world-space canvas is drawn through the camera, where the camera projects its corners; a camera
// whose culling mask leaves out the canvas's layer does not draw it.
TEST_F(WindowTest, DrawsWorldSpaceCanvasesThroughTheirCamera) {
    Camera* camera = MakeCamera(Color{0, 0, 0, 1});
    GameObject* canvasObject = GameObject::Create("Sign");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    RectTransform::Of(canvasObject)->SetSizeDelta({2, 1});  // world units
    canvasObject->GetTransform()->SetPosition({2, 1, 0});
    GameObject* child = GameObject::Create("Panel", canvasObject->GetTransform());
    auto* childRect = child->AddComponent<RectTransform>();
    childRect->SetAnchorMin({0, 0});
    childRect->SetAnchorMax({1, 1});
    childRect->SetSizeDelta({0, 0});
    child->AddComponent<Image>()->SetColor(Color{1, 0.5f, 0, 1});
    Frame();
    const glm::vec3 centre = camera->WorldToScreenPoint({2, 1, 0});
    const glm::vec3 outside = camera->WorldToScreenPoint({2, 2, 0});
    EXPECT_TRUE(Near({255, 128, 0}, At(centre.x, centre.y))) << "the canvas in the world";
    EXPECT_TRUE(Near({0, 0, 0}, At(outside.x, outside.y))) << "beside it";

    camera->cullingMask = LayerMask{0u};
    Frame();
    EXPECT_TRUE(Near({0, 0, 0}, At(centre.x, centre.y))) << "culled with its layer";
}

// Sliced images keep their corners at pixel size and stretch the middle; tiled images repeat the
// sprite at its pixel size.
TEST_F(WindowTest, SlicedAndTiledImages) {
    MakeCamera(Color{0, 0, 0, 1});
    GameObject* canvas = MakeCanvas();
    // 64 x 64 texture: a red border 16 pixels wide around a green middle.
    auto texture = std::make_shared<Texture2D>("frame", 64, 64);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool edge = x < 16 || y < 16 || x >= 48 || y >= 48;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(edge ? 255 : 0), static_cast<uint8_t>(edge ? 0 : 255), 0, 255});
        }
    texture->LoadRawRGBA(64, 64, rgba);
    auto framed = Sprite::Create(texture);
    framed->border = glm::vec4(16, 16, 16, 16);
    // Sliced over 400 x 400: a 16-unit red frame, green inside (stretched whole, the frame would
    // be 100 units wide).
    auto* sliced = MakeElement<Image>(canvas, "Sliced", 100, 100, 400, 400);
    sliced->SetSprite(framed);
    sliced->SetType(Image::Type::Sliced);
    // Tiled: the 64 x 64 sprite over 400 x 400, six and a quarter tiles each way.
    auto* tiled = MakeElement<Image>(canvas, "Tiled", 600, 100, 400, 400);
    tiled->SetSprite(Sprite::Create(texture));
    tiled->SetType(Image::Type::Tiled);
    Frame();
    EXPECT_TRUE(Near({0, 255, 0}, At(300, 300))) << "sliced: the middle stretches";
    EXPECT_TRUE(Near({255, 0, 0}, At(106, 300))) << "sliced: inside the frame";
    EXPECT_TRUE(Near({0, 255, 0}, At(140, 300))) << "sliced: the frame keeps its 16 units";
    // 64 units per tile: frames and middles repeat across the tiled image, both colours show.
    int red = 0, green = 0;
    for (float x = 600; x < 1000; x += 4)
        for (float y = 100; y < 500; y += 4) {
            const Rgb c = At(x, y);
            if (c.r > 200 && c.g < 60) ++red;
            if (c.g > 200 && c.r < 60) ++green;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    // 8 units into the third tile across, mid-tile up: the frame of that tile (one stretched sprite
    // would show its middle there).
    EXPECT_TRUE(Near({255, 0, 0}, At(600 + 128 + 8, 100 + 128 + 32))) << "a tile's own frame";
    EXPECT_TRUE(Near({0, 255, 0}, At(600 + 128 + 32, 100 + 128 + 32))) << "that tile's middle";
}
