// Scenes: builders, single and additive loads, unloads, objects kept across loads, look-ups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "tests/platform/core/Probe.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Probe;
using ::testing::ElementsAre;

namespace {

// A service that looks itself up the way scene singletons do.
class Service : public Component {};
// Carries no data: tests look it up by type, and the Arena builder puts one on its Slot child.
class Marker : public Component {};

// Registers two scene builders before each test, both of which put a probe on their root object
// that writes to the shared journal. The builders capture this, so they may only run while the
// fixture is alive.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // A builder that returns nothing counts as successful; one that returns false fails its
        // load.
        SceneManager::RegisterBuilder("Intro", [this](Scene&) {
            GameObject::Create("IntroRoot")->AddComponent<Probe>(&journal, "intro");
        });
        SceneManager::RegisterBuilder("Arena", [this](Scene&) {
            GameObject* root = GameObject::Create("ArenaRoot");
            root->AddComponent<Probe>(&journal, "arena");
            // As a child of ArenaRoot, Slot is found by the path "ArenaRoot/Slot" and goes away
            // with its root when the scene is unloaded.
            GameObject::Create("Slot", root->GetTransform())->AddComponent<Marker>();
        });
    }
    Journal journal;  // outlives the player, whose teardown still writes to it
    // Must stay declared after the journal: members are destroyed in reverse order, so the player
    // goes first.
    Player player;
};

TEST_F(Scenes, AsyncLoadIsARoutineThatFinishesOnTheNextFrame) {
    auto operation = SceneManager::LoadSceneAsync("Intro");
    EXPECT_FALSE(operation->IsDone());
    // The call only queues the load. The builder runs inside a later Step, so nothing of the scene
    // exists yet.
    EXPECT_EQ(GameObject::Find("IntroRoot"), nullptr);
    player.Step();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->Succeeded());
    EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Intro");
    EXPECT_NE(GameObject::Find("IntroRoot"), nullptr);
    // Awake and OnEnable ran when the builder returned; Start waits for the next start phase.
    EXPECT_THAT(journal, ElementsAre("intro.Awake", "intro.OnEnable"));
    player.Step();
    // The third entry, so index 2. The rest of the journal is left unchecked because the same
    // frame may add further entries, such as Update.
    EXPECT_EQ(journal[2], "intro.Start");
}

// Awake is held back until the builder has returned, so an object made early in a builder can find
// one made later.
TEST_F(Scenes, BuilderObjectsAwakeOnlyOnceTheWholeSceneExists) {
    Journal order;
    struct Reader : Component {
        Journal* order;
        void Awake() override { order->push_back(GameObject::Find("second") ? "second exists" : "second missing"); }
    };
    SceneManager::RegisterBuilder("Order", [&](Scene&) {
        // The pointer is assigned after AddComponent returns, which works only because Awake is
        // deferred. If Awake ran inside AddComponent, it would use order before it was set.
        GameObject::Create("first")->AddComponent<Reader>()->order = &order;
        GameObject::Create("second");
    });
    SceneManager::LoadScene("Order");
    // No Step is needed: LoadScene has run the builder and the Awake calls by the time it returns.
    EXPECT_THAT(order, ElementsAre("second exists"));
}

TEST_F(Scenes, SingleLoadDestroysEverythingButKeptObjects) {
    SceneManager::LoadScene("Intro");
    GameObject* kept = GameObject::Create("Services");
    kept->AddComponent<Probe>(&journal, "kept");
    Object::DontDestroyOnLoad(kept);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
    // raw pointer would dangle.
    Ref<GameObject> introRoot(GameObject::Find("IntroRoot"));
    // Drops what both probes wrote while they were set up, so that only the effects of the load
    // remain.
    journal.clear();

    auto operation = SceneManager::LoadSceneAsync("Arena");
    ASSERT_TRUE(player.RunUntil([&] { return operation->IsDone(); }, 1.0, "arena load"));
    EXPECT_FALSE(introRoot);
    // Start, Update and LateUpdate entries depend on how many frames the load takes, so they are
    // removed before the exact comparison. Searching for "Update" matches LateUpdate as well.
    std::erase_if(journal, [](const std::string& entry) { return entry.find("Update") != std::string::npos || entry.find("Start") != std::string::npos; });
    // The old scene is torn down before the new objects awake. No "kept" entry may appear, which
    // shows that the load neither disabled nor destroyed the kept object.
    EXPECT_THAT(journal, ElementsAre("intro.OnDisable", "intro.OnDestroy", "arena.Awake", "arena.OnEnable"));
    EXPECT_EQ(kept->GetScene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_NE(GameObject::Find("Services"), nullptr);
    // The scene that holds the kept objects is not counted, so Arena is the only one.
    ASSERT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->GetName(), "Arena");
}

