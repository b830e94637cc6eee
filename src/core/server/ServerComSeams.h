#pragma once
// What the server facade and its error service ask of the services built on top of them: the message
// dialog, the localised texts, the identity token's renewal, the soft reset, the reload of the player
// state and of the raid state, and the player state itself. Each is a narrow interface that the owning
// service implements and plugs into the facade; the facade never depends on those services.

#include <functional>
#include <string>
#include <string_view>

namespace DV::Model {
struct GameState;
}

namespace DV::ServerCom {

// The texts of the one-button error dialog, already localised.
struct ErrorDialogContent {
    std::string header;
    std::string context;      // the body
    std::string buttonLabel;  // the one button's caption

    bool operator==(const ErrorDialogContent&) const = default;
};

// The one-button error dialog that opens at once above everything else. Showing it while it is open
// rewrites its texts and its button action.
class IErrorDialogs {
public:
    virtual ~IErrorDialogs() = default;
    // Opens the dialog; a press on its button runs `btnCallback` (the dialog stays until closed).
    virtual void ShowError(const ErrorDialogContent& data, std::function<void()> btnCallback) = 0;
    virtual void CloseError() = 0;
    virtual bool IsErrorOpen() const = 0;
};

// The localised text of a key in the current language.
class ILocalisation {
public:
    virtual ~ILocalisation() = default;
    virtual std::string GetMessageByKey(std::string_view key) const = 0;
};

// Forced renewal of the identity token; `completion(true)` once a fresh token is in place.
class ITokenRenewal {
public:
    virtual ~ITokenRenewal() = default;
    virtual void RenovateToken(std::function<void(bool)> completion) = 0;
};

// The soft reset: the game comes back to a freshly loaded state without restarting.
class IGameReset {
public:
    virtual ~IGameReset() = default;
    virtual void ResetGame() = 0;
};

// The core API's full reload of the player state: `completion` once the loaded state has been applied,
// `notFound` when the server holds no state for the player.
class IGameStateReload {
public:
    virtual ~IGameStateReload() = default;
    virtual void LoadGameState(std::function<void()> completion, std::function<void()> notFound) = 0;
};

// The raid service's reload of the raid state; `completion` once it has been applied.
class IRaidStateReload {
public:
    virtual ~IRaidStateReload() = default;
    virtual void LoadRaidState(std::function<void()> completion) = 0;
};

// The one player state of the game-state store; null while no store is running.
class IPlayerStateSource {
public:
    virtual ~IPlayerStateSource() = default;
    virtual Model::GameState* CurrentGameState() const = 0;
};

}  // namespace DV::ServerCom
