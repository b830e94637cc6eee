#pragma once
// The start-up chain on loopback: the sign-in loopback of the sign-in tests, the core services wired
// as the client wires them, an intro scene (coordinator, sign-in screen with four buttons, terms pop-up)
// and a gameplay scene (coordinator with ordered services), and recording stand-ins for the services of
// other subsystems, which write what they are asked into one journal. Header only.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/social/SocialStandIn.h"
#include "platform/ui/Selectable.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/coordinators/GameplayCoodinator.h"
#include "src/startup/coordinators/IntroCoodinator.h"
#include "src/startup/reset/ResetManager.h"
#include "src/startup/screens/FTAuthViewController.h"
#include "src/startup/screens/TermsNConditionsViewController.h"
#include "src/startup/signin/AuthMediationService.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/startup/signin/SignInLoopback.h"

namespace StartupTest {

using namespace DV::Startup;
using Journal = std::vector<std::string>;

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// The return after it covers a value outside the enumeration.
inline const char* ContextName(StartupContext c) {
    switch (c) {
        case StartupContext::undefined: return "undefined";
        case StartupContext::intro: return "intro";
        case StartupContext::board: return "board";
        case StartupContext::raid: return "raid";
    }
    return "?";
}

struct Recorder {
    explicit Recorder(Journal& j) : journal(j) {}
    void Add(std::string line) { journal.push_back(std::move(line)); }
    Journal& journal;
};

class FakeTransitions : public ITransitions, Recorder {
public:
    using Recorder::Recorder;
    void CleanActivities() override { Add("activities cleared"); }
    // The cast drops the fraction and keeps float formatting out of the expected lines: a weight
    // of 2.0f is recorded as "2", where to_string on the float would give "2.000000".
    void SubscribeActivity(std::string_view key, float weight) override { Add("activity " + std::string(key) + " " + std::to_string(int(weight))); }
    void CompleteActivity(std::string_view key) override { Add("done " + std::string(key)); }
    void RaiseLoadingCurtain(StartupContext c) override { Add(std::string("curtain ") + ContextName(c)); }
    void OverrideGameContext(StartupContext c) override { Add(std::string("context ") + ContextName(c)); }
};

class FakeAudio : public IStartupAudio, Recorder {
public:
    using Recorder::Recorder;
    void PlayLoadingMusic() override { Add("music Loop_Loading"); }
    // Clicks are counted and not journalled, so button presses don't disturb the comparison of the
    // whole journal.
    void PlayButtonClick() override { ++clicks; }
    int clicks = 0;
};

class FakeLanguage : public ILanguageSetup, Recorder {
public:
    using Recorder::Recorder;
    void InitializeWithConfig(const DV::Model::RefList<DV::Model::TranslationConfig>&) override { Add("language"); }
};

// The tutorial: its state for a new player is the shared fixture state, as a fresh tutorial.
class FakeTutorial : public ITutorialService, Recorder {
public:
    using Recorder::Recorder;
    void InitializeService(ServiceReadyCallback ready) override {
        Add("tutorial init");
        if (ready) ready();
    }
    bool IsReady() const override { return true; }
    void MockGameStateResponse(std::function<void(DV::Model::Ref<DV::Model::GameStateResponse>)> completion) override {
        Add("tutorial state");
        auto state = std::make_shared<DV::Model::GameStateResponse>();
        EXPECT_TRUE(Engine::Json::Read(CoreTestSupport::ReadFixture("gamestate.json"), *state));
        // Set before the completion runs, so code called from it already sees a tutorial that has
        // just started. Nothing sets it back; a new fixture object starts with false.
        startedJustNow = true;
        completion(state);
    }
    bool FTUEStartedJustNow() const override { return startedJustNow; }
    bool startedJustNow = false;
};

// The raid service's start-up contract over the facade: a running raid's state, or the end of one the
// server no longer runs.
class FakeRaid : public IRaidService, Recorder {
public:
    using Recorder::Recorder;
    void InitializeService(ServiceReadyCallback ready) override {
        Add("raid init");
        if (ready) ready();
    }
    bool IsReady() const override { return true; }
    // Journals the call first, then asks the server through the facade. An answer means the raid
    // is running; a null answer leads to a second request that ends it. Both paths set InRaidMode
    // before calling the completion, so whatever picks the next context reads the final value:
    // "context raid" after a 200 answer, "context board" after a 422 followed by the end request.
    void LoadRaidState(std::function<void()> completion) override {
        Add("raid state");
        auto* facade = DV::ServerCom::ServerComService::Instance();
        facade->LoadRaidState([this, facade, completion](DV::Model::Ref<DV::Model::RaidStateResponse> answer) {
            auto* state = DV::ServerMediation::GameStateService::Instance()->GameState();
            if (answer) {
                state->InRaidMode = true;
                completion();
                return;
            }
            // The end request's own result is ignored, so the completion runs whatever the server
            // says to it.
            facade->EndRaid([state, completion](auto) {
                state->InRaidMode = false;
                completion();
            });
        });
    }
};

class FakeAnalytics : public IAnalyticsService, Recorder {
public:
    using Recorder::Recorder;
    void InitializeService(ServiceReadyCallback ready) override {
        Add("analytics init");
        if (ready) ready();
    }
    bool IsReady() const override { return true; }
    void Event_TutorialStep(int step) override { Add("tutorial step " + std::to_string(step)); }
    void Event_RemoteConfigApplied(const std::string& segment) override { Add("remote config " + segment); }
};

class FakeNotifications : public IMediationService, Recorder {
public:
    using Recorder::Recorder;
    void InitializeService(ServiceReadyCallback ready) override {
        Add("notifications init");
        if (ready) ready();
    }
    bool IsReady() const override { return true; }
};

class FakeLoader : public ISceneLoader, Recorder {
public:
    using Recorder::Recorder;
    void LoadScene() override {
        // Recorded before the load is requested, so the line stands ahead of the "init" lines
        // written by the gameplay scene's services.
        Add("load gameplay");
        Engine::SceneManager::LoadSceneAsync(GameplaySceneName);
    }
};

class FakeCleanup : public IGameplayCleanup, Recorder {
public:
    using Recorder::Recorder;
    void ExecuteCleans() override { Add("cleans"); }
    void Unprotect() override { Add("input released"); }
};

// A gameplay-scene service that reports ready at once or when the test says so.
class OrderedService : public Engine::Component, public IMediationService {
public:
    // With hold set, the callback is stored and the coordinator stays at this service until
    // Release. With hold false it runs inside this call, so a row of such services starts within
    // one call chain.
    void InitializeService(ServiceReadyCallback ready) override {
        (*journal).push_back("init " + name);
        if (hold) pending = std::move(ready);
        else if (ready) ready();
    }
    // Stays true even while the callback is held back, so the order seen in the tests comes from
    // the callback and not from polling this value.
    bool IsReady() const override { return true; }
    void Release() {
        // The exchange empties pending before the call, so a second Release does nothing and a
        // callback that leads back here can't run twice.
        if (auto ready = std::exchange(pending, nullptr)) ready();
    }
    std::string name;
    bool hold = false;
    ServiceReadyCallback pending;
    Journal* journal = nullptr;
};

// Fixture for the start-up tests. The scene builders fill in screen, terms, intro and gameplay, so
// these pointers are null until the matching scene has been loaded.
class Chain : public SignInTest::Loopback {
protected:
    void SetUp() override {
        Loopback::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the check is needed to
        // stop the wiring from going on with a half-built loopback.
        if (HasFatalFailure()) return;
        Engine::Social::SetDefaultInstance(&social);
        Engine::Settings::Override("google.webAppClientId", SignInTest::kClientId);
        Neighbours& n = StartupNeighbours();
        // Starts from an empty set, so a neighbour plugged in earlier can't remain in a slot that
        // isn't assigned below.
        n = Neighbours{};
        n.transitions = &transitions;
        n.audio = &audio;
        n.language = &language;
        n.gameplayLoader = &loader;
        n.tutorial = &tutorial;
        n.raid = &raid;
        n.analytics = &analytics;
        n.notifications = &notifications;
        n.dialogs = &dialogs;
        n.localisation = &texts;
        n.gameplayCleanup = &cleanup;

        auto* configs = DV::ServerMediation::ConfigMediationService::Instance();
        configs->SetConfigLoader(facade);
        configs->SetFTUEStateSource(DV::ServerMediation::GameStateService::Instance());
        DV::ServerMediation::ClientAPIService::Instance();
        DV::Auth::AuthMediationService::Instance()->SetDialogs(&dialogs);
        DV::Auth::AuthMediationService::Instance()->SetLocalisation(&texts);
        ResetManager::Instance();

        // The builders run when their scene loads, not here. A test can therefore register its own
        // builder for the same name first, as the service order test does to hold service B.
        Engine::SceneManager::RegisterBuilder(std::string(IntroSceneName), [this](Engine::Scene&) { BuildIntro(); });
        Engine::SceneManager::RegisterBuilder(std::string(GameplaySceneName), [this](Engine::Scene&) { BuildGameplay(); });
    }
    void TearDown() override {
        // The neighbours point at members of this fixture, so they are cleared before those
        // members are destroyed.
        StartupNeighbours() = Neighbours{};
        Engine::Social::SetDefaultInstance(nullptr);
        Loopback::TearDown();
    }

