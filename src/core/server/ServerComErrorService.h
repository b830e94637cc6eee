#pragma once
// Settles every failed request of the server facade and its modules, so that no caller ever handles a
// failure: by the request's outcome code it shows a message dialog that retries the request, quits or
// resets the game, or it renews the identity token and sends the request again. It also keeps the
// inactivity clock: once the server has been silent for the tolerance (600 s by default), the next
// action first reloads the whole player state and is only then sent, re-checked or dropped.
//
// Beyond the plain rules:
// - While the communication dialog is open every failed request waiting on it is kept; its Retry sends
//   all of them again, each calling back its own caller once. The maintenance, update-client, fatal and
//   resynchronisation dialogs replace it (the game quits or resets anyway), and once one of them is on
//   screen a later failure does not replace it. The fatal and resynchronisation dialogs also drop what
//   waits on a token renewal or a state reload: the reset starts the game afresh.
// - One state reload at a time: actions that find a resynchronisation due while a reload is in flight
//   wait for that reload and run in the order they came once it has been applied.
// - Expired tokens are renewed once for all the requests refused meanwhile. The renewal's own
//   requests (its platform user-id request) never wait behind the renewal they belong to: when the
//   server refuses the renewed token too, the renewal has failed, and every request that waited on it
//   goes to the communication dialog, whose Retry sends them again (and renews again if need be).
// - Every caller of an action waiting for its answer is listed; the fatal and resynchronisation dialogs
//   (and the soft reset) release them all with null, behind the dialog.
// - The Retry of an action whose answer was lost reloads the state (ReloadGameState) instead of sending it.
// - The outcomes an action expects (no raid running, bank full, receipt used) reaching this service
//   come from an action that does not expect them, and are settled like an internal error.
//
// Main thread only. The facade creates it and shares it with its modules.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/server/ServerComSeams.h"
#include "src/core/server/ServerError.h"

namespace DV::ServerCom {

class ServerComErrorService {
public:
    using Action = std::function<void()>;

    // Which dialog the service has on screen.
    enum class Dialog { None, Maintenance, Communication, UpdateClient, Fatal, Resynchronisation };

    ServerComErrorService(std::string _storeUrl, double _inactivityToleranceInSec);
    ServerComErrorService(const ServerComErrorService&) = delete;
    ServerComErrorService& operator=(const ServerComErrorService&) = delete;

    // Run before the fatal and resynchronisation dialogs open; a battle request installs one that calls
    // its caller back with null. Each battle request replaces it.
    Action OnGameAboutToReset;

    bool ServerSyncPending() const { return m_ServerSyncPending; }
    double InactivityTime() const { return m_InactivityTime; }
    double InactivityStartingPoint() const { return m_InactivityStartingPoint; }

    // Advances the inactivity clock with the real time since start-up; the resynchronisation becomes
    // due once the silence reaches the tolerance.
    void Update(double _timeSinceStartup);
    // Real seconds from `_timeSinceStartup` until the resynchronisation becomes due (0 once it is).
    double InactivityDueIn(double _timeSinceStartup) const {
        return std::max(0.0, m_InactivityTolerance - (_timeSinceStartup - m_InactivityStartingPoint));
    }
    // Clears a due resynchronisation and restarts the clock at `_newTime`.
    void RestartInactivityTime(double _newTime);

    // Settles one failure; `_retryCallback` sends the failed request again and may be empty.
    void HandleError(ServerError _error, Action _retryCallback);
    // The token renewal under way, 0 when none: a request sent for the renewal carries it, so that its
    // failure is settled as the renewal's (HandleRenewalError).
    uint64_t RenewalInFlight() const { return m_RenewalInFlight ? m_Renewal : 0; }
    // Settles a failure of a request sent for the renewal `_renewal`: an expired token there means the
    // server refused the renewed token too, so the renewal fails; other outcomes as HandleError.
    void HandleRenewalError(uint64_t _renewal, ServerError _error, Action _retryCallback);
    // A request reported success but brought no readable answer although its action needs one: not a
    // success. Settled like an internal error (fatal dialog with the error's code and status, then reset).
    void HandleMissingAnswer(ServerError _error);

    // Sends the command (anything with Execute(), held by pointer), or, with a resynchronisation due,
    // first reloads the player state and then runs `_onSyncExecuted`, which decides whether the command is
    // sent, dropped or re-checked.
    template <class T>
    void TryExecute_SyncGameState(T _command, Action _onSyncExecuted) {
        TrySend_SyncGameState([_command] { _command->Execute(); }, std::move(_onSyncExecuted));
    }
    // The same with the raid state: with a resynchronisation due the raid state is reloaded first and the
    // command is sent once that load has finished.
    template <class T>
    void TryExecute_SyncRaidState(T _command) {
        TrySend_SyncRaidState([_command] { _command->Execute(); });
    }
    void TrySend_SyncGameState(Action send, Action onSyncExecuted);
    void TrySend_SyncRaidState(Action send);
    // Reloads the player state as a resynchronisation does (joining a reload under way) and runs
    // `onReloaded` once it has been applied. The Retry of an action whose answer was lost.
    void ReloadGameState(Action onReloaded);

