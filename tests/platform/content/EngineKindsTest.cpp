// Catalogue kinds and component types of the animation, camera, rendering, physics and audio
// systems, as content authors them.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Resources.h"
#include "platform/render/Texture.h"

using namespace Engine;

namespace {

// Loads the demo catalogue and then a second one on top, whose entries carry the prefix "t/".
// Several of those are faulty on purpose: an unknown primitive, a bad triangle list, a cube of
// size 0, a missing clip and a missing texture. LoadText still succeeds, because an entry's
// content is examined when the asset is asked for and not when the catalogue is read. The error
// test below depends on that.
struct EngineKinds : ::testing::Test {
    Player player{ClockMode::Manual};
    void SetUp() override {
        Screen::SetSize(1000, 800);
        ASSERT_TRUE(Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/demo/catalogue.json"));
        ASSERT_TRUE(Catalogue::LoadText(R"({
            "meshes": {
              "t/quad": {"primitive": "quad", "width": 2, "height": 1},
              "t/tri": {"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 2]},
              "t/two": {"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0], [1, 1, 0]], "submeshes": [[0, 1, 2], [2, 1, 3]]},
              "t/torus": {"primitive": "torus"},
              "t/loose": {"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]},
              "t/flat": {"primitive": "cube", "size": 0}
            },
            "curves": {"t/ramp": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}},
            "animators": {"t/lost": {"states": [{"name": "A", "clip": "t/none"}]}},
            "materials": {"t/bare": {"shader": "Standard", "textures": {"_MainTex": "t/none"}}}
          })", ".", "test.json"));
    }
    void TearDown() override {
        Catalogue::Clear();
        Screen::Reset();
    }
};

}  // namespace

TEST_F(EngineKinds, MeshesControllersAndNamedAssets) {
    auto quad = Catalogue::Get<Mesh>("t/quad");
    ASSERT_NE(nullptr, quad);
    EXPECT_EQ("t/quad", quad->name);
    // A quad is flat, so its bounds have no depth: width 2, height 1, z 0.
    EXPECT_EQ(glm::vec3(2, 1, 0), quad->bounds().size());
    EXPECT_EQ(glm::vec3(2, 2, 2), Catalogue::Get<Mesh>("demo/board")->bounds().size());

    auto tri = Catalogue::Get<Mesh>("t/tri");
    ASSERT_NE(nullptr, tri);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), tri->triangles());
    ASSERT_EQ(3u, tri->normals.size());  // computed: the triangle faces -Z
    // The edges from the first vertex are (0, 1, 0) and (1, 0, 0), and their cross product in that
    // order is (0, 0, -1). Reversing the index order would turn the normal round.
    EXPECT_EQ(glm::vec3(0, 0, -1), tri->normals[0]);
    // "submeshes" takes the place of "triangles" and holds one index list per part, all sharing
    // the same vertices.
    EXPECT_EQ(2, Catalogue::Get<Mesh>("t/two")->subMeshCount());

    // Controllers share the catalogue's clips; assets carry their entry names.
    auto controller = Catalogue::Get<AnimatorController>("demo/button");
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ("demo/button", controller->name());
    const auto& pressed = controller->states()[controller->FindState("Pressed")];
    // Compares pointers: the state holds the same clip object that the catalogue hands out, not a
    // second one built for the controller.
    EXPECT_EQ(Catalogue::Get<AnimationClip>("demo/press"), pressed.clip);
    EXPECT_FLOAT_EQ(1.0f, controller->states()[controller->FindState("Idle")].length());
    EXPECT_EQ("demo/button", Catalogue::Get<Sprite>("demo/button")->name);
    EXPECT_EQ("demo/click", Catalogue::Get<AudioClip>("demo/click")->name());
    EXPECT_EQ("demo/wood", Catalogue::Get<Material>("demo/board")->mainTexture()->name);

