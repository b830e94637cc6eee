// The board's look: skin values, tile cracks, building flashes, lights, header themes, skinned swaps.

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/render/Material.h"
#include "src/board/look/BoardLights.h"
#include "src/board/look/BoardMaterialControllers.h"
#include "src/board/look/ChangeMaterials_Controller.h"
#include "src/board/look/HeaderThemesProvider.h"
#include "src/board/look/HeaderTint.h"
#include "src/board/look/SkinnedMeshSwapperComponent.h"

using namespace DV::Data;

namespace {

// Checks how visual settings reach materials, lights and images. Most tests build a small object,
// hand its renderer or images to the component, trigger one change and read the result back from
// the material, the shader globals or the image. Controllers obtained through Instance() are
// shared objects, so each test sets the fields it relies on. Time matters only for flashes and for
// components that apply their settings when they start, and there the manual player decides when a
// frame runs. Skin values go into a material of the object's own, so other users of the shared one
// keep their look.
class BoardLookTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};

    // Each call makes a new material, so what one renderer is given cannot show up on another. The
    // filter gets no mesh, because the tests look only at material properties.
    Engine::MeshRenderer* Renderer(const char* name = "Mesh") {
        auto* object = Engine::GameObject::Create(name);
        object->AddComponent<Engine::MeshFilter>();
        auto* renderer = object->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<Engine::Material>(Engine::Shader::Create("Standard"), "shared"));
        return renderer;
    }
};

TEST_F(BoardLookTest, SkinValuesGoToEachObjectsOwnMaterial) {
    auto skin = std::make_shared<BoardSkinData>();
    // The same key is listed twice on purpose, with a different colour, to fix which entry wins.
    skin->MaterialColors.colors = {{ColorsKeys::_FColor, {0.1f, 0.2f, 0.3f, 1.0f}}, {ColorsKeys::_FColor, {1, 1, 1, 1}}};
    skin->MaterialValues.values = {{ValuesKeys::_FogEnd, 40.0f}};
    auto* look = ChangeMaterials_Controller::Instance();
    // Neither this colour nor fogStart is part of the skin. Setting them to values of their own
    // shows whether a key missing from the skin overwrites its field.
    look->elementColor = {0.5f, 0.5f, 0.5f, 1.0f};
    look->fogStart = 7.0f;
    int assigned = 0;
    look->OnSkinAssigned.Add([&] { ++assigned; });
    look->AssignSkin(skin);
    // The event is raised once for the whole skin, not once for each value in it.
    EXPECT_EQ(1, assigned);
    EXPECT_EQ(Engine::Color(0.1f, 0.2f, 0.3f, 1.0f), look->fColor);  // the first entry of the key
    EXPECT_EQ(Engine::Color(0.5f, 0.5f, 0.5f, 1.0f), look->elementColor);  // absent: unchanged
    EXPECT_EQ(7.0f, look->fogStart);
    EXPECT_EQ(40.0f, look->fogEnd);

    auto* renderer = Renderer();
    // Kept from before the call, because afterwards sharedMaterial() returns the object's own copy
    // and the original could no longer be checked.
    auto shared = renderer->sharedMaterial();
    look->SetColorsAndValues(renderer);
    EXPECT_TRUE(renderer->HasInstance(0));
    EXPECT_EQ(40.0f, renderer->sharedMaterial()->GetFloat("_FogEnd"));
    EXPECT_FALSE(shared->HasProperty("_FogEnd"));  // the shared material is left alone

    auto* bare = Engine::GameObject::Create("Bare")->AddComponent<Engine::MeshRenderer>();
    look->SetColorsAndValues(bare);  // no material yet: nothing
    // The renderer must not gain a material from the call.
    EXPECT_EQ(0, bare->MaterialCount());
}

TEST_F(BoardLookTest, TileCracksShowAndHide) {
    auto* renderer = Renderer();
    auto* cracks = renderer->GetGameObject()->AddComponent<BoardTileMaterialController>();
    // The controller works on the renderer stored here, so this comes before either change of
    // state.
    cracks->SaveMeshRendererUsed(renderer);
    cracks->TileAsBroken();
    EXPECT_EQ(0.0f, renderer->sharedMaterial()->GetFloat("_Cleansing"));
    // A value of 0 alone could also come from a property that was never written, so its presence
    // is checked too.
    EXPECT_TRUE(renderer->sharedMaterial()->HasProperty("_Cleansing"));
    cracks->TileAsIntact();
    EXPECT_EQ(1.0f, renderer->sharedMaterial()->GetFloat("_Cleansing"));
}

