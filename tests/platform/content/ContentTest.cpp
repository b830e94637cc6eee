/*
 * Checks content loading from end to end: catalogue entries, scene and template documents,
 * simulated asset loads, failed scene loads and layer tables. Most tests use a fixture that loads
 * the demo catalogue beside a manually stepped player, while the template and layer tests create
 * their own players because they check what outlives one. Catalogue, Addressables, Layers,
 * SceneManager and Screen are shared through static calls, so what a test leaves in them can reach
 * the next one. Scenes need a fixed order: the catalogue is loaded, its scenes are registered, and
 * only then can one be loaded by name.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>

#include "platform/anim/AnimationCurve.h"
#include "platform/content/Addressables.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UITest.h"

using namespace Engine;

namespace {

// Read from the catalogue through Catalogue::Data. The fields are listed a second time in
// DV_RECORD, so the two lists have to be kept in step. The demo entry holds 3 rows, and the layout
// sums and the addressable test below depend on that number.
struct DemoSettings {
    std::string title;
    int rows = 0;
};
DV_RECORD(DemoSettings, title, rows)

const std::filesystem::path kDemo = std::filesystem::path(DV_SOURCE_DIR) / "content/demo";

// The demo catalogue comes from the source tree, so DV_SOURCE_DIR has to point at a checkout with
// content/demo. A failed ASSERT in SetUp makes GoogleTest skip the test body, but TearDown still
// runs.
struct ContentTest : ::testing::Test {
    Player player{ClockMode::Manual};
    void SetUp() override {
        Screen::SetSize(1000, 800);
        ASSERT_TRUE(Catalogue::LoadFile(kDemo / "catalogue.json"));
    }
    void TearDown() override {
        // Simulated loads are set by address and not by handle, so they are dropped here;
        // releasing a handle is not what ends them.
        Addressables::ClearSimulation();
        Catalogue::Clear();
        Screen::Reset();
    }
};

// Sums the roots over all loaded scenes, so an object left behind by a failed load is counted
// whichever scene it landed in.
int RootCount() {
    int count = 0;
    for (Scene* scene : SceneManager::LoadedScenes()) count += scene->RootCount();
    return count;
}

}  // namespace

// The demo scene loads through the catalogue's scene builder, its button clicks through the event
// system, and rows made from the template are laid out by the list's layout group.
TEST_F(ContentTest, DemoSceneLoadsAndRuns) {
    // Gives the scene manager a builder for each scene in the catalogue; without it the name
    // "Demo" would not be known to LoadScene.
    ContentLoader::RegisterCatalogueScenes();
    ASSERT_NE(nullptr, SceneManager::LoadScene("Demo"));
    player.Step();

    auto* play = UITest::Find("Canvas/Play");
    ASSERT_NE(nullptr, play);
    EXPECT_EQ(glm::vec2(200, 80), play->GetComponent<Image>()->GetSprite()->nativeSize());
    int clicks = 0;
    // The count has to be exactly 1 after the click, so a click delivered twice fails as well.
    play->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    EXPECT_TRUE(UITest::Click("Canvas/Play").ReachedTarget());
    EXPECT_EQ(1, clicks);
    EXPECT_EQ("Demo", UITest::Find("Canvas/Title")->GetComponent<RichText>()->GetParsedText());

    auto* list = UITest::Find("Canvas/List")->GetComponent<ScrollRect>();
    ASSERT_NE(nullptr, list->content());
    EXPECT_EQ("Content", list->content()->GetGameObject()->GetName());

    GameObject* rowTemplate = Catalogue::Template("demo/Row");
    ASSERT_NE(nullptr, rowTemplate);
    const auto settings = Catalogue::Data<DemoSettings>("demo/settings");
    ASSERT_NE(nullptr, settings);
    std::vector<GameObject*> rows;
    // Each copy is made directly under the list's content, which is where the layout group looks
    // for its rows.
    for (int i = 0; i < settings->rows; ++i) rows.push_back(Object::Instantiate(rowTemplate, list->content()->GetTransform()));
    // The layout group places the new rows during this frame, so their rectangles are read only
    // afterwards.
    player.Step();

    // Rows stack from the top of the list (400 high at the centre: top edge 600) inside the padding.
    EXPECT_EQ(Rect(350, 530, 300, 60), rows[0]->GetComponent<RectTransform>()->GetWorldRect());
    // Rects are given by their lower left corner. The first row lies at 600 - 10 padding - 60
    // height = 530, and the second one spacing and one height lower, at 530 - 4 - 60 = 466.
    EXPECT_EQ(Rect(350, 466, 300, 60), rows[1]->GetComponent<RectTransform>()->GetWorldRect());
    // Padding, three rows, two gaps and padding again: 208 in all, so the content grows with its
    // rows.
    EXPECT_FLOAT_EQ(10 + 3 * 60 + 2 * 4 + 10, list->content()->GetRect().height);

    // Each copy's toggle shows its own check mark, never the template's.
    for (GameObject* row : rows) {
        auto* toggle = row->GetComponent<Toggle>();
        ASSERT_NE(nullptr, toggle->graphic.Get());
        // Compares the objects themselves, because a reference still pointing at the template's
        // mark would also be non-null.
        EXPECT_EQ(row->GetTransform()->Find("Check")->GetGameObject(), toggle->graphic->GetGameObject());
        EXPECT_FALSE(toggle->graphic->IsEnabled());
    }
    std::vector<bool> changes;
    rows[1]->GetComponent<Toggle>()->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    EXPECT_TRUE(UITest::Click(rows[1]).ReachedTarget());
    // The whole list of changes is compared, so a second event from the same click would fail here
    // too.
    EXPECT_EQ(std::vector<bool>{true}, changes);
    EXPECT_TRUE(rows[1]->GetComponent<Toggle>()->graphic->IsEnabled());
    EXPECT_FALSE(rows[0]->GetComponent<Toggle>()->GetIsOn());
}

// One lookup by name serves several kinds, with the template argument choosing the kind. A name
// without an entry gives null, for assets and for data records alike, and the caller has to check
// for it.
TEST_F(ContentTest, CatalogueKindsResolveByName) {
    auto table = Catalogue::Get<TextAsset>("demo/table");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ("key\tEnglish\tSpanish\nplay\tPlay\tJugar\n", table->text);
    auto curve = Catalogue::Get<AnimationCurve>("demo/pop");
    ASSERT_NE(nullptr, curve);
    EXPECT_FLOAT_EQ(0.5f, curve->Evaluate(0.5f));
    EXPECT_EQ(nullptr, Catalogue::Get<Sprite>("demo/none"));
    EXPECT_EQ(nullptr, Catalogue::Data<DemoSettings>("demo/none"));
}

// Every load error names the file and the object path, and leaves nothing behind.
TEST_F(ContentTest, LoadErrorsNameFileAndPath) {
    struct Case { const char* components; const char* expected; };
    // The faulty component sits on a child, so the expected path Root/Child shows that the whole
    // path is reported and not just the object's own name. The "m_FillAmount" text stops after the
    // field, which leaves the wording of the reason open.
    const Case cases[] = {
        {R"([{"type": "Blinker"}])", "bad.json: Root/Child Blinker: unknown component type \"Blinker\""},
        {R"([{"type": "Image", "m_Colour": "#fff"}])", "bad.json: Root/Child Image: unknown field \"m_Colour\""},
        {R"([{"type": "Toggle", "graphic": "Root/Missing"}])",
         "bad.json: Root/Child Toggle.graphic: unknown reference \"Root/Missing\""},
        {R"([{"type": "Image", "m_Sprite": "demo/nothing"}])", "bad.json: Root/Child Image.m_Sprite: unknown sprites entry \"demo/nothing\""},
        {R"([{"type": "Image", "m_FillAmount": "full"}])", "bad.json: Root/Child Image.m_FillAmount: "},
        {R"([{"type": "ScrollRect", "m_Content": {"template": "demo/Nope"}}])",
         "bad.json: Root/Child ScrollRect.m_Content: unknown template \"demo/Nope\""},
    };
    // Taken before the first faulty load; each case has to bring the count back to this number.
    const int before = RootCount();
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"objects": [{"name": "Root", "children": [{"name": "Child", "components": )") +
                                 c.components + "}]}]}";
        ScopedLogCapture capture;
        const LoadResult result = ContentLoader::LoadSceneText(text, "bad.json");
        EXPECT_FALSE(result.ok) << c.components;
        // Position 0 means that the message begins with the file name and path. The next check
        // wants the same text in the log, so callers that ignore the result can still find the
        // fault.
        EXPECT_EQ(0u, result.error.find(c.expected)) << result.error;
        EXPECT_TRUE(capture.Sink().ContainsSubstring(c.expected)) << c.components;
        EXPECT_EQ(before, RootCount()) << c.components;
    }
    // A reference to an object without the member's component type is an error too.
    const LoadResult wrongType = ContentLoader::LoadSceneText(
        R"({"objects": [{"name": "A", "components": [{"type": "ScrollRect", "m_Content": "B"}]}, {"name": "B"}]})", "typed.json");
    EXPECT_FALSE(wrongType.ok);
    // B is listed after A and has no components. The message complains of the missing component
    // and not of an unknown reference, so references are resolved once later objects are known as
    // well.
    EXPECT_NE(std::string::npos, wrongType.error.find("typed.json: A ScrollRect.m_Content: reference \"B\" has no component"))
        << wrongType.error;
    // A document that breaks off in the middle is reported through the result, like any other
    // fault.
    EXPECT_FALSE(ContentLoader::LoadSceneText("{\"objects\": [", "broken.json").ok);
}

// Instantiating a loaded template re-points references inside the copy; references out of it stay.
TEST_F(ContentTest, TemplateInstantiationRepointsReferences) {
    // A template document has one "root" where a scene has a list of "objects". Its reference
    // paths begin with the name of that root, as in Pager/Dot/Mark.
    const LoadResult loaded = ContentLoader::LoadTemplateText(R"({"root": {
        "name": "Pager", "components": [{"type": "ToggleGroup"}],
        "children": [
          {"name": "Dot", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                         {"type": "Toggle", "m_Group": "Pager", "graphic": "Pager/Dot/Mark"}],
           "children": [{"name": "Mark", "components": [{"type": "Image"}]}]}]}})", "pager.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    GameObject* original = loaded.roots.front();
    EXPECT_TRUE(original->IsTemplate());
    auto* originalToggle = original->GetTransform()->Find("Dot")->GetGameObject()->GetComponent<Toggle>();
    // The group sits on the parent and the mark on a child, so the references run both up and down
    // the hierarchy.
    EXPECT_EQ(original->GetComponent<ToggleGroup>(), originalToggle->m_Group.Get());

    GameObject* a = Object::Instantiate(original);
    GameObject* b = Object::Instantiate(original);
    for (GameObject* copy : {a, b}) {
        auto* toggle = copy->GetTransform()->Find("Dot")->GetGameObject()->GetComponent<Toggle>();
        // Each reference must lead to the copy's own object. Were it left on the original, the
        // dots of all copies would share one group.
        EXPECT_EQ(copy->GetComponent<ToggleGroup>(), toggle->m_Group.Get());
        EXPECT_EQ(copy->GetTransform()->Find("Dot/Mark")->GetGameObject(), toggle->graphic->GetGameObject());
    }
    EXPECT_NE(a->GetComponent<ToggleGroup>(), b->GetComponent<ToggleGroup>());
    // This template came straight from text and not from a catalogue entry, so the test destroys
    // it itself.
    Object::DestroyImmediate(original);
}

TEST_F(ContentTest, AddressableLoadsReportProgressAndRelease) {
    // Spreads the load over 4 frames. Each step then adds a quarter, which gives the progress
    // values 0.25, 0.5, 0.75 and 1.
    Addressables::SimulateLoad("demo/Row", 4);
    auto handle = Addressables::LoadAssetAsync<GameObject>("demo/Row");
    EXPECT_FALSE(handle.IsDone());
    std::vector<float> progress;
    // The limit of 10 steps ends the loop if the load makes no progress; the comparison below then
    // fails instead of the test hanging.
    while (!handle.IsDone() && progress.size() < 10) {
        player.Step();
        progress.push_back(handle.PercentComplete());
    }
    EXPECT_EQ((std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}), progress);
    EXPECT_EQ(AsyncOperationStatus::Succeeded, handle.Status());
    // The load hands out the very template the catalogue holds, not a copy of it.
    EXPECT_EQ(Catalogue::Template("demo/Row"), handle.Result());
    // Release also resets the handle passed to it, so the result has to be taken or copied before
    // this call.
    Addressables::Release(handle);
    EXPECT_EQ(nullptr, handle.Result());
    EXPECT_FALSE(handle.IsValid());

    auto data = Addressables::LoadAssetAsync<DemoSettings>("demo/settings");
    ASSERT_TRUE(data.IsDone());  // no simulated duration: done within the call
    EXPECT_EQ(3, data.Result()->rows);

    ScopedLogCapture capture;
    // An unknown address is no exception for the caller: the handle comes back finished, with the
    // status Failed and a message that names the address.
    auto missing = Addressables::LoadAssetAsync<Sprite>("demo/absent");
    EXPECT_TRUE(missing.IsDone());
    EXPECT_EQ(AsyncOperationStatus::Failed, missing.Status());
    EXPECT_EQ(nullptr, missing.Result());
    EXPECT_NE(std::string::npos, missing.OperationException().find("demo/absent"));

    // The third argument makes the load fail after its 2 frames, although the catalogue does have
    // a "demo/pop" entry.
    Addressables::SimulateLoad("demo/pop", 2, true);
    auto failing = Addressables::LoadAssetAsync<AnimationCurve>("demo/pop");
    player.StepFrames(2);
    EXPECT_TRUE(failing.IsDone());
    EXPECT_EQ(AsyncOperationStatus::Failed, failing.Status());
}

// A scene whose document does not load is a failed load, not an empty scene: nothing of it stays,
// and a single load leaves the scenes loaded before it as they were.
TEST_F(ContentTest, ASceneThatFailsToLoadLeavesThePreviousScenesInPlace) {
    ContentLoader::RegisterCatalogueScenes();
    ASSERT_NE(nullptr, SceneManager::LoadScene("Demo"));
    player.Step();
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/content-test-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::filesystem::path folder = pattern;
    {
        // The inner block closes the stream, so the text is on disk before a scene load reads it.
        std::ofstream bad(folder / "bad.scene.json");
        bad << R"({"objects": [{"name": "Half", "components": [{"type": "Blinker"}]}]})";
    }
    ContentLoader::RegisterScene("Bad", folder / "bad.scene.json");
    // No such file is written. "Missing" therefore fails on reading, while "Bad" can be read and
    // fails on its unknown component type.
    ContentLoader::RegisterScene("Missing", folder / "missing.scene.json");

    for (const char* name : {"Bad", "Missing"}) {
        // Single mode is the harder case, since a successful load would replace Demo. The checks
        // are the same for both modes, so the old scenes may go only once the new one has been
        // built.
        for (LoadSceneMode mode : {LoadSceneMode::Single, LoadSceneMode::Additive}) {
            ScopedLogCapture logs;
            auto operation = SceneManager::LoadSceneAsync(name, mode);
            // A failed load must still finish. The limit ends the wait if it does not.
            ASSERT_TRUE(player.RunUntil([&] { return operation->IsDone(); }, 1.0, "failed load"));
            EXPECT_FALSE(operation->Succeeded()) << name;
            EXPECT_EQ(nullptr, operation->GetScene()) << name;
            EXPECT_EQ(nullptr, SceneManager::GetSceneByName(name)) << name;
            EXPECT_EQ(1, SceneManager::SceneCount()) << name;
            EXPECT_EQ("Demo", SceneManager::GetActiveScene()->GetName()) << name;
            EXPECT_NE(nullptr, UITest::Find("Canvas/Play")) << name;
            EXPECT_EQ(nullptr, GameObject::Find("Half")) << name;
            EXPECT_TRUE(logs.Sink().ContainsSubstring("Scene '" + std::string(name) +
                                                      "' failed to load; the loaded scenes stay as they were"))
                << name;
        }
        // The blocking call reports the same failure as a null scene.
        EXPECT_EQ(nullptr, SceneManager::LoadScene(name));
    }
    std::filesystem::remove_all(folder);
}

// Templates the catalogue handed out are owned by the player that built them: after that player
// is torn down the catalogue builds them again for the next one, and Clear never destroys twice.
TEST(CatalogueTemplates, AreBuiltAgainAfterThePlayerIsTornDown) {
    ASSERT_TRUE(Catalogue::LoadFile(kDemo / "catalogue.json"));
    // Declared outside the block so that it can be asked after the player is gone. A Ref turns
    // false once its object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> first;
    {
        Player player;
        first = Catalogue::Template("demo/Row");
        ASSERT_TRUE(first);
    }
    EXPECT_FALSE(first);
    {
        Player player;
        GameObject* again = Catalogue::Template("demo/Row");
        ASSERT_NE(nullptr, again);
        EXPECT_TRUE(again->IsTemplate());
        // As long as the template lives, asking again gives the same object and builds nothing
        // new.
        EXPECT_EQ(again, Catalogue::Template("demo/Row"));
        GameObject* row = Object::Instantiate(again);
        ASSERT_NE(nullptr, row);
        EXPECT_NE(nullptr, row->GetComponent<Toggle>());
        // Both objects are watched through Refs from here on, because Clear is about to destroy
        // one of them and the raw pointers could not tell.
        Ref<GameObject> copy(row);
        Ref<GameObject> built(again);
        Catalogue::Clear();
        EXPECT_FALSE(built) << "Clear destroys the templates it built";
        EXPECT_TRUE(copy) << "and nothing made from them";
    }
    // This second Clear finds the templates already destroyed and the player gone, and has to cope
    // with both.
    Catalogue::Clear();
}

// The content's layer table names layers for the whole run, documents can use those names, and a
// table that contradicts the names already given changes nothing.
TEST(ContentLayers, TableNamesLayersForTheWholeRun) {
    {
        // The table is loaded while this player exists, and the block ends it, so the checks that
        // follow show what outlives a player.
        Player player;
        ASSERT_TRUE(Catalogue::LoadText(R"({"layers": {"OverUI": 8, "TileInfo": 9, "DragCapo": 10}})", ".", "layers.json"));
        const LoadResult loaded = ContentLoader::LoadSceneText(
            R"({"objects": [{"name": "Capo", "layer": "DragCapo", "children": [{"name": "Body", "layer": "TileInfo"}]}]})",
            "capo.json");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        EXPECT_EQ(10, loaded.roots.front()->GetLayer());
    }
    Player next;
    // No table has been loaded since the first player ended, so these numbers can only come from
    // the earlier one.
    EXPECT_EQ(8, Layers::NameToLayer("OverUI"));
    EXPECT_EQ(9, Layers::NameToLayer("TileInfo"));

    struct Case { const char* text; const char* error; };
    // Four of the tables pair the valid entry "Board": 11 with a faulty one, and the last has the
    // wrong shape. If entries were applied one at a time, Board would be defined before the fault
    // was noticed; the check for -1 rules that out.
    const Case cases[] = {
        {R"({"layers": {"Board": 11, "Popups": 8}})", "bad.json: layer 8 is already \"OverUI\""},
        {R"({"layers": {"Board": 11, "OverUI": 12}})", "bad.json: the name \"OverUI\" is already layer 8"},
        {R"({"layers": {"Board": 11, "Far": 32}})", "bad.json: layer \"Far\" needs a number 0..31"},
        {R"({"layers": {"Board": 11, "Twin": 11}})", "bad.json: layers \"Board\" and \"Twin\" share number 11"},
        {R"({"layers": ["Board"]})", "bad.json: \"layers\" maps layer names to numbers"},
    };
    for (const auto& c : cases) {
        ScopedLogCapture logs;
        std::string error;
        EXPECT_FALSE(Catalogue::LoadText(c.text, ".", "bad.json", &error)) << c.text;
        // The message is compared in full here, not just by its beginning.
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(-1, Layers::NameToLayer("Board")) << c.text;
    }
    // The client's own table holds the names the game's scenes use.
    Catalogue::Clear();
    // Clear also forgets the layer names. That matters for the next load, which would otherwise be
    // checked against the numbers given above.
    EXPECT_EQ(-1, Layers::NameToLayer("OverUI"));
    ASSERT_TRUE(Catalogue::LoadFile(std::filesystem::path(DV_SOURCE_DIR) / "content/engine/catalogue.json"));
    // An unknown name gives -1, so this asks only that each name exists and leaves its number
    // open.
    for (const char* name : {"Default", "UI", "OverUI", "TileInfo", "DragCapo"}) EXPECT_GE(Layers::NameToLayer(name), 0) << name;
    Catalogue::Clear();
}

// A catalogue scene with a build index registers it with its builder.
TEST_F(ContentTest, CatalogueScenesCarryTheirBuildIndex) {
    // This adds to the demo catalogue from SetUp. The folder passed as the second argument is the
    // base for "file", which is why the path below lies in kDemo.
    ASSERT_TRUE(Catalogue::LoadText(R"({"scenes": {"Intro": {"file": "demo.scene.json", "buildIndex": 0}}})", kDemo,
                                    "scenes.json"));
    EXPECT_EQ(kDemo / "demo.scene.json", Catalogue::ScenePath("Intro"));
    // A scene without a "buildIndex" reports -1, which keeps it apart from the valid index 0.
    EXPECT_EQ(-1, Catalogue::SceneBuildIndex("Demo"));
    // Registration comes after the second LoadText, so that Intro is among the scenes it finds.
    ContentLoader::RegisterCatalogueScenes();
    Scene* intro = SceneManager::LoadScene("Intro");
    ASSERT_NE(nullptr, intro);
    EXPECT_EQ(0, intro->GetBuildIndex());
    // Intro uses the same document as Demo, so the same button must be there.
    EXPECT_NE(nullptr, UITest::Find("Canvas/Play"));
}
