#pragma once
// A facade on the scripted transport and the manual clock, with every neighbour replaced by a fake:
// what the tests of the facade, its modules and the core API share.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Player.h"
#include "platform/json/Json.h"
#include "platform/net/FakeTransport.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "tests/core/facade/FacadeFakes.h"

namespace FacadeTest {

using Engine::Net::FakeReply;
using Engine::Net::HttpMethod;

inline constexpr const char* kVersion = "1.2.3";
inline constexpr const char* kBundle = "com.tolmarine.dunvarro";
inline constexpr const char* kHost = "game.test";
// Frames of 1/64 s keep the clock's sums exact, so that "600 s of silence" is exactly 600.
inline constexpr double kFrame = 1.0 / 64.0;

// What a caller's callback received over all its calls.
template <class R>
struct Answers {
    int calls = 0;
    std::vector<std::shared_ptr<R>> got;

    std::function<void(std::shared_ptr<R>)> Callback() {
        return [this](std::shared_ptr<R> answer) {
            ++calls;
            got.push_back(std::move(answer));
        };
    }
    bool LastIsNull() const { return !got.empty() && got.back() == nullptr; }
};

// Environment, host, build identity and the token source; put back after.
class ScopedFacadeSettings {
public:
    ScopedFacadeSettings(std::string environment, std::string* token) {
        ServerComConstants::DeclareSettings();
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), std::move(environment));
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_GameServicesHost), kHost);
        Engine::Settings::Override(std::string(ServerComService::SETTING_StoreUrl), "https://store.example/dunvarro");
        Engine::Application::ResetState();
        Engine::Application::SetVersion(kVersion);
        Engine::Application::SetIdentifier(kBundle);
        SetTokenIDSource([token] { return *token; });
        DebugSwitches() = {};
    }
    ~ScopedFacadeSettings() {
        Engine::Settings::ClearOverride(ServerComConstants::SETTING_Environment);
        Engine::Settings::ClearOverride(ServerComConstants::SETTING_GameServicesHost);
        Engine::Settings::ClearOverride(ServerComService::SETTING_StoreUrl);
        SetTokenIDSource({});
        DebugSwitches() = {};
        Engine::Application::ResetState();
    }
    ScopedFacadeSettings(const ScopedFacadeSettings&) = delete;
    ScopedFacadeSettings& operator=(const ScopedFacadeSettings&) = delete;
};

inline std::string GameUrl(const std::string& path) { return std::string("https://prod.") + kHost + "/dunvarro/v1/" + path; }

// The request as a line "METHOD address-after-the-game-base".
inline std::string Line(const Engine::Net::FakeRecord& record) {
    const std::string base = std::string("https://prod.") + kHost + "/dunvarro/v1/";
    std::string url = record.url.rfind(base, 0) == 0 ? record.url.substr(base.size()) : record.url;
    return std::string(Engine::Net::MethodName(record.method)) + " " + url;
}

inline std::string Problem(int status, int64_t code) {
    return "{\"type\":\"about:blank\",\"title\":\"t\",\"detail\":\"d\",\"status\":" + std::to_string(status) +
           ",\"code\":" + std::to_string(code) + "}";
}

// A facade over the scripted transport with fake neighbours; the clock starts at the facade's
// initialisation (time 0).
class FacadeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        player.AddExternalWork(&fake);
        facade = ServerComService::Instance();
        ServerComErrorService& errors = facade->ErrorService();
        errors.SetDialogs(&dialogs);
        errors.SetLocalisation(&texts);
        errors.SetTokenRenewal(&renewal);
        errors.SetGameReset(&reset);
        errors.SetGameStateReload(&reload);
        facade->SetPlayerStateSource(&state);
        facade->SetTutorialAnswers(&tutorial);
        // The reload goes through the facade's own state load and takes the answer whole, as the core API does.
        reload.reload = [this](std::function<void()> completion, std::function<void()> notFound) {
            facade->LoadGameState(
                [this, completion](DV::Model::Ref<DV::Model::GameStateResponse> answer) {
                    state.state.Clone(answer.get());
                    completion();
                },
                notFound);
        };
        facade->InitializeService(nullptr);
    }
    void TearDown() override { player.RemoveExternalWork(&fake); }

    bool Run(const std::function<bool()>& condition, const char* what = "condition") {
        return player.RunUntil(condition, 10.0, what, kFrame);
    }
    // Frames until the transport has nothing in flight and nothing queued that is due.
    void Settle(int frames = 4) { player.StepFrames(frames, kFrame); }
    // Lets `seconds` of silence pass in one frame.
    void Silence(double seconds) { player.Step(seconds); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& record : fake.Requests()) lines.push_back(Line(record));
        return lines;
    }
    ServerComErrorService& Errors() { return facade->ErrorService(); }

    std::string token = "token-A";
    ScopedFacadeSettings settings{"prod", &token};
    FakeDialogs dialogs;
    FakeLocalisation texts;
    FakeRenewal renewal;
    FakeReset reset;
    FakeReload reload;
    FakeStateSource state;
    FakeTutorial tutorial;
    Engine::Net::FakeTransport fake;
    Engine::Net::ScopedTransport installed{fake};
    Engine::Player player{Engine::ClockMode::Manual};
    ServerComService* facade = nullptr;
};

}  // namespace FacadeTest