TEST_F(BoardLookTest, AFlashWritesEachFrameUntilItsTimeHasPassed) {
    auto* renderer = Renderer();
    auto* flash = renderer->GetGameObject()->AddComponent<BoardBuildingMaterialController>();
    flash->ChangeMeshRenderer(renderer);
    // The default curve rises and falls again. This one only rises from 0 to 1, so the colour
    // differs from frame to frame and each write can be counted as a change.
    flash->m_HousingUpgradeColorCurve = Engine::AnimationCurve();
    flash->m_HousingUpgradeColorCurve.AddKey(0.0f, 0.0f);
    flash->m_HousingUpgradeColorCurve.AddKey(1.0f, 1.0f);
    int writes = 0;
    // No flash colour is negative, so the first colour read counts as a write.
    Engine::Color last{-1.0f};
    player.Step(1.0 / 60.0);
    flash->OnHousingUpgrade();  // the first write happens in the starting frame
    // The colour is read before the step, so the first round sees what the starting call wrote.
    // Sixty frames are one second, twice the length of the flash, and the second half must add no
    // change.
    for (int frame = 0; frame < 60; ++frame) {
        const Engine::Color now = renderer->sharedMaterial()->GetColor("_EffColor");
        if (now != last) ++writes;
        last = now;
        player.Step(1.0 / 60.0);
    }
    EXPECT_NEAR(30, writes, 1);  // 0.5 s at 60 frames a second
    // The colour stays where the curve ends and is not reset. A curve that should leave no trace
    // has to return to 0 itself, as the default one does below.
    EXPECT_EQ(Engine::Color(1, 1, 1, 1), last);
    // Curve-shaped colours: the midpoint of the default bump is the full colour.
    BoardBuildingMaterialController defaults;
    EXPECT_EQ(Engine::Color(1.0f, 0.5f, 0.0f, 0.75f),
              FlashColorAt(defaults.m_HousingDamageColorCurve, 0.5f, defaults.m_NoEffect, defaults.m_HousingDamageColor));
    // At the end of its time the default curve is back at 0, which gives the colour without
    // effect.
    EXPECT_EQ(defaults.m_NoEffect, FlashColorAt(defaults.m_HousingDamageColorCurve, 1.0f, defaults.m_NoEffect,
                                                defaults.m_HousingDamageColor));
}

TEST_F(BoardLookTest, AFlashWithoutDurationEndsAtOnceAndWithoutRendererDoesNothing) {
    auto* renderer = Renderer();
    auto* flash = renderer->GetGameObject()->AddComponent<BoardBuildingMaterialController>();
    flash->m_HousingFixTime = 0.0f;
    // The call has to return without a write, and it is not remembered: the flash below needs a
    // call of its own.
    flash->OnHousingFixed();  // no renderer yet
    EXPECT_FALSE(renderer->sharedMaterial()->HasProperty("_EffColor"));
    flash->ChangeMeshRenderer(renderer);
    flash->m_HousingFixColorCurve = Engine::AnimationCurve();
    flash->m_HousingFixColorCurve.AddKey(0.0f, 0.0f);
    flash->m_HousingFixColorCurve.AddKey(1.0f, 1.0f);
    // No frame is stepped after this, so with a time of 0 the end of the curve, here the full
    // colour, has to be written within the call.
    flash->OnHousingFixed();
    EXPECT_EQ(flash->m_HousingFixColor, renderer->sharedMaterial()->GetColor("_EffColor"));
}

TEST_F(BoardLookTest, LightsFollowTheirSetUp) {
    auto* sun = Engine::GameObject::Create("Sun");
    // Turned by 90 degrees about x, the forward axis is (0, -1, 0). The shader gets the direction
    // towards the light, (0, 1, 0), with w = 0 as for a direction and not a point.
    sun->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});  // pointing down
    auto* global = sun->AddComponent<SetGlobalLightParams>();
    // Set before the first step, in which the component passes its values to the shader globals.
    global->m_LightColor = {1.0f, 0.9f, 0.8f, 1.0f};
    player.Step();
    const glm::vec4 dir = Engine::Shader::GetGlobalVector("_GlobalLightDir");
    EXPECT_NEAR(1.0f, dir.y, 1e-5f);  // the negated forward axis
    EXPECT_EQ(0.0f, dir.w);
    EXPECT_EQ(global->m_LightColor, Engine::Shader::GetGlobalColor("_GlobalLightColor"));

    auto* lights = LightController::Instance();
    lights->directionalLight = Engine::GameObject::Create("Light")->AddComponent<Engine::Light>();
    LightSetup board;
    // These are Euler angles in degrees, not a vector, so the 30 comes back as the light's yaw.
    board.lightDirection = {50.0f, 30.0f, 0.0f};
    board.directionalLightIntensity = 0.7f;
    board.directionalLightColor = {1.0f, 0.0f, 0.0f, 1.0f};
    lights->SetLightSetup_Board(board);
    // The set-up is handed over first and then applied. This second call comes before the light's
    // angles, intensity and colour are read.
    lights->ApplyLighting_Board();
    EXPECT_NEAR(30.0f, lights->directionalLight->GetTransform()->GetEulerAngles().y, 1e-3f);
    EXPECT_EQ(0.7f, lights->directionalLight->intensity);
    EXPECT_EQ(board.directionalLightColor, lights->directionalLight->color);
}

