/*
 * Drives two callback chains that both end in RaiseGameplayStart. Start gathers the scene's
 * services and InitializeFrom walks them by index; ReInitialize goes through sign-in,
 * configuration, raid state and analytics instead. The chain's callbacks carry the generation they
 * were made in and a weak reference to m_Life, and do nothing once either is out of date. A failed
 * check in the later steps ends the chain without raising the event.
 */
#include "src/startup/coordinators/GameplayCoodinator.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/startup/coordinators/StartupSteps.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::Startup {

using Auth::AuthMediationService;
using Auth::AuthMode;
using DV::Utils::ClientConstants;
using ServerMediation::ConfigMediationService;

// The generation is captured when the callback is made, not when it runs: one made in generation 1
// does nothing after ReInitialize has moved on to 2. The life test must stay first, because
// m_Generation may not be read once the object is gone.
std::function<void()> GameplayCoodinator::Step(std::function<void()> step) {
    return [this, life = std::weak_ptr<bool>(m_Life), generation = m_Generation, step = std::move(step)] {
        if (life.expired() || generation != m_Generation) return;
        step();
    };
}

void GameplayCoodinator::Start() {
    // The pointers are borrowed from the scene's components, and their order here is the order in
    // which they are started.
    m_MediationServices.clear();
    for (Engine::Component* component : GetGameObject()->GetComponentsInChildren<Engine::Component>())
        if (auto* service = dynamic_cast<IMediationService*>(component)) m_MediationServices.push_back(service);
    InitializeFrom(0, m_Generation);
}

// Each service's ready callback starts the next index. With two services the calls are 0, 1 and 2,
// and index 2 raises the event; with none, the event is raised straight away.
void GameplayCoodinator::InitializeFrom(size_t index, uint64_t generation) {
    if (generation != m_Generation) return;
    if (index >= m_MediationServices.size()) {
        RaiseGameplayStart();
        return;
    }
    m_MediationServices[index]->InitializeService([this, life = std::weak_ptr<bool>(m_Life), index, generation] {
        if (!life.expired()) InitializeFrom(index + 1, generation);
    });
}

void GameplayCoodinator::ReInitialize() {
    // Raised before any callback is made, so the new chain captures the new number and a chain
    // still under way is cut off, the first one from Start included.
    ++m_Generation;
    Engine::Debug::Log("GameplayCoodinator: reset chain " + std::to_string(m_Generation));
    AuthMediationService::Instance()->InitializeService(Step([this] { SignInByMode(); }));
}

void GameplayCoodinator::SignInByMode() {
    AuthMediationService* auth = AuthMediationService::Instance();
    // Step wraps callbacks without arguments, so this one, which takes a result, repeats the same
    // two tests by hand.
    auto completed = [this, life = std::weak_ptr<bool>(m_Life), generation = m_Generation](bool ok) {
        if (!life.expired() && generation == m_Generation) OnSignInCompleted(ok);
    };
    switch (auth->Mode()) {
        case AuthMode::authFacebook: auth->AuthWithFacebook(completed); break;
        case AuthMode::authGoogle: auth->AuthWithGoogle(completed); break;
        // No sign-in screen is used in this chain, so the modes without a path of their own here,
        // none and Apple, go on as guest.
        case AuthMode::none:
        case AuthMode::authAnon:
        case AuthMode::authApple: auth->AuthAsGuest(completed); break;
    }
}

void GameplayCoodinator::OnSignInCompleted(bool success) {
    if (!success) {
        ServerCom::IErrorDialogs* dialogs = StartupNeighbours().dialogs;
        if (!dialogs) {
            Engine::Debug::LogError("GameplayCoodinator: the sign-in failed and no dialog can offer a retry");
            return;
        }
        const ServerCom::ILocalisation* texts = StartupNeighbours().localisation;
        // Without a localisation service the key itself is shown as the text.
        auto text = [texts](std::string_view key) { return texts ? texts->GetMessageByKey(key) : std::string(key); };
        dialogs->ShowError({text(ClientConstants::ERR_HEADER_COMMUNICATION), text(ClientConstants::ERR_CONTENT_COMMUNICATION),
                            text(ClientConstants::BTN_RETRY)},
                           Step([this, dialogs] {
                               // Closed before the retry: a sign-in that fails at once opens the
                               // dialog again, and closing afterwards would take that new one
                               // away.
                               dialogs->CloseError();
                               SignInByMode();
                           }));
        return;
    }
    CompleteActivity(ClientConstants::ACTIVITY_AUTH);
    ConfigMediationService* configs = ConfigMediationService::Instance();
    configs->InitializeService(Step([this, configs] { configs->LoadConfigs(Step([this] { OnConfigsLoaded(); })); }));
}

void GameplayCoodinator::OnConfigsLoaded() {
    if (!CheckConfigsLoaded()) return;
    CompleteActivity(ClientConstants::ACTIVITY_CONFIG);
    // No callback is passed, so the chain does not wait for this service before loading the state.
    ServerCom::ServerComService::Instance()->InitializeService(nullptr);
    LoadStateAndRaid([this, life = std::weak_ptr<bool>(m_Life), generation = m_Generation] {
        return !life.expired() && generation == m_Generation;
    }, Step([this] { OnRaidStateLoaded(); }));
}

void GameplayCoodinator::OnRaidStateLoaded() {
    if (!CheckStateLoaded()) return;
    CompleteActivity(ClientConstants::ACTIVITY_RAIDSTATE);
    if (IAnalyticsService* analytics = StartupNeighbours().analytics) {
        analytics->InitializeService(Step([this] { OnAnalyticsReady(); }));
        return;
    }
    OnAnalyticsReady();
}

void GameplayCoodinator::OnAnalyticsReady() {
    // Entered before the event is raised, so listeners find the context already set.
    EnterContextAfterAnalytics();
    RaiseGameplayStart();
}

Engine::Event<>& GameplayCoodinator::OnAnyGameplayStart() {
    static Engine::Event<> event;
    return event;
}

void GameplayCoodinator::RaiseGameplayStart() {
    Engine::Debug::Log("GameplayCoodinator: OnGameplayStart");
    OnGameplayStart.Invoke();
    OnAnyGameplayStart().Invoke();
}

}  // namespace DV::Startup
