/*
 * Runs the start-up chain as a series of callbacks, from Initialize through FirstStep to
 * FourthStep, then raid state and analytics, and ends by loading the gameplay scene. The chain can
 * pause for the player twice, at the sign-in screen and at the terms pop-up, and resumes when
 * their callbacks arrive. Initialize raises m_Generation, which makes callbacks of earlier chains
 * fall silent, while m_SignInPending keeps a second sign-in from starting beside the first. Most
 * neighbouring services are optional: a step skips one that is absent or logs it.
 */
#include "src/startup/coordinators/IntroCoodinator.h"

#include "platform/core/Debug.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/server/ServerComConstants.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/startup/coordinators/StartupSteps.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::Startup {

using Auth::AuthMediationService;
using Auth::AuthMode;
using DV::Utils::ClientConstants;
using ServerMediation::ConfigMediationService;

void IntroCoodinator::DeclareSettings() {
    // The three settings are declared together, so the first one stands for them all and a second
    // call changes nothing.
    if (Engine::Settings::IsDeclared(SETTING_FixedUserId)) return;
    Engine::Settings::Declare(std::string(SETTING_FixedUserId), Engine::SettingType::String, "");
    Engine::Settings::Declare(std::string(SETTING_FixedUserApiKey), Engine::SettingType::String, "", true);
    Engine::Settings::Declare(std::string(SETTING_FixedUserProjectId), Engine::SettingType::String, "");
}

void IntroCoodinator::Start() {
    // Subscribed before Initialize, since the chain may show the screen at once. The token order
    // matters: OnDestroy removes them by index, 0 for Facebook, 1 for Google, 2 for Apple and 3
    // for guest.
    if (ISignInScreen* screen = StartupNeighbours().signInScreen) {
        m_ScreenTokens = {screen->OnFacebookSelected.Add([this] { OnSignInWithFacebook(); }),
                          screen->OnGoogleSelected.Add([this] { OnSignInWithGoogle(); }),
                          screen->OnAppleSelected.Add([this] { OnSignInWithApple(); }),
                          screen->OnGuestSelected.Add([this] { OnSignInAsGuest(); })};
    } else {
        Engine::Debug::LogWarning("IntroCoodinator: no sign-in screen in the scene");
    }
    Initialize();
}

void IntroCoodinator::OnDestroy() {
    // The size test covers a Start that found no screen and stored no tokens; indexing the empty
    // list would be out of bounds.
    if (ISignInScreen* screen = StartupNeighbours().signInScreen; screen && m_ScreenTokens.size() == 4) {
        screen->OnFacebookSelected.Remove(m_ScreenTokens[0]);
        screen->OnGoogleSelected.Remove(m_ScreenTokens[1]);
        screen->OnAppleSelected.Remove(m_ScreenTokens[2]);
        screen->OnGuestSelected.Remove(m_ScreenTokens[3]);
    }
    m_ScreenTokens.clear();
}

// Binds `step` to the chain that is current at this call, so it must be made inside that chain. A
// step made in chain 3 returns without effect once Initialize has begun chain 4. m_Life is
// released with this object, and testing it first keeps m_Generation from being read afterwards.
std::function<void()> IntroCoodinator::Step(std::function<void()> step) {
    return [this, life = std::weak_ptr<bool>(m_Life), generation = m_Generation, step = std::move(step)] {
        if (life.expired() || generation != m_Generation) return;
        step();
    };
}