TEST_F(Scenes, AdditiveLoadAndUnloadLeaveTheActiveSceneAlone) {
    Scene* intro = SceneManager::LoadScene("Intro");
    auto load = SceneManager::LoadSceneAsync("Arena", LoadSceneMode::Additive);
    ASSERT_TRUE(player.RunUntil([&] { return load->IsDone(); }, 1.0, "additive load"));
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), intro);
    Scene* arena = load->GetScene();
    ASSERT_NE(arena, nullptr);
    // Objects made by a builder belong to the scene being loaded, even while another scene is
    // active.
    EXPECT_EQ(GameObject::Find("ArenaRoot")->GetScene(), arena);
    // New objects outside builders go to the active scene.
    EXPECT_EQ(GameObject::Create("loose")->GetScene(), intro);

    Ref<GameObject> slot(GameObject::Find("ArenaRoot/Slot"));
    ASSERT_TRUE(slot);
    std::vector<std::string> unloaded;
    SceneManager::SceneUnloaded().Add([&](Scene* scene) { unloaded.push_back(scene->GetName()); });
    auto unload = SceneManager::UnloadSceneAsync("Arena");
    ASSERT_TRUE(player.RunUntil([&] { return unload->IsDone(); }, 1.0, "unload"));
    EXPECT_TRUE(unload->Succeeded());
    // Slot was not destroyed directly; it went with the scene that held its root.
    EXPECT_FALSE(slot);
    // The Scene object outlives its unload: the handler above reads its name, and here it can
    // still be asked whether it is loaded.
    EXPECT_FALSE(arena->IsLoaded());
    EXPECT_THAT(unloaded, ElementsAre("Arena"));
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_NE(GameObject::Find("IntroRoot"), nullptr);
}

TEST_F(Scenes, UnknownNamesFailWithAnErrorAndNothingStuck) {
    ScopedLogCapture logs;
    auto load = SceneManager::LoadSceneAsync("Nowhere");
    player.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Succeeded());
    EXPECT_TRUE(logs.Sink().Contains("Scene 'Nowhere' couldn't be loaded: no scene is registered under that name"));
    // Unloading a scene that isn't loaded is over as soon as the call returns, with no Step in
    // between. It reports failure through the operation, as the load does.
    auto unload = SceneManager::UnloadSceneAsync("Nowhere");
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(unload->Succeeded());
}

// A builder that reports a failure, or throws, fails its load: what it made goes with the new
// scene, and the scenes loaded before it stay loaded and active.
TEST_F(Scenes, ABuilderThatFailsFailsTheLoadAndKeepsThePreviousScenes) {
    SceneManager::LoadScene("Intro");
    // The object already exists when the builder refuses, so the loader has something to clear
    // away.
    SceneManager::RegisterBuilder("Refuses", [this](Scene&) {
        GameObject::Create("partial")->AddComponent<Probe>(&journal, "partial");
        return false;
    });
    // The exception must end as a failed operation and not leave the player's frame, so RunUntil
    // returns normally here too.
    SceneManager::RegisterBuilder("Throws", [](Scene&) {
        GameObject::Create("partial");
        throw std::runtime_error("no data");
    });
    int loadedEvents = 0;
    SceneManager::SceneLoaded().Add([&](Scene*, LoadSceneMode) { ++loadedEvents; });
    // Cleared once before the loop, so the checks after it cover both failed loads.
    journal.clear();
    for (const char* name : {"Refuses", "Throws"}) {
        ScopedLogCapture logs;
        // The default mode is a single load, which would have replaced Intro had the builder
        // succeeded.
        auto load = SceneManager::LoadSceneAsync(name);
        ASSERT_TRUE(player.RunUntil([&] { return load->IsDone(); }, 1.0, "failed load"));
        EXPECT_FALSE(load->Succeeded()) << name;
        EXPECT_EQ(load->GetScene(), nullptr) << name;
        EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Intro") << name;
        EXPECT_EQ(SceneManager::SceneCount(), 1) << name;
        EXPECT_NE(GameObject::Find("IntroRoot"), nullptr) << name;
        EXPECT_EQ(GameObject::Find("partial"), nullptr) << name;
        EXPECT_TRUE(logs.Sink().ContainsSubstring("Scene '" + std::string(name) +
                                                  "' failed to load; the loaded scenes stay as they were"))
            << name;
    }
    // Intro's probe saw no teardown, so the old scene is given up only after the builder has
    // succeeded. A successful single load therefore runs the builder, destroys the old objects and
    // then awakes the new ones.
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains(::testing::HasSubstr("OnDestroy"))));
    // Awake waits for a successful builder, so the discarded probe received no hook at all, not
    // even OnDestroy.
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains(::testing::StartsWith("partial"))));
    EXPECT_EQ(loadedEvents, 0);
}