    // Fields of records that have a kind take the asset's name; numbers and names pick layers.
    Layers::Define(8, "Board");
    const LoadResult loaded = ContentLoader::LoadSceneText(R"({"objects": [
        {"name": "Cam", "layer": "Board", "components": [
          {"type": "Camera", "cullingMask": ["Default", "Board"]},
          {"type": "CameraBrain", "defaultBlendCurve": "t/ramp"}]},
        {"name": "Other", "layer": 3, "components": [{"type": "Camera", "cullingMask": 5}]}]})", "kinds.json");
    // Placed before the ASSERT, which leaves the test when the load failed; the name would then
    // stay defined for later tests. The loaded objects keep their layer as a number and do not
    // need the name any more.
    Layers::Reset();
    ASSERT_TRUE(loaded.ok) << loaded.error;
    GameObject* cam = loaded.roots[0];
    EXPECT_EQ(8, cam->GetLayer());
    // A list of names sets one bit per layer: bit 0 for Default and bit 8 for Board, 1 + 256 =
    // 257.
    EXPECT_EQ(LayerMask{(1u << 0) | (1u << 8)}, cam->GetComponent<Camera>()->cullingMask);
    EXPECT_FLOAT_EQ(0.25f, cam->GetComponent<CameraBrain>()->defaultBlendCurve.Evaluate(0.25f));  // linear, not the default ease
    EXPECT_EQ(3, loaded.roots[1]->GetLayer());
    // A plain number is the mask itself and not a layer: 5 selects layers 0 and 2.
    EXPECT_EQ(LayerMask{5}, loaded.roots[1]->GetComponent<Camera>()->cullingMask);
}

// Faults in the new kinds and fields are load errors naming the file, the object and the field.
TEST_F(EngineKinds, LoadErrorsNameTheFaultyPiece) {
    struct Case { const char* object; const char* expected; };
    // A fault inside an asset appears as a chain, from the object and field that asked for it,
    // through the kind and name of the entry, to the reason. The t/lost case goes one step deeper:
    // controller, state A, missing clip. For t/bare only the chain is fixed and the reason is left
    // open.
    const Case cases[] = {
        {R"("layer": "Water")", "bad.json: Root: unknown layer \"Water\""},
        {R"("layer": 40)", "bad.json: Root: \"layer\" is a layer number 0..31"},
        {R"("components": [{"type": "Camera", "cullingMask": ["Default", "Water"]}])",
         "bad.json: Root Camera.cullingMask: unknown layer \"Water\""},
        {R"("components": [{"type": "Camera", "cullingMask": "Default"}])",
         "bad.json: Root Camera.cullingMask: expected a list of layer names or a mask number"},
        {R"("components": [{"type": "MeshFilter", "sharedMesh": "t/none"}])",
         "bad.json: Root MeshFilter.sharedMesh: unknown meshes entry \"t/none\""},
        {R"("components": [{"type": "MeshFilter", "sharedMesh": "t/torus"}])",
         "bad.json: Root MeshFilter.sharedMesh: meshes \"t/torus\": unknown primitive \"torus\""},
        {R"("components": [{"type": "MeshFilter", "sharedMesh": "t/loose"}])",
         "bad.json: Root MeshFilter.sharedMesh: meshes \"t/loose\": triangles: indices must come in threes"},
        {R"("components": [{"type": "MeshFilter", "sharedMesh": "t/flat"}])",
         "bad.json: Root MeshFilter.sharedMesh: meshes \"t/flat\": \"size\" must be above 0"},
        {R"("components": [{"type": "Animator", "controller": "t/lost"}])",
         "bad.json: Root Animator.controller: animators \"t/lost\": state \"A\": unknown clips entry \"t/none\""},
        {R"("components": [{"type": "MeshRenderer", "m_Materials": ["t/bare"]}])",
         "bad.json: Root MeshRenderer.m_Materials[0]: materials \"t/bare\": "},
        {R"("components": [{"type": "AudioSource", "m_AudioClip": "t/none"}])",
         "bad.json: Root AudioSource.m_AudioClip: unknown sounds entry \"t/none\""},
        {R"("components": [{"type": "Typewriter", "m_Target": "Root"}])",
         "bad.json: Root Typewriter.m_Target: reference \"Root\" has no component of the member's type"},
        {R"("components": [{"type": "ParticleSystem", "main": {"lifetime": 1}}])",
         "bad.json: Root ParticleSystem.main: unknown field \"lifetime\""},
    };
    for (const auto& c : cases) {
        // The fragment follows Root's name, so it can supply any member of the object: a layer as
        // well as a list of components.
        const std::string text = std::string(R"({"objects": [{"name": "Root", )") + c.object + "}]}";
        ScopedLogCapture capture;
        const LoadResult result = ContentLoader::LoadSceneText(text, "bad.json");
        EXPECT_FALSE(result.ok) << c.object;
        // The expected text must stand at the very start of the message, though more may follow
        // it.
        EXPECT_EQ(0u, result.error.find(c.expected)) << result.error;
    }
}

