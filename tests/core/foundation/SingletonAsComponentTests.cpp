// Scene singletons: the stored instance, the one active object, or a new object; duplicates;
// IsAlive during shutdown; keeping objects across scene loads; emptying callback variables.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "src/core/foundation/ClearActions.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace Fixtures {
// A service that lives and dies with its scene.
class SceneService : public SingletonAsComponent<SceneService> {
public:
    // The default tells a newly created service from the placed ones, which the tests give other
    // values.
    int setting = 7;
    using SingletonAsComponent::_Instance;  // the setter, for the test
};
// A service that asks to be kept across scene loads.
class KeptService : public SingletonAsComponent<KeptService> {
public:
    // Opts in to being kept. SceneService has no such member and reports false from
    // KeepsObjectAcrossSceneLoads.
    static constexpr bool KeepAcrossSceneLoads = true;
    int awakeCalls = 0;

protected:
    void Awake() override {
        // The override replaces the base version, so that one has to be called explicitly for its
        // own set-up to run.
        SingletonAsComponent::Awake();
        ++awakeCalls;
    }
};
}  // namespace Fixtures

using Fixtures::KeptService;
using Fixtures::SceneService;

namespace {

// Each test gets its own player and log capture. Services are either placed by hand through
// PlaceService or created by Instance, and the name and setting of the result show which of the
// two happened.
class SingletonTest : public ::testing::Test {
protected:
    Engine::Player player{Engine::ClockMode::Manual};
    Engine::ScopedLogCapture logs;

    // Adds a service without asking for Instance, as an object authored in a scene would be.
    static SceneService* PlaceService(const std::string& name, int setting) {
        auto* service = Engine::GameObject::Create(name)->AddComponent<SceneService>();
        service->setting = setting;
        return service;
    }
    static size_t LiveServices() { return Engine::Object::FindObjectsOfType<SceneService>().size(); }
    // Has to match the logged text letter for letter, since it is searched for as it stands.
    static const std::string DuplicateError() {
        return "You have more than one SceneService in the sceme. You only need 1, it's a singleton!";
    }
};

TEST_F(SingletonTest, CreatesOneObjectNamedAfterTheTypeWhenNoneExists) {
    // Asked before the first Instance call: with nothing stored the answer is false, and the later
    // count of one shows that asking created no object.
    EXPECT_FALSE(SceneService::IsAlive());
    SceneService* first = SceneService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject()->GetName(), "SceneService");
    EXPECT_EQ(SceneService::Instance(), first);
    EXPECT_EQ(LiveServices(), 1u);
    EXPECT_TRUE(SceneService::IsAlive());
}

TEST_F(SingletonTest, FindsTheOneActiveObjectAndIgnoresInactiveOnes) {
    SceneService* authored = PlaceService("Authored", 42);
    EXPECT_EQ(SceneService::Instance(), authored);
    EXPECT_EQ(LiveServices(), 1u);

    // An inactive one is not found: with the stored one gone, a new object is made.
    Engine::Object::DestroyImmediate(authored->GetGameObject());
    // Created inactive through the last argument. The search passes over it, so Instance makes a
    // new object instead of returning this one or reporting a duplicate.
    auto* hidden = Engine::GameObject::Create("Hidden", nullptr, false)->AddComponent<SceneService>();
    SceneService* fresh = SceneService::Instance();
    EXPECT_NE(fresh, hidden);
    EXPECT_EQ(fresh->GetGameObject()->GetName(), "SceneService");
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SingletonTest, SeveralObjectsAreAllDestroyedAndAFreshDefaultOneTakesTheirPlace) {
    // References that turn false once their object is destroyed. A raw pointer could not be asked
    // that after the frame below.
    Engine::Ref<SceneService> a = PlaceService("A", 1);
    Engine::Ref<SceneService> b = PlaceService("B", 2);

    SceneService* chosen = SceneService::Instance();
    EXPECT_NE(chosen, a.Get());
    EXPECT_NE(chosen, b.Get());
    // The default value proves that the chosen service is neither A (1) nor B (2) under another
    // name.
    EXPECT_EQ(chosen->setting, 7);
    EXPECT_EQ(chosen->GetGameObject()->GetName(), "SceneService");
    EXPECT_EQ(SceneService::Instance(), chosen);  // no second search, no second log

    player.Step();  // destruction is carried out at the end of the frame
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(LiveServices(), 1u);
    // Instance was called twice, but only the first call searched, so there is one error.
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(logs.Sink().Contains(DuplicateError()));
}