void IntroCoodinator::Initialize() {
    // Raised first, so everything made below belongs to the new chain.
    ++m_Generation;
    Engine::Debug::Log("IntroCoodinator: start-up chain " + std::to_string(m_Generation));
    reseting = false;
    // The dropped chain's completion no longer reaches OnSignInCompleted, which would have cleared
    // this. Left set, it would make BeginSignIn refuse the new chain's sign-in.
    m_SignInPending = false;
    if (ITransitions* transitions = StartupNeighbours().transitions) {
        // Cleaned first, because the same six activities are registered again on each restart.
        // Their weights add up to 15, of which the addressables take 8, a little over half.
        transitions->CleanActivities();
        transitions->SubscribeActivity(ClientConstants::ACTIVITY_AUTH, 1);
        transitions->SubscribeActivity(ClientConstants::ACTIVITY_CONFIG, 1);
        transitions->SubscribeActivity(ClientConstants::ACTIVITY_GAMESTATE, 2);
        transitions->SubscribeActivity(ClientConstants::ACTIVITY_RAIDSTATE, 2);
        transitions->SubscribeActivity(ClientConstants::ACTIVITY_ADDRESSABLES, 8);
        transitions->SubscribeActivity(ClientConstants::ACTIVITY_CREATEBOARD, 1);
        transitions->RaiseLoadingCurtain(StartupContext::intro);
    }
    FirstStep();
}

void IntroCoodinator::FirstStep() {
    AuthMediationService* auth = AuthMediationService::Instance();
    auth->InitializeService(Step([this, auth] {
        switch (auth->Mode()) {
            case AuthMode::authAnon: OnSignInAsGuest(); break;
            case AuthMode::authFacebook: OnSignInWithFacebook(); break;
            case AuthMode::authGoogle: OnSignInWithGoogle(); break;
            case AuthMode::none:
            // Neither mode can sign in without the player, so the chain pauses here until a choice
            // on the screen calls one of the sign-in handlers.
            case AuthMode::authApple:
                if (ISignInScreen* screen = StartupNeighbours().signInScreen) screen->ShowFTAuthScreen();
                else Engine::Debug::LogError("IntroCoodinator: the player must choose a sign-in, and there is no screen");
                break;
        }
    }));
}

// Guards against a double tap: the first call sets the mark and returns true, and a second one
// before the result returns false, so one completion arrives and SecondStep runs once.
// OnSignInCompleted and Initialize clear the mark.
bool IntroCoodinator::BeginSignIn(const char* choice) {
    if (m_SignInPending) {
        Engine::Debug::Log(std::string("IntroCoodinator: ") + choice + " ignored, a sign-in is under way");
        return false;
    }
    m_SignInPending = true;
    return true;
}

void IntroCoodinator::OnSignInWithFacebook() {
    if (!BeginSignIn("Facebook sign-in")) return;
    const uint64_t generation = m_Generation;
    // The result is a bool, which Step cannot pass on, so the generation and life tests are
    // written out here and in the other sign-in handlers that wait for one.
    AuthMediationService::Instance()->AuthWithFacebook([this, life = std::weak_ptr<bool>(m_Life), generation](bool ok) {
        if (!life.expired() && generation == m_Generation) OnSignInCompleted(ok);
    });
}

void IntroCoodinator::OnSignInWithGoogle() {
    if (!BeginSignIn("Google sign-in")) return;
    const uint64_t generation = m_Generation;
    AuthMediationService::Instance()->AuthWithGoogle([this, life = std::weak_ptr<bool>(m_Life), generation](bool ok) {
        if (!life.expired() && generation == m_Generation) OnSignInCompleted(ok);
    });
}

void IntroCoodinator::OnSignInWithApple() {
    // Needed even though this choice fails at once: without it, tapping Apple during another
    // sign-in would clear that one's pending mark through OnSignInCompleted.
    if (!BeginSignIn("Apple sign-in")) return;
    // There is no sign-in path for it: the player chooses again.
    OnSignInCompleted(false);
}

void IntroCoodinator::OnSignInAsGuest() {
    if (!BeginSignIn("guest sign-in")) return;
    const uint64_t generation = m_Generation;
    auto completed = [this, life = std::weak_ptr<bool>(m_Life), generation](bool ok) {
        if (!life.expired() && generation == m_Generation) OnSignInCompleted(ok);
    };
    // A fixed user placed by the developer tools replaces the guest sign-in, in development only.
    IFixedUser* fixedUser = StartupNeighbours().fixedUser;
    if (fixedUser && fixedUser->IsActiveAndEnabled()) {
        if (ServerCom::ServerComConstants::InDevEnv()) {
            AuthMediationService::Instance()->SetFixedCredentials(fixedUser->UserId(), fixedUser->ApiKey(), fixedUser->ProjectId(),
                                                                  completed);
            return;
        }
        // Only a warning: control goes on to the ordinary guest sign-in below.
        Engine::Debug::LogWarning("IntroCoodinator: the fixed user is ignored outside the development environment");
    }
    AuthMediationService::Instance()->AuthAsGuest(completed);
}