// Authored sizes that are not finite or absurd are refused, naming the piece: a sprite above 16384
// pixels a side, a rectangle beyond 100000 pixels, a NaN; sizes within the bounds read.
TEST_F(EngineKinds, AuthoredSizesAreFiniteAndBounded) {
    // The catalogue accepts these entries; their sizes are checked only when Get builds the asset.
    // JSON has no literal for NaN, so it is written as a string.
    ASSERT_TRUE(Catalogue::LoadText(R"({"sprites": {
        "t/huge": {"width": 1e23, "height": 10}, "t/nan": {"width": "NaN", "height": 10},
        "t/negative": {"width": -4, "height": 10}, "t/ppu": {"width": 4, "height": 4, "pixelsPerUnit": 0},
        "t/fine": {"width": 16384, "height": 1}},
      "textures": {"t/wide": {"width": 20000, "height": 2}}})", ".", "sizes.json"));
    std::string error;
    EXPECT_EQ(nullptr, Catalogue::Get<Sprite>("t/huge", &error));
    EXPECT_NE(std::string::npos, error.find("sprite \"t/huge\": its size 1e+23 x 10.0 is not 0..16384 pixels")) << error;
    // Covers what a plain upper limit would let through: a value that is not a number, a negative
    // width, and a pixelsPerUnit of 0.
    for (const char* name : {"t/nan", "t/negative", "t/ppu"}) EXPECT_EQ(nullptr, Catalogue::Get<Sprite>(name)) << name;
    // 16384 itself is allowed, so the limit is inclusive.
    EXPECT_NE(nullptr, Catalogue::Get<Sprite>("t/fine"));
    EXPECT_EQ(nullptr, Catalogue::Get<Texture2D>("t/wide", &error));
    EXPECT_NE(std::string::npos, error.find("at most 16384 pixels a side")) << error;

    struct Case { const char* rect; bool ok; };
    // The bound applies to the magnitude: -100000 is still accepted, while -2e5 is refused.
    // Negative sizes as such are fine, because a size delta is relative to the anchors.
    const Case cases[] = {{R"("m_SizeDelta": [540, -960])", true}, {R"("m_AnchoredPosition": [-100000, 5])", true},
                          {R"("m_SizeDelta": [1e23, 50])", false}, {R"("m_SizeDelta": [50, -2e5])", false},
                          {R"("m_SizeDelta": ["NaN", 50])", false},
                          {R"("m_AnchoredPosition": [0, "Infinity"])", false}};
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"objects": [{"name": "Root", "components": [{"type": "RectTransform", )") +
                                 c.rect + "}]}]}";
        ScopedLogCapture capture;
        const LoadResult result = ContentLoader::LoadSceneText(text, "rect.json");
        EXPECT_EQ(c.ok, result.ok) << c.rect << ": " << result.error;
        // Checks both directions at once: a refused value needs a message that begins with the
        // component and an m_ field, and an accepted one must not have such a message.
        EXPECT_EQ(!c.ok, result.error.find("rect.json: Root RectTransform.m_") == 0) << result.error;
        // Cases that load leave a Root behind, so it is removed before the next case builds its
        // own.
        for (GameObject* root : result.roots) Object::DestroyImmediate(root);
    }
}

// An optional catalogue (sounds) that cannot be read is logged, naming it, and left out; the rest of
// the catalogue is read. A required one fails the whole load. Files above the content limit are
// refused unread.
TEST_F(EngineKinds, OptionalCataloguesAndOversizedFiles) {
    // The process id in the name keeps test runs that share the temporary directory apart.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dv-kinds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of this statement, so the cut-off text is on disk
    // before the catalogue is read.
    std::ofstream(folder / "broken.json") << R"({"sounds": {"s": )";
    {
        std::ofstream big(folder / "big.json");
        big << "{}";
        // The padding is only spaces after a complete object, so the text would still parse and
        // its length is the one reason to refuse it. With the two braces the file has MaxFileBytes
        // + 2 bytes, the number expected in the log.
        big << std::string(ContentLoader::MaxFileBytes, ' ');
    }
    ScopedLogCapture capture;
    std::string error;
    // Both optional files fail here, each for its own reason, yet the load succeeds and the text
    // entry beside them can be used.
    EXPECT_TRUE(Catalogue::LoadText(R"({"includeOptional": ["broken.json", "big.json"], "texts": {"t/kept": {"text": "x"}}})",
                                    folder, "main.json", &error)) << error;
    EXPECT_NE(nullptr, Catalogue::Get<TextAsset>("t/kept"));
    EXPECT_TRUE(capture.Sink().ContainsSubstring((folder / "broken.json").string() + ": unreadable JSON"));
    EXPECT_TRUE(capture.Sink().ContainsSubstring((folder / "big.json").string() + ": " +
                                                 std::to_string(ContentLoader::MaxFileBytes + 2) +
                                                 " bytes, above the content file limit of "));
    EXPECT_TRUE(capture.Sink().ContainsSubstring("the game goes on without this optional catalogue"));
    // The same broken file under "include" makes the whole load fail, and the message has to name
    // it.
    EXPECT_FALSE(Catalogue::LoadText(R"({"include": ["broken.json"]})", folder, "main.json", &error));
    EXPECT_NE(std::string::npos, error.find("broken.json")) << error;
    std::filesystem::remove_all(folder);
}

// Unloading unused assets drops what only the catalogue holds, one frame later, chains included;
// what is still used stays, and a dropped asset is built again when asked for.
TEST_F(EngineKinds, UnusedAssetsUnloadThroughResources) {
    // Only a weak pointer is kept, so once this statement ends the test no longer holds the sprite
    // and the catalogue's own reference is what keeps it. The row sprite on the next line is held
    // by a shared pointer and counts as used.
    std::weak_ptr<Sprite> unused = Catalogue::Get<Sprite>("demo/check");
    auto used = Catalogue::Get<Sprite>("demo/row");
    std::weak_ptr<AnimatorController> controller = Catalogue::Get<AnimatorController>("demo/button");
    // The clip is held by the catalogue and by the controller. It can go only after the controller
    // has gone, so a single pass that looked at the clip first would miss it.
    std::weak_ptr<AnimationClip> clip = Catalogue::Get<AnimationClip>("demo/press");  // held by the controller
    ASSERT_FALSE(unused.expired());
    const size_t before = Catalogue::LoadedCount();

    auto operation = Resources::UnloadUnusedAssets();
    // Nothing is dropped within the call itself: the work happens in the next frame, and until
    // then the assets are still there.
    EXPECT_FALSE(operation->isDone());
    EXPECT_FALSE(unused.expired());
    player.Step();
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(unused.expired());
    EXPECT_TRUE(controller.expired());
    EXPECT_TRUE(clip.expired());
    // The sprite, the controller and its clip make three. The operation may count further
    // releases, but the catalogue must have lost exactly these three entries.
    EXPECT_GE(operation->releasedCount(), 3u);
    EXPECT_EQ(before - 3, Catalogue::LoadedCount());
    // The same object as before, so the sprite in use was kept and not dropped and rebuilt.
    EXPECT_EQ(used, Catalogue::Get<Sprite>("demo/row"));

    // Only the built asset was dropped; its catalogue entry remains, and asking for it builds the
    // sprite again at its authored 40 x 40.
    auto again = Catalogue::Get<Sprite>("demo/check");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(glm::vec2(40, 40), again->nativeSize());
}