// Scenes report the build index of their name; operations call their completion callbacks once,
// also when added after the end.
TEST_F(Scenes, BuildIndicesAndCompletionCallbacks) {
    SceneManager::SetBuildIndex("Intro", 0);
    SceneManager::SetBuildIndex("Arena", 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("Arena"), 1);
    // A name without a build index gives -1, which can't be confused with the valid index 0.
    EXPECT_EQ(SceneManager::BuildIndexOf("Nowhere"), -1);
    EXPECT_EQ(SceneManager::LoadScene("Intro")->GetBuildIndex(), 0);

    std::vector<std::string> calls;
    auto load = SceneManager::LoadSceneAsync("Arena");
    load->OnCompleted([&](SceneOperation& op) {
        // When the callback runs, the new scene is already the active one: its index 1 is read
        // through GetActiveScene, which gives "loaded Arena 1".
        calls.push_back(std::string(op.Succeeded() ? "loaded " : "failed ") + op.SceneName() + " " +
                        std::to_string(SceneManager::GetActiveScene()->GetBuildIndex()));
    });
    player.StepFrames(3);
    // The load has finished by now. The callback is still called, and before that of the unload
    // requested below.
    load->OnCompleted([&](SceneOperation&) { calls.push_back("late"); });
    auto unload = SceneManager::UnloadSceneAsync("Arena");
    unload->OnCompleted([&](SceneOperation& op) { calls.push_back(op.Succeeded() ? "unloaded" : "not unloaded"); });
    auto unknown = SceneManager::LoadSceneAsync("Nowhere");
    // Failed operations call their callbacks too; "?" would only show up if the unknown scene had
    // loaded.
    unknown->OnCompleted([&](SceneOperation& op) { calls.push_back(op.Succeeded() ? "?" : "failed Nowhere"); });
    player.StepFrames(3);
    EXPECT_THAT(calls, ElementsAre("loaded Arena 1", "late", "unloaded", "failed Nowhere"));
    // Arena was the only loaded scene. After its unload a new object still gets a scene, one
    // without a build index.
    EXPECT_EQ(GameObject::Create("loose")->GetScene()->GetBuildIndex(), -1) << "the untitled scene has none";
}