void IntroCoodinator::OnSignInCompleted(bool success) {
    // Cleared before the screen is shown again, so that the next choice is accepted. A failure
    // keeps the generation, and a later success carries on the same chain.
    m_SignInPending = false;
    ISignInScreen* screen = StartupNeighbours().signInScreen;
    if (!success) {
        if (screen) screen->ShowFTAuthScreen();
        return;
    }
    if (IStartupAudio* audio = StartupNeighbours().audio) audio->PlayLoadingMusic();
    CompleteActivity(ClientConstants::ACTIVITY_AUTH);
    if (screen) screen->HideFTAuthScreen();
    SecondStep();
}

void IntroCoodinator::SecondStep() {
    ConfigMediationService* configs = ConfigMediationService::Instance();
    // The inner Step is made when the outer one runs, and that happens only while the chain is
    // current, so both carry the same generation.
    configs->InitializeService(Step([this, configs] { configs->LoadConfigs(Step([this] { ThirdStep(); })); }));
}

void IntroCoodinator::ThirdStep() {
    // When this is false the step schedules nothing further, and the configuration activity stays
    // incomplete.
    if (!CheckConfigsLoaded()) return;
    CompleteActivity(ClientConstants::ACTIVITY_CONFIG);
    if (ILanguageSetup* language = StartupNeighbours().language)
        language->InitializeWithConfig(ConfigMediationService::Instance()->TranslationConfig());
    ITermsConsent* terms = StartupNeighbours().terms;
    // A missing pop-up counts as consent already given, with a warning. Otherwise FourthStep waits
    // for the pop-up's callback.
    if (!terms || terms->AreTermsAccepted()) {
        if (!terms) Engine::Debug::LogWarning("IntroCoodinator: no terms consent pop-up; going on");
        FourthStep();
        return;
    }
    terms->OpenPopup(Step([this] { FourthStep(); }));
}

void IntroCoodinator::FourthStep() {
    // Neither this service nor the tutorial gets a callback, so the state load below starts
    // without waiting for them to report ready.
    ServerCom::ServerComService::Instance()->InitializeService(nullptr);
    if (ITutorialService* tutorial = StartupNeighbours().tutorial) tutorial->InitializeService(nullptr);
    // The first argument answers whether this chain is still the current one, which lets the
    // loading be checked part way; the second is the guarded continuation.
    LoadStateAndRaid([this, life = std::weak_ptr<bool>(m_Life), generation = m_Generation] {
        return !life.expired() && generation == m_Generation;
    }, Step([this] { OnRaidStateLoaded(); }));
}

void IntroCoodinator::OnRaidStateLoaded() {
    if (!CheckStateLoaded()) return;
    CompleteActivity(ClientConstants::ACTIVITY_RAIDSTATE);
    if (IAnalyticsService* analytics = StartupNeighbours().analytics) {
        analytics->InitializeService(Step([this] { OnAnalyticsReady(); }));
        return;
    }
    Engine::Debug::LogWarning("IntroCoodinator: no analytics service; going on");
    // Analytics is optional, and both paths meet in OnAnalyticsReady, which therefore looks the
    // service up again before using it.
    OnAnalyticsReady();
}

void IntroCoodinator::OnAnalyticsReady() {
    // Comes before LoadScene, so the gameplay scene starts with the board or raid context already
    // entered.
    EnterContextAfterAnalytics();
    if (IAnalyticsService* analytics = StartupNeighbours().analytics)
        analytics->Event_RemoteConfigApplied(std::string(ServerCom::ServerComConstants::DEFAULT_ABSegment));
    if (ISceneLoader* loader = StartupNeighbours().gameplayLoader) loader->LoadScene();
    else Engine::Debug::LogError("IntroCoodinator: no loader for the gameplay scene");
}

}  // namespace DV::Startup