    void BuildIntro() {
        auto button = [](const char* name) { return Engine::GameObject::Create(name)->AddComponent<Engine::Button>(); };
        auto* screenObject = Engine::GameObject::Create("FTAuthView");
        screen = screenObject->AddComponent<FTAuthViewController>();
        // The view root is an object of its own, not the one that carries the controller, so
        // switching the view off leaves the controller's object active.
        screen->m_ViewGo = Engine::GameObject::Create("FTAuthRoot");
        screen->m_ViewGo->SetActive(false);
        screen->m_BtnFacebook = button("Facebook");
        screen->m_BtnGoogle = button("Google");
        screen->m_BtnApple = button("Apple");
        screen->m_BtnGuest = button("Guest");
        auto* termsObject = Engine::GameObject::Create("Terms");
        terms = termsObject->AddComponent<TermsNConditionsViewController>();
        terms->m_Popup = Engine::GameObject::Create("TermsPopup");
        terms->m_Popup->SetActive(false);
        terms->m_BtnTerms = button("TermsLink");
        terms->m_BtnPrivacy = button("PrivacyLink");
        terms->m_BtnContinue = button("Continue");
        // The coordinator is created last, when the screen and the terms pop-up already have their
        // buttons and roots.
        intro = Engine::GameObject::Create("IntroCoodinator")->AddComponent<IntroCoodinator>();
    }
    void BuildGameplay() {
        auto* root = Engine::GameObject::Create("GameplayCoodinator");
        for (const char* name : {"A", "B", "C"}) {
            // Each service sits on a child of the coordinator's object, and the creation order A,
            // B, C is the start order the tests expect.
            auto* service = Engine::GameObject::Create(name, root->GetTransform())->AddComponent<OrderedService>();
            service->name = name;
            service->journal = &journal;
            // The list only grows: services[1] is B of the first gameplay scene built, and a
            // second build through this method would add its services at indexes 3 to 5.
            services.push_back(service);
        }
        gameplay = root->AddComponent<GameplayCoodinator>();
        gameplay->OnGameplayStart.Add([this] { journal.push_back("OnGameplayStart"); });
    }
    void StartIntro() {
        Engine::SceneManager::LoadScene(IntroSceneName);
        player->StepFrames(2, SignInTest::kFrame);
    }
    // Matches a whole line, not a part of one: "context" alone does not find "context board".
    bool Has(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
    // An absent line gives journal.size(), which is greater than the index of a line that was
    // found. In a less-than check an absent left line therefore fails, while an absent right line
    // does not.
    size_t IndexOf(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) - journal.begin(); }

    Journal journal;
    FakeTransitions transitions{journal};
    FakeAudio audio{journal};
    FakeLanguage language{journal};
    FakeLoader loader{journal};
    FakeTutorial tutorial{journal};
    FakeRaid raid{journal};
    FakeAnalytics analytics{journal};
    FakeNotifications notifications{journal};
    FakeCleanup cleanup{journal};
    Engine::Social::SocialStandIn social;
    FTAuthViewController* screen = nullptr;
    TermsNConditionsViewController* terms = nullptr;
    IntroCoodinator* intro = nullptr;
    GameplayCoodinator* gameplay = nullptr;
    std::vector<OrderedService*> services;
};

}  // namespace StartupTest
