/*
 * Exercises the render model on live game objects: materials and shader values, renderers and
 * their bounds, particle systems, the recording renderer and asset unloading. Most tests share a
 * fixture that owns a player; they create objects, step the player by fixed time slices and read
 * back the resulting state. Shader globals and ambient light are static, so the fixture resets
 * them after each test. The last test does without the fixture, to show that ending a player
 * clears those values by itself.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Resources.h"

using namespace Engine;

namespace {

// Builds a new shader on each call. The defaults given here, white for _Color and 0 for Time, are
// what a material reads until it sets its own value.
std::shared_ptr<Shader> TileShader() {
    return Shader::Create("Board/Tile", {{"_Color", ShaderPropertyType::Color, glm::vec4(1.0f)},
                                         {"Time", ShaderPropertyType::Float, glm::vec4(0.0f)},
                                         {"_MainTex", ShaderPropertyType::Texture}});
}

class RenderTest : public ::testing::Test {
protected:
    // These values live outside the player object, so they are cleared here to keep one test's
    // lighting out of the next. This runs before the player member is destroyed.
    void TearDown() override {
        Shader::ClearGlobals();
        RenderSettings::Reset();
    }
    // Gives a unit cube at the origin with one material slot. The material may be null, as in the
    // bounds test, which needs geometry but no shading.
    GameObject* MeshObject(const std::string& name, std::shared_ptr<Material> material) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Cube();
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        return object;
    }
    Player player;
};

}  // namespace

// Renderers given one material share it; asking a renderer for material() gives it its own copy,
// which leaves the shared one and the other renderers untouched.
TEST_F(RenderTest, SharedVersusInstanceMaterial) {
    auto dim = std::make_shared<Material>(TileShader(), "MatDim");
    auto* first = MeshObject("Tile 1", dim)->GetComponent<MeshRenderer>();
    auto* second = MeshObject("Tile 2", dim)->GetComponent<MeshRenderer>();

    // The write goes through one renderer and is read through the other, which works because both
    // hold the same material object.
    first->sharedMaterial()->SetColor("_Color", Colors::red);
    EXPECT_EQ(Colors::red, second->sharedMaterial()->GetColor("_Color"));

    auto own = first->material();
    EXPECT_NE(dim, own);
    EXPECT_EQ("MatDim (Instance)", own->name);
    EXPECT_TRUE(first->HasInstance(0));
    EXPECT_FALSE(second->HasInstance(0));
    EXPECT_EQ(own, first->material());  // one instance per slot
    // Once an instance exists it takes the slot, so sharedMaterial() returns it too; getting back
    // to dim takes an explicit assignment.
    EXPECT_EQ(own, first->sharedMaterial());
    own->SetFloat("Time", 2.5f);
    own->SetColor("_Color", Colors::blue);
    EXPECT_EQ(0.0f, dim->GetFloat("Time"));
    EXPECT_EQ(Colors::red, dim->GetColor("_Color"));
    EXPECT_EQ(Colors::red, second->sharedMaterial()->GetColor("_Color"));

    // Assigning a shared material forgets the instance.
    first->SetSharedMaterial(dim);
    EXPECT_FALSE(first->HasInstance(0));
    EXPECT_EQ(dim, first->sharedMaterial());

    // Several slots: materials() copies each one once.
    auto decal = std::make_shared<Material>(TileShader(), "Decal");
    // The empty third slot must survive as null, so that instances keep the same positions as the
    // slots.
    second->SetSharedMaterials({dim, decal, nullptr});
    auto instances = second->materials();
    ASSERT_EQ(3u, instances.size());
    EXPECT_EQ("MatDim (Instance)", instances[0]->name);
    EXPECT_EQ("Decal (Instance)", instances[1]->name);
    EXPECT_EQ(nullptr, instances[2]);
    // Compares pointers, so it shows that a second call hands back the same copies instead of
    // making new ones.
    EXPECT_EQ(instances, second->materials());

    // A copy of the object shares the materials again, without instances.
    GameObject* copy = Object::Instantiate(second->GetGameObject());
    auto* copied = copy->GetComponent<MeshRenderer>();
    EXPECT_FALSE(copied->HasInstance(0));
    EXPECT_EQ(instances[0], copied->sharedMaterial());
    EXPECT_NE(instances[0], copied->material());
}

TEST_F(RenderTest, MaterialPropertiesByNameAndId) {
    Material m(TileShader(), "Tile");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("Time"));
    EXPECT_FALSE(m.HasProperty("_Glow"));
    EXPECT_EQ(glm::vec4(1.0f), m.GetColor("_Color"));  // the shader's default
    EXPECT_EQ(0.0f, m.GetFloat("_Glow"));              // absent reads as 0

    // Ids are stable for a name, so a value stored by id can be read by name and the other way
    // round.
    const int id = Shader::PropertyToID("_Glow");
    EXPECT_EQ(id, Shader::PropertyToID("_Glow"));
    EXPECT_EQ("_Glow", Shader::IDToName(id));
    // The shader does not declare _Glow; setting it adds the property to this material, and
    // HasProperty changes from false to true.
    m.SetFloat(id, 0.75f);
    EXPECT_TRUE(m.HasProperty("_Glow"));
    EXPECT_EQ(0.75f, m.GetFloat("_Glow"));
    m.SetVector("_Offset", {1, 2, 3, 4});
    EXPECT_EQ(glm::vec4(1, 2, 3, 4), m.GetVector(Shader::PropertyToID("_Offset")));
    m.SetInt("_Level", 3);
    EXPECT_EQ(3, m.GetInt("_Level"));
    auto texture = std::make_shared<Texture2D>("Decal", 64, 64);
    m.SetMainTexture(texture);
    EXPECT_EQ(texture, m.GetTexture("_MainTex"));
    // Without a property name the colour goes to _Color.
    m.SetColor(Colors::green);
    EXPECT_EQ(Colors::green, m.GetColor("_Color"));

    Material other;
    // Copies the values but not the shader, so the target still has none and can hold properties
    // without one.
    other.CopyPropertiesFromMaterial(m);
    EXPECT_EQ(0.75f, other.GetFloat("_Glow"));
    EXPECT_EQ(nullptr, other.shader());
}

TEST_F(RenderTest, MaterialsFromAuthoredData) {
    auto shader = TileShader();
    auto texture = std::make_shared<Texture2D>("Cracks", 32, 32);
    // The lookups return null for an unknown name, which is how FromData learns that a shader or
    // texture is missing.
    auto shaders = [&](std::string_view n) { return n == "Board/Tile" ? shader : nullptr; };
    auto textures = [&](std::string_view n) { return n == "Cracks" ? texture : nullptr; };
    MaterialData data;
    data.name = "Tile_Blue";
    data.shader = "Board/Tile";
    data.floats = {{"Time", 1.5f}};
    data.colors = {{"_Color", "#546BFF"}};
    // Two components are enough: the rest are filled with zeros, giving (0, 1, 0, 0).
    data.vectors = {{"_Dir", {0.0f, 1.0f}}};
    data.textures = {{"_CrackTex", "Cracks"}};
    std::string error;
    auto material = Material::FromData(data, shaders, textures, &error);
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(shader, material->shader());
    EXPECT_EQ(1.5f, material->GetFloat("Time"));
    EXPECT_NEAR(0x6B / 255.0f, material->GetColor("_Color").g, 1e-6f);
    EXPECT_EQ(glm::vec4(0, 1, 0, 0), material->GetVector("_Dir"));
    EXPECT_EQ(texture, material->GetTexture("_CrackTex"));

    struct Case { const char* what; MaterialData data; const char* names; };
    // Each variant starts from the valid data and breaks one field, so a failure can come from
    // that field alone.
    MaterialData badColour = data, badShader = data, badTexture = data, badVector = data;
    badColour.colors = {{"_Color", "blueish"}};
    badShader.shader = "Nope";
    badTexture.textures = {{"_CrackTex", "Missing"}};
    // Five components cannot fit a four-component vector, so this is refused rather than cut
    // short.
    badVector.vectors = {{"_Dir", {1, 2, 3, 4, 5}}};
    const Case cases[] = {{"colour", badColour, "'_Color'"}, {"shader", badShader, "'Nope'"},
                          {"texture", badTexture, "'Missing'"}, {"vector", badVector, "'_Dir'"}};
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(Material::FromData(c.data, shaders, textures, &error)) << c.what;
        // The message must name both the entry at fault and the material. For colours and vectors
        // that entry is the property; for shaders and textures it is the name that was not found.
        EXPECT_NE(std::string::npos, error.find(c.names)) << error;
        EXPECT_NE(std::string::npos, error.find("Tile_Blue")) << error;
    }
}

// Global shader values, ambient light and directional lights keep what the arena saves and restores.
TEST_F(RenderTest, GlobalValuesAmbientAndLights) {
    // An unset global reads as zero, so HasGlobal is needed to tell "never set" from "set to
    // zero".
    EXPECT_FALSE(Shader::HasGlobal("_GlobalLightDir"));
    EXPECT_EQ(glm::vec4(0.0f), Shader::GetGlobalVector("_GlobalLightDir"));
    Shader::SetGlobalVector("_GlobalLightDir", {0.3f, -1.0f, 0.2f, 0.0f});
    Shader::SetGlobalColor("_GlobalLightColor", Colors::yellow);
    Shader::SetGlobalFloat("_Wind", 0.5f);
    EXPECT_EQ(glm::vec4(0.3f, -1.0f, 0.2f, 0.0f), Shader::GetGlobalVector(Shader::PropertyToID("_GlobalLightDir")));
    EXPECT_EQ(Colors::yellow, Shader::GetGlobalColor("_GlobalLightColor"));
    EXPECT_EQ(0.5f, Shader::GetGlobalFloat("_Wind"));

    EXPECT_EQ(Color(0.2f, 0.2f, 0.2f, 1.0f), RenderSettings::ambientLight());
    RenderSettings::SetAmbientLight(*ColorUtility::ParseHtmlString("#546BFF"));
    EXPECT_EQ("546BFF", ColorUtility::ToHtmlStringRGB(RenderSettings::ambientLight()));

    GameObject* sun = GameObject::Create("Directional Light");
    auto* light = sun->AddComponent<Light>();
    // A light shines along its forward axis; pitching +Z by 90 degrees turns it straight down,
    // hence y = -1.
    sun->GetTransform()->SetEulerAngles({90, 0, 0});
    light->intensity = 1.3f;
    light->color = Colors::white;
    EXPECT_NEAR(-1.0f, light->Direction().y, 1e-5f);
    EXPECT_EQ((std::vector<Light*>{light}), Light::AllEnabled());
    light->SetEnabled(false);
    EXPECT_TRUE(Light::AllEnabled().empty());
}

TEST_F(RenderTest, RendererBoundsAndMeshCopies) {
    GameObject* tile = MeshObject("Tile", nullptr);
    tile->GetTransform()->SetPosition({5, 0, 0});
    tile->GetTransform()->SetLocalScale({2, 1, 4});
    // The unit cube is scaled to 2 x 1 x 4 and moved to x = 5, so the bounds are in world space.
    const Bounds b = tile->GetComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(glm::vec3(5, 0, 0), b.center);
    EXPECT_EQ(glm::vec3(2, 1, 4), b.size());

    // The filter's own mesh is a copy made once; the shared mesh elsewhere is untouched.
    auto shared = tile->GetComponent<MeshFilter>()->sharedMesh;
    auto own = tile->GetComponent<MeshFilter>()->mesh();
    EXPECT_NE(shared, own);
    EXPECT_EQ("Cube Instance", own->name);
    EXPECT_EQ(own, tile->GetComponent<MeshFilter>()->mesh());

    GameObject* icon = GameObject::Create("Icon");
    auto* sprite = icon->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::CreateSized("Coin", 200, 100);
    // With the pivot in the corner the sprite extends from the object's position. The 200 x 100
    // pixels cover 2 x 1 units, so the centre lies at (1, 0.5).
    sprite->sprite->pivot = {0.0f, 0.0f};
    EXPECT_EQ(glm::vec3(1.0f, 0.5f, 0.0f), sprite->bounds().center);
    EXPECT_EQ(glm::vec2(200, 100), sprite->sprite->nativeSize());

    GameObject* body = GameObject::Create("Body");
    auto* skinned = body->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = MeshBuilder::Cylinder();
    skinned->bones = {body->GetTransform(), GameObject::Create("Spine", body->GetTransform())->GetTransform()};
    EXPECT_EQ(2u, skinned->bones.size());
    EXPECT_EQ(glm::vec3(1, 2, 1), skinned->bounds().size());
}

// The burst comes at play, lifetimes count down on scaled time, and the system stops once a
// non-looping cycle has ended and its last particle is gone.
TEST_F(RenderTest, ParticleBurstAndCountdown) {
    GameObject* object = GameObject::Create("Coins");
    // Kept inactive while the settings are written, so that playOnAwake is already false when the
    // object is switched on and nothing plays before Play().
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.loop = false;
    system->main.duration = 0.5f;
    system->main.startLifetime = 1.0f;
    system->main.startSpeed = 2.0f;
    system->main.startColor = Colors::yellow;
    system->main.playOnAwake = false;
    system->emission.rateOverTime = 0.0f;
    system->emission.burstCount = 12;
    system->main.maxParticles = 10;
    object->SetActive(true);
    object->GetTransform()->SetPosition({1, 0, 0});

    EXPECT_FALSE(system->isPlaying());
    system->Play();
    EXPECT_TRUE(system->isPlaying());
    // The burst is emitted inside Play() itself, before any step. It asks for 12 particles, and
    // the limit of 10 cuts it.
    EXPECT_EQ(10, system->particleCount());  // capped at the maximum
    std::vector<Particle> buffer;
    ASSERT_EQ(10, system->GetParticles(buffer));
    EXPECT_EQ(1.0f, buffer[0].remainingLifetime);
    EXPECT_EQ(1.0f, buffer[0].startLifetime);
    EXPECT_EQ(Colors::yellow, buffer[0].startColor);
    EXPECT_EQ(glm::vec3(1, 0, 0), buffer[0].position);

    Time::SetTimeScale(0.5f);
    // 4 steps x 0.1 s x scale 0.5 = 0.2 s, so a lifetime of 1 drops to 0.8 and a speed of 2 moves
    // the particle 0.4 along z.
    player.StepFrames(4, 0.1);  // 0.2 s of scaled time
    system->GetParticles(buffer);
    EXPECT_NEAR(0.8f, buffer[0].remainingLifetime, 1e-5f);
    EXPECT_NEAR(0.4f, buffer[0].position.z, 1e-4f);  // forward x speed x 0.2 s
    EXPECT_EQ(1.0f, buffer[0].position.x);

    // Steering writes positions and lifetimes back.
    buffer[0].position = {0, 5, 0};
    // A particle with no lifetime left is removed by the next step, even one of zero length, which
    // leaves 9 of 10. The zero step also keeps the position written above from drifting.
    buffer[1].remainingLifetime = 0.0f;
    system->SetParticles(buffer, 10);
    player.Step(0.0);
    EXPECT_EQ(9, system->particleCount());
    EXPECT_EQ(glm::vec3(0, 5, 0), system->particles()[0].position);

    Time::SetTimeScale(1.0f);
    // 0.2 s + 0.7 s = 0.9 s. The 0.5 s cycle has ended, so emission is off, but the system counts
    // as playing while particles live; the next 0.1 s uses up their lifetime and stops it.
    player.StepFrames(7, 0.1);  // 0.9 s of life used: still alive
    EXPECT_TRUE(system->isPlaying());
    EXPECT_FALSE(system->isEmitting());
    player.Step(0.1);
    EXPECT_EQ(0, system->particleCount());
    EXPECT_FALSE(system->isPlaying());
    EXPECT_TRUE(system->isStopped());
}

TEST_F(RenderTest, ParticleRateLoopsAndChildren) {
    GameObject* root = GameObject::Create("Burst", nullptr, false);
    auto* parent = root->AddComponent<ParticleSystem>();
    // Both objects start inactive, so the loop below can set up the two systems before either is
    // switched on.
    GameObject* child = GameObject::Create("Sparks", root->GetTransform(), false);
    auto* spark = child->AddComponent<ParticleSystem>();
    for (ParticleSystem* s : {parent, spark}) {
        s->main.playOnAwake = false;
        // Longer than the 1.5 s this test steps through, so no particle expires and the counts
        // only add up.
        s->main.startLifetime = 10.0f;
        s->main.duration = 1.0f;
        s->emission.rateOverTime = 4.0f;
        s->emission.burstCount = 2;
    }
    // The child is switched on first but stays inactive in the hierarchy until its parent is on as
    // well.
    child->SetActive(true);
    root->SetActive(true);

    parent->Play();  // with children
    EXPECT_TRUE(spark->isPlaying());
    player.StepFrames(10, 0.1);  // one cycle: burst 2 + 4 by rate, then the next cycle's burst
    // 2 from the first burst + 4 by rate over one second + 2 from the burst that opens the second
    // cycle = 8.
    EXPECT_EQ(8, parent->particleCount());
    player.StepFrames(5, 0.1);
    // Another 0.5 s at 4 per second adds 2; no new cycle begins, so there is no further burst.
    EXPECT_EQ(10, parent->particleCount());

    // Passing false leaves the child playing. The parent's particles live on after the stop, so it
    // is no longer playing but still alive.
    parent->Stop(false);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_TRUE(parent->IsAlive(false));
    EXPECT_TRUE(spark->isPlaying());
    // Clearing removes live particles at once, in the children too, so the UI test below starts
    // from zero.
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(0, spark->particleCount());
    EXPECT_FALSE(parent->IsAlive());

    // The UI particle component plays and stops everything below it.
    auto* ui = root->AddComponent<UIParticle>();
    ui->Play();
    EXPECT_TRUE(ui->isPlaying());
    // One burst of 2 from each of the two systems, counted before any time has passed.
    EXPECT_EQ(4, ui->particleCount());
    ui->Stop();
    EXPECT_FALSE(ui->isPlaying());
    ui->Clear();
    EXPECT_EQ(0, ui->particleCount());

    // With playOnAwake a system plays when its object is switched on.
    spark->main.playOnAwake = true;
    // The child is already active, so it has to be switched off first for the next call to count
    // as switching on.
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_TRUE(spark->isPlaying());
}

// The recording back end lists what each camera would draw, honouring culling masks and enabled flags.
TEST_F(RenderTest, NullRendererRecordsWhatWouldBeDrawn) {
    Layers::Define(8, "OverUI");
    GameObject* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = Colors::black;
    auto mat = std::make_shared<Material>(TileShader(), "Tile");
    GameObject* tile = MeshObject("Tile", mat);
    GameObject* over = MeshObject("Label", mat);
    over->SetLayer(8);
    GameObject* hidden = MeshObject("Hidden", mat);
    // Four objects carry a renderer, but two must stay out of the record: this one because it is
    // disabled, and "Empty" because it has no mesh to draw.
    hidden->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject* empty = GameObject::Create("Empty");
    empty->AddComponent<MeshRenderer>();

    NullRenderer renderer;
    // From here each player step records one frame, until Detach().
    renderer.Attach();
    player.Step(0.1);
    ASSERT_EQ(1u, renderer.LastFrame().cameras.size());
    const CameraRecord* record = renderer.LastFrame().Find("Main Camera");
    ASSERT_TRUE(record);
    EXPECT_EQ(Colors::black, record->background);
    ASSERT_EQ(2u, record->draws.size());
    EXPECT_EQ("Tile", record->draws[0].object);
    EXPECT_EQ("Cube", record->draws[0].asset);
    EXPECT_EQ((std::vector<std::string>{"Tile"}), record->draws[0].materials);
    EXPECT_TRUE(record->Find("Label"));

    // The two remaining objects are left out for different reasons: the mask drops the label's
    // layer, and the tile is inactive.
    camera->cullingMask = LayerMask::Everything().Without(Layers::NameToLayer("OverUI"));
    tile->SetActive(false);
    player.Step(0.1);
    // Looked up again because the step has produced a new frame; the earlier pointer belongs to
    // the previous one.
    record = renderer.LastFrame().Find("Main Camera");
    EXPECT_TRUE(record->draws.empty());
    EXPECT_EQ(2, renderer.FramesRecorded());
    renderer.Detach();
    player.Step(0.1);
    EXPECT_EQ(2, renderer.FramesRecorded());
}

// Unloading unreferenced assets completes one frame later, after every cache has dropped its own.
TEST_F(RenderTest, UnloadUnusedAssetsIsAsynchronous) {
    int calls = 0;
    // The handler's return value is the number of assets it released, which the operation adds up
    // in releasedCount(). It captures a local by reference, so it must be removed before the test
    // ends.
    const int token = Resources::AddUnloadHandler([&] {
        ++calls;
        return size_t{3};
    });
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op, Resources::UnloadUnusedAssets());  // a second request joins the pending one
    player.Step(0.1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(1.0f, op->progress());
    EXPECT_EQ(3u, op->releasedCount());
    // Two requests were made, but they shared one operation, so the handler ran once.
    EXPECT_EQ(1, calls);
    // A finished operation is not reused: a request made after completion starts a new one.
    auto next = Resources::UnloadUnusedAssets();
    EXPECT_NE(op, next);
    // Removed while the second operation is still pending. Handlers are called at the step, not at
    // the request, so this one no longer counts and the total is 0.
    Resources::RemoveUnloadHandler(token);
    player.Step(0.1);
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(0u, next->releasedCount());
}

// Lighting values belong to the world they were set in: the next world starts from the defaults.
TEST(RenderWorld, GlobalsAndAmbientEndWithThePlayer) {
    {
        // The inner scope destroys this player before the second one is created; nothing else
        // resets the globals here, as this test does not use the fixture.
        Player first;
        Shader::SetGlobalColor("_GlobalLightColor", Colors::red);
        RenderSettings::SetAmbientLight(Colors::blue);
        // The values must survive a normal step, so that their absence later is due to the
        // player's end and not to a frame passing.
        first.Step(0.1);
        EXPECT_EQ(Colors::red, Shader::GetGlobalColor("_GlobalLightColor"));
    }
    Player second;
    EXPECT_FALSE(Shader::HasGlobal("_GlobalLightColor"));
    EXPECT_EQ(Color(0.2f, 0.2f, 0.2f, 1.0f), RenderSettings::ambientLight());
}