// Tests can stretch an asynchronous load or unload over frames, or hold a load forever.
TEST_F(Scenes, SimulatedDelaysAndALoadThatNeverCompletes) {
    // With 4 simulated frames the first three Steps leave the load pending and the fourth
    // completes it.
    SceneManager::SimulateLoadFrames("Arena", 4);
    auto load = SceneManager::LoadSceneAsync("Arena");
    std::vector<float> progress;
    for (int frame = 0; frame < 3; ++frame) {
        player.Step();
        progress.push_back(load->Progress());
        EXPECT_FALSE(load->IsDone());
    }
    // The builder runs in the last frame only, so no part of the scene can be found while the load
    // reports progress.
    EXPECT_EQ(GameObject::Find("ArenaRoot"), nullptr);
    player.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Succeeded());
    // Progress grows by 0.2 a frame and stays below 1 while the load is pending.
    EXPECT_THAT(progress, ElementsAre(::testing::FloatNear(0.3f, 1e-6f), ::testing::FloatNear(0.5f, 1e-6f),
                                      ::testing::FloatNear(0.7f, 1e-6f)));

    SceneManager::SimulateUnloadFrames("Arena", 3);
    auto unload = SceneManager::UnloadSceneAsync("Arena");
    player.StepFrames(2);
    EXPECT_FALSE(unload->IsDone());
    // A delayed unload keeps the objects until its final frame: with 3 frames they survive two
    // Steps and go in the third.
    EXPECT_NE(GameObject::Find("ArenaRoot"), nullptr);
    player.Step();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(GameObject::Find("ArenaRoot"), nullptr);

    SceneManager::SimulateLoadNeverCompletes("Intro");
    auto stuck = SceneManager::LoadSceneAsync("Intro");
    bool completed = false;
    stuck->OnCompleted([&](SceneOperation&) { completed = true; });
    // Long enough for a merely slow load to finish, so an open operation here means that it is
    // really held.
    player.RunFor(10.0);
    EXPECT_FALSE(stuck->IsDone());
    EXPECT_FALSE(completed);
    EXPECT_LT(stuck->Progress(), 1.0f);
    EXPECT_EQ(GameObject::Find("IntroRoot"), nullptr);
    EXPECT_NE(SceneManager::LoadScene("Intro"), nullptr) << "an immediate load is never held";

    SceneManager::ClearSimulation();
    // Arena was given a delay of 4 frames above; after ClearSimulation a single Step is enough
    // again.
    auto normal = SceneManager::LoadSceneAsync("Arena", LoadSceneMode::Additive);
    player.Step();
    EXPECT_TRUE(normal->IsDone());
}

TEST_F(Scenes, SingletonStyleFindSeesBothScenesAndKeptObjectsButNotTemplates) {
    SceneManager::LoadScene("Intro");
    GameObject::Create("ServiceA")->AddComponent<Service>();
    SceneManager::LoadScene("Arena", LoadSceneMode::Additive);
    // ServiceB goes to the active scene, so switching to Arena puts the services into two
    // different scenes.
    SceneManager::SetActiveScene(SceneManager::GetSceneByName("Arena"));
    GameObject* second = GameObject::Create("ServiceB");
    second->AddComponent<Service>();
    GameObject* kept = GameObject::Create("ServiceC");
    kept->AddComponent<Service>();
    Object::DontDestroyOnLoad(kept);
    GameObject::CreateTemplate("ServiceTemplate")->AddComponent<Service>();
    GameObject* hidden = GameObject::Create("ServiceHidden", nullptr, false);
    hidden->AddComponent<Service>();

    std::vector<std::string> names;
    for (Service* service : Object::FindObjectsOfType<Service>()) names.push_back(service->GetName());
    // Intro's service comes first, then Arena's, then the kept one, which is also the order in
    // which they were created.
    EXPECT_THAT(names, ElementsAre("ServiceA", "ServiceB", "ServiceC"));
    // The fourth is the inactive ServiceHidden. The template is left out even when inactive
    // objects are included.
    EXPECT_EQ(Object::FindObjectsOfType<Service>(true).size(), 4u);
    EXPECT_EQ(Object::FindObjectOfType<Service>()->GetName(), "ServiceA");
    EXPECT_EQ(Object::FindObjectOfType<Marker>()->GetGameObject()->GetName(), "Slot");
    EXPECT_EQ(GameObject::Find("ServiceHidden"), nullptr);
    EXPECT_EQ(GameObject::Find("ServiceTemplate"), nullptr);
}

TEST_F(Scenes, ChildrenLookUpsRespectInactiveObjectsAndDisabledComponents) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->GetTransform());
    GameObject* b = GameObject::Create("b", root->GetTransform(), false);
    GameObject::Create("a1", a->GetTransform())->AddComponent<Marker>();
    b->AddComponent<Marker>();
    auto* disabled = a->AddComponent<Marker>();
    disabled->SetEnabled(false);

    // Counts the markers on a1 and on a, although the latter is disabled: the plural look-up skips
    // inactive objects but not disabled components. Including inactive objects adds the one on b.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->GetName(), "a1") << "disabled components are skipped";
    // With inactive ones included, the disabled marker counts as well. It is found before a1's
    // because a parent is searched before its children.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), disabled);
    GameObject* leaf = GameObject::Create("leaf", GameObject::Find("root/a/a1")->GetTransform());
    // The search goes upwards and stops at the nearest match: a1 is reached before a.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>()->GetName(), "a1");
}

}  // namespace