    // A caller waiting for an answer: `release` calls it back with null (at most once, the request's
    // own settlement sees to it). Every waiting caller is released when the game is about to reset,
    // so that whatever its request blocked or opened is given back. `settled` tells when it no longer
    // waits.
    void AddWaitingCaller(std::function<bool()> settled, Action release);
    // Releases every waiting caller with null; also run by the soft reset itself.
    void ReleaseWaitingCallers();
    size_t WaitingCallers() const { return m_WaitingCallers.size(); }
    // A fatal or resynchronisation dialog is open: the game resets once it is answered.
    bool GameAboutToReset() const {
        const Dialog dialog = OpenDialog();
        return dialog == Dialog::Fatal || dialog == Dialog::Resynchronisation;
    }

    // --- Neighbours (each must outlive its use; null unplugs) ---
    void SetDialogs(IErrorDialogs* dialogs) { m_Dialogs = dialogs; }
    void SetLocalisation(const ILocalisation* localisation) { m_Localisation = localisation; }
    void SetTokenRenewal(ITokenRenewal* renewal) { m_TokenRenewal = renewal; }
    void SetGameReset(IGameReset* reset) { m_GameReset = reset; }
    void SetGameStateReload(IGameStateReload* reload) { m_GameStateReload = reload; }
    void SetRaidStateReload(IRaidStateReload* reload) { m_RaidStateReload = reload; }

    // What is on screen, and what waits on it.
    Dialog OpenDialog() const;
    size_t PendingRetries() const { return m_PendingRetries.size(); }
    bool ReloadInFlight() const { return m_GameStateReloadInFlight; }

private:
    void ShowMaintenance();
    void ShowUpdateClient();
    void ShowFatal(const ServerError& error);
    void ShowResynchronisation();
    void ShowCommunication(Action retry);
    void OnCommunicationRetry();
    void RenewToken(Action retry);
    // Ends the renewal under way: the requests that waited on it are sent again, or, when it failed,
    // wait on the communication dialog.
    void EndRenewal(bool renewed);
    void ForgetClosedDialog();
    // The game is about to be reset: what waits on a renewal or a reload goes, and the answers of those
    // still in flight are dropped.
    void DropWaiting();
    void ResetGame();
    // Opens a dialog that ends in a quit or a reset; false when one is on screen already.
    bool OpenTerminal(Dialog dialog, std::string_view headerKey, std::string body, std::string_view buttonKey,
                      Action onButton);
    std::string Text(std::string_view key) const;
    void RunAboutToReset();
    void OnGameStateReloaded();
    void OnGameStateNotFound();

    std::string m_StoreUrl;
    bool m_ServerSyncPending = false;
    double m_InactivityTolerance = 600.0;
    double m_InactivityStartingPoint = 0.0;
    double m_InactivityTime = 0.0;

    Dialog m_Dialog = Dialog::None;
    std::vector<Action> m_PendingRetries;      // waiting on the communication dialog
    std::vector<Action> m_WaitingForRenewal;   // waiting on the token renewal in flight
    bool m_RenewalInFlight = false;
    uint64_t m_Renewal = 0;  // the latest renewal started; an ended one's late answer is dropped
    std::vector<Action> m_WaitingForGameState; // after-a-resync steps waiting on the reload in flight
    bool m_GameStateReloadInFlight = false;
    std::vector<Action> m_WaitingForRaidState;
    bool m_RaidStateReloadInFlight = false;
    uint64_t m_Generation = 0;  // bumped by DropWaiting
    struct WaitingCaller {
        std::function<bool()> settled;
        Action release;
    };
    std::vector<WaitingCaller> m_WaitingCallers;

    IErrorDialogs* m_Dialogs = nullptr;
    const ILocalisation* m_Localisation = nullptr;
    ITokenRenewal* m_TokenRenewal = nullptr;
    IGameReset* m_GameReset = nullptr;
    IGameStateReload* m_GameStateReload = nullptr;
    IRaidStateReload* m_RaidStateReload = nullptr;
    // Lets answers of neighbours that arrive after this service is gone be dropped safely.
    std::shared_ptr<bool> m_LifeToken = std::make_shared<bool>(true);
};

}  // namespace DV::ServerCom