TEST_F(BoardLookTest, HeaderThemesByTypeAndName) {
    auto* themes = HeaderThemesProvider::Instance();
    HeaderTheme empty;
    empty.tileType = HeaderThemeType::Empty;
    empty.solid = {0.0f, 1.0f, 0.0f, 1.0f};
    // This theme keeps its default tileType, and both "none" and "Settings" lead to it.
    HeaderTheme settings;
    settings.solid = {1.0f, 0.0f, 0.0f, 1.0f};
    themes->headerThemes = {settings, empty};
    struct Case { const char* name; Engine::Color solid; };
    for (const Case c : {Case{"Empty", empty.solid}, Case{"none", settings.solid}, Case{"Settings", settings.solid}}) {
        EXPECT_EQ(c.solid, themes->GetHeaderTheme(c.name).solid) << c.name;
    }
    // No theme of this type is in the list. The result is a theme with a zero colour, not the
    // first entry.
    EXPECT_EQ(Engine::Color(0.0f), themes->GetHeaderTheme(HeaderThemeType::Trickster).solid);

    // a header of kind Empty takes its theme when it starts; a manual one keeps its colours
    empty.outline = {0.0f, 0.0f, 1.0f, 1.0f};
    empty.outGradient = {1.0f, 1.0f, 0.0f, 1.0f};
    // Assigned again because the list was filled before the outline and the gradient were set.
    themes->headerThemes = {settings, empty};
    // Builds a header with one image for each colour checked: the inner part takes the solid
    // colour, the top left chip the outline and the bottom chip the gradient. The type and the
    // mode are set before the first step, since the theme is applied at the start.
    auto header = [](bool manual) {
        auto* object = Engine::GameObject::Create("Header");
        auto* tint = object->AddComponent<HeaderTint>();
        tint->innerSolid = Engine::GameObject::Create("Inner", object->GetTransform())->AddComponent<Engine::Image>();
        tint->chipTL_1 = Engine::GameObject::Create("ChipTL_1", object->GetTransform())->AddComponent<Engine::Image>();
        tint->chipB = Engine::GameObject::Create("ChipB", object->GetTransform())->AddComponent<Engine::Image>();
        tint->themeType = HeaderThemeType::Empty;
        tint->ManualMode = manual;
        return tint;
    };
    HeaderTint* automatic = header(false);
    HeaderTint* manual = header(true);
    player.Step();
    EXPECT_EQ(empty.solid, automatic->innerSolid->GetColor());
    EXPECT_EQ(empty.outline, automatic->chipTL_1->GetColor());
    EXPECT_EQ(empty.outGradient, automatic->chipB->GetColor());
    // White is the colour the image had from the beginning, so no theme has touched it.
    EXPECT_EQ(Engine::Color(1.0f), manual->innerSolid->GetColor());
}

TEST_F(BoardLookTest, SkinnedSwapReordersBonesAndRefusesBadIndices) {
    Engine::ScopedLogCapture log;
    auto* body = Engine::GameObject::Create("Body");
    auto* skinned = body->AddComponent<Engine::SkinnedMeshRenderer>();
    std::vector<Engine::Transform*> bones;
    for (const char* name : {"Hip", "Arm", "Leg"}) {
        bones.push_back(Engine::GameObject::Create(name, body->GetTransform())->GetTransform());
        skinned->bones.emplace_back(bones.back());
    }
    auto* swapper = body->AddComponent<SkinnedCharacterSwapper::SkinnedMeshSwapperComponent>();
    // Called once the renderer has its three bones and before the first swap.
    swapper->Initialize();
    // Slot i takes the bone at the i-th index, so {2, 0, 1} turns Hip, Arm, Leg into Leg, Hip,
    // Arm.
    SkinnedCharacterSwapper::SkinnedMeshData variant{std::make_shared<Engine::Mesh>("Variant"), {2, 0, 1}};
    ASSERT_TRUE(swapper->ApplySkinnedMeshData(variant));
    EXPECT_EQ("Variant", skinned->sharedMesh->name);
    EXPECT_EQ(bones[2], skinned->bones[0].Get());
    EXPECT_EQ(bones[1], skinned->bones[2].Get());

    // One list is too short for three bones, one has an index past the end and one a negative
    // index. Each is refused before the mesh is replaced, so the renderer does not end up with a
    // new mesh on an old bone order.
    for (std::vector<int> bad : {std::vector<int>{0, 1}, std::vector<int>{0, 1, 3}, std::vector<int>{-1, 0, 1}}) {
        SkinnedCharacterSwapper::SkinnedMeshData wrong{std::make_shared<Engine::Mesh>("Wrong"), bad};
        EXPECT_FALSE(swapper->ApplySkinnedMeshData(wrong));
        EXPECT_EQ("Variant", skinned->sharedMesh->name);
    }
    // One error for each refused list, and none from the swap that worked.
    EXPECT_EQ(3u, log.Sink().Count(Engine::LogLevel::Error));
}

}  // namespace
