#pragma once
// The social network's log-in SDK as the game sees it: initialisation (with a callback when the SDK's
// own screens hide or show the game), application activation, log-in with read permissions, the
// current access token. Callbacks run on the main thread, in the dispatch phase of a later frame.

#include <functional>
#include <string>
#include <vector>

namespace Engine::Social {

struct LoginResult {
    bool Cancelled = false;
    std::string Error;        // empty unless the log-in failed
    std::string AccessToken;  // set when the player is logged in
};

class SocialLogin {
public:
    virtual ~SocialLogin() = default;

    // `onInitComplete` once the SDK has started (IsInitialized tells whether it managed);
    // `onGameShown(false)` while its screens cover the game, `onGameShown(true)` after.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onGameShown) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogInWithReadPermissions(std::vector<std::string> permissions,
                                          std::function<void(const LoginResult&)> onResult) = 0;
    // The current access token's text; empty when logged out.
    virtual std::string CurrentAccessToken() const = 0;
    virtual void LogOut() = 0;
};

// The default instance: the one installed, else the process's stand-in.
SocialLogin& DefaultInstance();
void SetDefaultInstance(SocialLogin* instance);

}  // namespace Engine::Social