TEST_F(SingletonTest, AnObjectAddedAfterStorageIsNotDetected) {
    SceneService* stored = SceneService::Instance();
    // The stored instance is returned without a new search, so a second object raises no error at
    // this point.
    PlaceService("Late", 3);
    EXPECT_EQ(SceneService::Instance(), stored);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(SingletonTest, TheSetterReplacesTheStoredInstance) {
    // Stores a created service first, so the setter has something to replace.
    SceneService::Instance();
    SceneService* other = PlaceService("Other", 5);
    SceneService::_Instance(other);
    EXPECT_EQ(SceneService::Instance(), other);
}

TEST_F(SingletonTest, ADestroyedInstanceIsReplacedByTheNextScenesObjectOrANewOne) {
    // The builders fill a scene when it is loaded. The differing settings show which scene the
    // returned service came from, and the empty scene forces a creation.
    Engine::SceneManager::RegisterBuilder("First", [](Engine::Scene&) { PlaceService("FirstService", 1); });
    Engine::SceneManager::RegisterBuilder("Second", [](Engine::Scene&) { PlaceService("SecondService", 2); });
    Engine::SceneManager::RegisterBuilder("Empty", [](Engine::Scene&) {});

    Engine::SceneManager::LoadScene("First");
    EXPECT_EQ(SceneService::Instance()->setting, 1);

    Engine::SceneManager::LoadScene("Second");
    // The load destroyed the stored service. IsAlive looks only at what is stored, so it is false
    // although SecondService already exists; the next Instance call finds and stores that one.
    EXPECT_FALSE(SceneService::IsAlive());
    EXPECT_EQ(SceneService::Instance()->setting, 2);
    EXPECT_EQ(SceneService::Instance()->GetGameObject()->GetName(), "SecondService");

    Engine::SceneManager::LoadScene("Empty");
    SceneService* created = SceneService::Instance();
    EXPECT_EQ(created->GetGameObject()->GetName(), "SceneService");
    // Back to the default: nothing of the destroyed services is carried over.
    EXPECT_EQ(created->setting, 7);
}

TEST_F(SingletonTest, KeptServicesSurviveSceneLoadsAndOthersDoNot) {
    Engine::SceneManager::RegisterBuilder("Next", [](Engine::Scene&) {});
    // Both services exist before the load, so the load is what separates them.
    KeptService* kept = KeptService::Instance();
    SceneService::Instance();
    EXPECT_TRUE(KeptService::KeepsObjectAcrossSceneLoads());
    EXPECT_FALSE(SceneService::KeepsObjectAcrossSceneLoads());

    Engine::SceneManager::LoadScene("Next");
    EXPECT_TRUE(KeptService::IsAlive());
    EXPECT_EQ(KeptService::Instance(), kept);
    // The count stays at one, so the same object was moved along and not built again.
    EXPECT_EQ(kept->awakeCalls, 1);
    EXPECT_EQ(kept->GetGameObject()->GetScene(), Engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_FALSE(SceneService::IsAlive());
}

TEST_F(SingletonTest, IsAliveIsFalseOnceQuittingBegunAndNeverCreates) {
    SceneService* service = SceneService::Instance();
    Engine::Ref<SceneService> ref = service;
    // Starts as true, so the test also fails if the handler never runs.
    bool aliveDuringQuit = true;
    // Asks in the middle of the shutdown, when the service may still exist. That is the moment at
    // which other objects being torn down would ask.
    const Engine::EventToken token = Engine::Application::Quitting().Add([&] {
        aliveDuringQuit = SceneService::IsAlive();
    });
    player.Shutdown();
    // The handler refers to a local of this test, so it must not stay subscribed after the test
    // returns.
    Engine::Application::Quitting().Remove(token);
    EXPECT_FALSE(aliveDuringQuit);
    EXPECT_FALSE(SceneService::IsAlive());
    // Neither of the IsAlive calls brought a service back after the shutdown.
    EXPECT_TRUE(Engine::Object::FindObjectsOfType<SceneService>().empty());
}

TEST_F(SingletonTest, IsAliveWithNothingStoredCreatesNothing) {
    PlaceService("Authored", 1);
    EXPECT_FALSE(SceneService::IsAlive());  // an object exists but none is stored
    EXPECT_EQ(LiveServices(), 1u);
}

TEST(ClearActionsTest, EmptiesCallbackVariables) {
    int calls = 0;
    Engine::Event<int, int> twoArgs;
    // Three handlers, so that clearing has to remove all of them and not just the last one.
    for (int i = 0; i < 3; ++i) twoArgs.Add([&](int, int) { ++calls; });
    ClearActions::ClearAction(twoArgs);
    // Invoking an emptied event is allowed and calls nothing.
    twoArgs.Invoke(1, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(twoArgs.Empty());

    Engine::Event<> none;
    ClearActions::ClearAction(none);  // an empty one stays empty
    EXPECT_TRUE(none.Empty());

    std::function<void(int)> single = [&](int) { ++calls; };
    // The same call takes a plain std::function, which then tests as false. Calling it in that
    // state would throw, so callers check it first.
    ClearActions::ClearAction(single);
    EXPECT_FALSE(single);

    std::function<int(std::string)> func = [](std::string s) { return static_cast<int>(s.size()); };
    // Functions that return a value are cleared through their own call.
    ClearActions::ClearFunc(func);
    EXPECT_FALSE(func);
}

}  // namespace
