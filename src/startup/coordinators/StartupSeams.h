#pragma once
// What the start-up chain asks of the services around it that live in other subsystems: the loading
// curtain and its activities, the game context, the loading music, the language set-up, the terms
// consent, the sign-in screen, the gameplay scene's loader, the tutorial, the raid service, analytics,
// notifications, and the message dialogs' state. Each is a narrow interface that the owning service
// implements; the application (or a test) plugs them into StartupNeighbours().

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/model/Answers.h"
#include "src/core/model/GameState.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/server/ServerComSeams.h"

namespace DV::Startup {

// The game contexts the start-up enters.
enum class StartupContext { undefined, intro, board, raid };

// The loading curtain with its weighted activities, and the game context.
class ITransitions {
public:
    virtual ~ITransitions() = default;
    virtual void CleanActivities() = 0;
    virtual void SubscribeActivity(std::string_view key, float weight) = 0;
    virtual void CompleteActivity(std::string_view key) = 0;
    // The Loading-style curtain for `context`, with nothing to do on cover and a hold that never ends
    // by itself (the board pipeline or the intro chain lifts it).
    virtual void RaiseLoadingCurtain(StartupContext context) = 0;
    // Sets the context without a curtain.
    virtual void OverrideGameContext(StartupContext context) = 0;
};

// The loading music ("Loop_Loading", one-second fade) and the button click ("UI_BUTTON_CLICK_IN", pitch 1).
class IStartupAudio {
public:
    virtual ~IStartupAudio() = default;
    virtual void PlayLoadingMusic() = 0;
    virtual void PlayButtonClick() = 0;
};

// A pop-up's open and close animation (played forward to open, backwards to close).
class IPopupAnimation {
public:
    virtual ~IPopupAnimation() = default;
    virtual void PlayForward() = 0;
    virtual void PlayBackwards() = 0;
    virtual bool IsPlaying() const = 0;
};

// The language service's set-up from the configuration's translations.
class ILanguageSetup {
public:
    virtual ~ILanguageSetup() = default;
    virtual void InitializeWithConfig(const Model::RefList<Model::TranslationConfig>& translations) = 0;
};

// The terms consent pop-up.
class ITermsConsent {
public:
    virtual ~ITermsConsent() = default;
    virtual bool AreTermsAccepted() const = 0;
    // `accepted` runs once, when the player has accepted and the pop-up has closed.
    virtual void OpenPopup(std::function<void()> accepted) = 0;
};

// The first-time sign-in screen and its four choices.
class ISignInScreen {
public:
    virtual ~ISignInScreen() = default;
    virtual void ShowFTAuthScreen() = 0;
    virtual void HideFTAuthScreen() = 0;
    Engine::Event<> OnFacebookSelected, OnGoogleSelected, OnAppleSelected, OnGuestSelected;
};

// Loads the gameplay scene.
class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    virtual void LoadScene() = 0;
};

// The tutorial service: start-up, the tutorial's state for a new player, whether it started now.
class ITutorialService : public IMediationService {
public:
    virtual void MockGameStateResponse(std::function<void(Model::Ref<Model::GameStateResponse>)> completion) = 0;
    virtual bool FTUEStartedJustNow() const = 0;
};

// The raid service: start-up and the raid-state load (which ends a raid the server no longer runs).
class IRaidService : public IMediationService {
public:
    virtual void LoadRaidState(std::function<void()> completion) = 0;
};

class IAnalyticsService : public IMediationService {
public:
    virtual void Event_TutorialStep(int step) = 0;
    virtual void Event_RemoteConfigApplied(const std::string& segment) = 0;
};

// The message dialogs: whether any (error or two-option) is open, counting its closing animation.
class IDialogState {
public:
    virtual ~IDialogState() = default;
    virtual bool IsAnyOpen() const = 0;
};

// The gameplay scene's clean hooks (the board's controllers) and the input blocker.
class IGameplayCleanup {
public:
    virtual ~IGameplayCleanup() = default;
    virtual void ExecuteCleans() = 0;
    virtual void Unprotect() = 0;
};

// The fixed user a developer build placed for the guest choice (the developer tools' component).
class IFixedUser {
public:
    virtual ~IFixedUser() = default;
    // Present, active and enabled.
    virtual bool IsActiveAndEnabled() const = 0;
    virtual std::string UserId() const = 0;
    virtual std::string ApiKey() const = 0;
    virtual std::string ProjectId() const = 0;
};

// Everything above, plugged by the application or a test; each must outlive its use.
struct Neighbours {
    ITransitions* transitions = nullptr;
    IStartupAudio* audio = nullptr;
    ILanguageSetup* language = nullptr;
    ITermsConsent* terms = nullptr;
    ISignInScreen* signInScreen = nullptr;
    ISceneLoader* gameplayLoader = nullptr;
    ITutorialService* tutorial = nullptr;
    IRaidService* raid = nullptr;
    IAnalyticsService* analytics = nullptr;
    IMediationService* notifications = nullptr;
    ServerCom::IErrorDialogs* dialogs = nullptr;
    const ServerCom::ILocalisation* localisation = nullptr;
    IDialogState* dialogState = nullptr;
    IGameplayCleanup* gameplayCleanup = nullptr;
    // The intro coordinator's DEBUG_FIXED_USERID (null without the developer tools).
    IFixedUser* fixedUser = nullptr;
};
Neighbours& StartupNeighbours();

// Raised with the reason when the chain cannot go on: the configuration package could not be read, no
// player state could be loaded, the player's board is not in the package or cannot be built, or a
// start-up scene cannot be built. The chain stops there.
Engine::Event<std::string>& OnStartupFailed();
// Logs "start-up cannot go on: <why>" and raises OnStartupFailed.
void FailStartup(const std::string& why);

}  // namespace DV::Startup
