/*
 * Turns request failures into one of three courses: a dialog, a token renewal or a state reload,
 * each with its own queue of callbacks to run later. One dialog state decides which failures may
 * still open something, and a closed dialog is noticed lazily, when the next failure arrives.
 * Asynchronous answers are matched against a life token and a generation or renewal number, so
 * answers that outlived their purpose do nothing. Queues are emptied and flags cleared before the
 * stored callbacks run, because a callback may re-enter the service. Neighbours are plugged in by
 * setters, and a missing one is logged.
 */
#include "src/core/server/ServerComErrorService.h"

#include <string>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/json/Json.h"
#include "src/core/server/ClientConstants.h"
#include "src/core/server/IndexedFormat.h"

namespace DV::ServerCom {

using Utils::ClientConstants;

ServerComErrorService::ServerComErrorService(std::string _storeUrl, double _inactivityToleranceInSec)
    : m_StoreUrl(std::move(_storeUrl)), m_InactivityTolerance(_inactivityToleranceInSec) {}

// ---- Inactivity clock

void ServerComErrorService::Update(double _timeSinceStartup) {
    // Silence is measured from the last restart: with a start of 100 and a tolerance of 600, a
    // time of 699 leaves the flag alone and 700 sets it. Once set, the flag stays until
    // RestartInactivityTime clears it, even if no action follows.
    m_InactivityTime = _timeSinceStartup - m_InactivityStartingPoint;
    if (m_InactivityTolerance <= m_InactivityTime) m_ServerSyncPending = true;
}

void ServerComErrorService::RestartInactivityTime(double _newTime) {
    m_ServerSyncPending = false;
    m_InactivityStartingPoint = _newTime;
}

// ---- Failures

void ServerComErrorService::HandleError(ServerError _error, Action _retryCallback) {
    // The retry callback is used only for communication errors and expired tokens. The other
    // outcomes end in a quit or a reset, so it is dropped with the parameter.
    switch (_error.eCode) {
        case ServerECode::Maintenance:
            ShowMaintenance();
            return;
        case ServerECode::UpdateClient:
            ShowUpdateClient();
            return;
        case ServerECode::CommunicationError:
            ShowCommunication(std::move(_retryCallback));
            return;
        case ServerECode::TokenExpired:
            RenewToken(std::move(_retryCallback));
            return;
        case ServerECode::InternalError:
        case ServerECode::DataNotFound:
        case ServerECode::DataAlreadyExist:
        case ServerECode::UnknownError:
            ShowFatal(_error);
            return;
        case ServerECode::MissingRaidState:
        case ServerECode::BankIsAlreadyFull:
        case ServerECode::ReceiptAlreadyUsed:
            // The actions that expect these settle them before asking; reaching here means an action
            // that does not expect them, which cannot go on.
            Engine::Debug::LogError("Server outcome " + std::string(Engine::Json::EnumToName(_error.eCode)) +
                                    " on a request that does not expect it; settled as an internal error");
            ShowFatal(_error);
            return;
        case ServerECode::Success:
        case ServerECode::MAX:
            break;
    }
    Engine::Debug::LogError("HandleError was given the outcome " + std::to_string(static_cast<int32_t>(_error.eCode)) +
                            ", which is no failure; settled as an internal error");
    ShowFatal(_error);
}

void ServerComErrorService::HandleMissingAnswer(ServerError _error) {
    Engine::Debug::LogError("The server reported success (status " + std::to_string(_error.status) +
                            ") without a readable answer; settled as an internal error");
    ShowFatal(_error);
}

// Only reports: m_Dialog keeps its old value here, and ForgetClosedDialog does the actual
// clean-up. Without a dialog neighbour there is nothing to ask, so the remembered state is
// returned as it is.
ServerComErrorService::Dialog ServerComErrorService::OpenDialog() const {
    // A dialog closed from outside (the soft reset closes it) no longer counts.
    if (m_Dialog != Dialog::None && m_Dialogs && !m_Dialogs->IsErrorOpen()) return Dialog::None;
    return m_Dialog;
}

void ServerComErrorService::DropWaiting() {
    m_WaitingForRenewal.clear();
    m_WaitingForGameState.clear();
    m_WaitingForRaidState.clear();
    m_RenewalInFlight = false;
    m_GameStateReloadInFlight = false;
    m_RaidStateReloadInFlight = false;
    // Reload and renewal callbacks captured the old number. A reload started at generation 0 that
    // answers after this step finds 1 and returns without touching the queues or flags of a newer
    // reload.
    ++m_Generation;
}

std::string ServerComErrorService::Text(std::string_view key) const {
    if (m_Localisation) return m_Localisation->GetMessageByKey(key);
    Engine::Debug::LogError("ServerComErrorService: no localisation service; the dialog shows the key " + std::string(key));
    return std::string(key);
}

void ServerComErrorService::ForgetClosedDialog() {
    // The two values differ only when m_Dialog names a dialog that the neighbour no longer shows,
    // which is how an outside close is recognised.
    if (m_Dialog == Dialog::None || OpenDialog() != Dialog::None) return;
    // Closed by someone else: whatever waited on it is gone with it (the game was reset).
    m_Dialog = Dialog::None;
    m_PendingRetries.clear();
}

bool ServerComErrorService::OpenTerminal(Dialog dialog, std::string_view headerKey, std::string body,
                                         std::string_view buttonKey, Action onButton) {
    ForgetClosedDialog();
    // Done before the check for an open dialog, so queued renewals and reloads are dropped even
    // when this later failure does not get a dialog of its own. Maintenance and update-client
    // dialogs leave those queues alone.
    if (dialog == Dialog::Fatal || dialog == Dialog::Resynchronisation) DropWaiting();
    // A communication dialog may be replaced, since its retries are pointless once the game quits
    // or resets. Any other open dialog keeps its place and its button action.
    if (m_Dialog != Dialog::None && m_Dialog != Dialog::Communication) {
        Engine::Debug::LogWarning("ServerComErrorService: a dialog that ends the game's run is open already; "
                                  "the later failure changes nothing");
        return false;
    }
    // The retries waiting on the communication dialog go with it: the game quits or resets.
    m_PendingRetries.clear();
    m_Dialog = dialog;
    if (!m_Dialogs) {
        Engine::Debug::LogError("ServerComErrorService: no message dialog to show " + std::string(headerKey));
        return true;
    }
    m_Dialogs->ShowError(ErrorDialogContent{Text(headerKey), std::move(body), Text(buttonKey)}, std::move(onButton));
    return true;
}

void ServerComErrorService::ShowMaintenance() {
    OpenTerminal(Dialog::Maintenance, ClientConstants::ERR_HEADER_MAINTENANCE, Text(ClientConstants::ERR_CONTENT_MAINTENANCE),
                 ClientConstants::BTN_CLOSE, [] { Engine::Application::Quit(); });
}

void ServerComErrorService::ShowUpdateClient() {
    // The button action holds its own copy of the address and does not use this service, so it
    // needs no life check, unlike the reset buttons.
    OpenTerminal(Dialog::UpdateClient, ClientConstants::ERR_HEADER_OUTDATEDCLIENT,
                 Text(ClientConstants::ERR_CONTENT_OUTDATEDCLIENT), ClientConstants::BTN_GOTOSTORE, [url = m_StoreUrl] {
                     if (url.empty()) {
                         Engine::Debug::LogError("ServerComErrorService: no store address is set; quitting without opening it");
                     } else {
                         Engine::Application::OpenURL(url);
                     }
                     Engine::Application::Quit();
                 });
}

void ServerComErrorService::ShowFatal(const ServerError& error) {
    // The hook runs before the dialog opens, while ordinary waiting callers are released after it.
    // It also runs when another dialog that ends the run is already open.
    RunAboutToReset();
    // The arguments go in as code first, then status; the localised text has to number its
    // placeholders in that order.
    const std::string body = Utils::FormatIndexed(Text(ClientConstants::ERR_CONTENT_FATAL),
                                                  {std::to_string(error.code), std::to_string(error.status)});
    OpenTerminal(Dialog::Fatal, ClientConstants::ERR_HEADER_FATAL, body, ClientConstants::BTN_RETRY,
                 [this, life = std::weak_ptr<bool>(m_LifeToken)] {
                     if (life.expired()) return;
                     ResetGame();
                 });
    // Behind the dialog, so that the released flows know the game resets.
    ReleaseWaitingCallers();
}

void ServerComErrorService::ShowResynchronisation() {
    RunAboutToReset();
    OpenTerminal(Dialog::Resynchronisation, ClientConstants::ERR_HEADER_SYNC, Text(ClientConstants::ERR_CONTENT_SYNC),
                 ClientConstants::BTN_RETRY, [this, life = std::weak_ptr<bool>(m_LifeToken)] {
                     if (life.expired()) return;
                     ResetGame();
                 });
    ReleaseWaitingCallers();
}

void ServerComErrorService::AddWaitingCaller(std::function<bool()> settled, Action release) {
    // Settled entries are pruned at each addition, so the list does not grow with every request of
    // a long session.
    std::erase_if(m_WaitingCallers, [](const WaitingCaller& caller) { return !caller.settled || caller.settled(); });
    m_WaitingCallers.push_back({std::move(settled), std::move(release)});
}

void ServerComErrorService::ReleaseWaitingCallers() {
    // Taken first: a released flow may send new requests, which wait for their own answers.
    std::vector<WaitingCaller> callers = std::move(m_WaitingCallers);
    m_WaitingCallers.clear();
    for (auto& caller : callers) {
        // Asked again for each entry just before its release, because releasing an earlier caller
        // may have settled this one, and a caller must not be called back twice.
        if (caller.settled && caller.settled()) continue;
        if (caller.release) caller.release();
    }
}

void ServerComErrorService::ResetGame() {
    if (!m_GameReset) {
        Engine::Debug::LogError("ServerComErrorService: no reset service; the game cannot be reset");
        return;
    }
    m_GameReset->ResetGame();
}

// Failures that arrive together share one dialog: three failed requests show it once and leave
// three entries in m_PendingRetries. An empty retry is not stored, but still opens the dialog.
void ServerComErrorService::ShowCommunication(Action retry) {
    ForgetClosedDialog();
    if (m_Dialog != Dialog::None && m_Dialog != Dialog::Communication) {
        Engine::Debug::LogWarning("ServerComErrorService: a dialog that ends the game's run is open; "
                                  "the failed request is not retried");
        return;
    }
    if (retry) m_PendingRetries.push_back(std::move(retry));
    if (m_Dialog == Dialog::Communication) return;  // the open dialog's Retry sends this one too

    m_Dialog = Dialog::Communication;
    if (!m_Dialogs) {
        Engine::Debug::LogError("ServerComErrorService: no message dialog to show the communication error");
        return;
    }
    m_Dialogs->ShowError(ErrorDialogContent{Text(ClientConstants::ERR_HEADER_COMMUNICATION),
                                            Text(ClientConstants::ERR_CONTENT_COMMUNICATION), Text(ClientConstants::BTN_RETRY)},
                         [this, life = std::weak_ptr<bool>(m_LifeToken)] {
                             if (life.expired()) return;
                             OnCommunicationRetry();
                         });
}

void ServerComErrorService::OnCommunicationRetry() {
    // Ignores a press that arrives after another dialog has replaced this one or after the state
    // was cleared.
    if (m_Dialog != Dialog::Communication) return;
    m_Dialog = Dialog::None;
    std::vector<Action> retries = std::move(m_PendingRetries);
    m_PendingRetries.clear();
    // The dialog is closed before the retries run. A retry that fails at once can then open a
    // fresh communication dialog, which a later close would have taken down.
    if (m_Dialogs) m_Dialogs->CloseError();
    // No null check is needed, since ShowCommunication stores only callable retries.
    for (auto& retry : retries) retry();
}

void ServerComErrorService::RenewToken(Action retry) {
    if (!m_TokenRenewal) {
        Engine::Debug::LogError("ServerComErrorService: no sign-in service to renew the identity token");
        ShowCommunication(std::move(retry));
        return;
    }
    // Queued before the renewal starts, so that an answer given during the RenovateToken call
    // already finds this request.
    m_WaitingForRenewal.push_back(std::move(retry));
    if (m_RenewalInFlight) return;  // one renewal serves every request refused meanwhile

    // Flag and number are set before RenovateToken, because requests sent from inside it read
    // RenewalInFlight to mark themselves as belonging to this renewal.
    m_RenewalInFlight = true;
    const uint64_t renewal = ++m_Renewal;
    m_TokenRenewal->RenovateToken(
        [this, life = std::weak_ptr<bool>(m_LifeToken), generation = m_Generation, renewal](bool renewed) {
            // The answer counts only if the service still exists, no reset has dropped the queues,
            // and this same renewal is still the one in flight.
            if (life.expired() || generation != m_Generation || renewal != m_Renewal || !m_RenewalInFlight) return;
            EndRenewal(renewed);
        });
}

void ServerComErrorService::HandleRenewalError(uint64_t _renewal, ServerError _error, Action _retryCallback) {
    // Only an expired token says something about the renewal itself. A communication error, for
    // example, goes to the usual dialog while the renewal stays in flight and its waiting requests
    // stay queued.
    if (_error.eCode != ServerECode::TokenExpired) {
        // Retried from its dialog, the renewal's request ends the renewal once it gets through.
        HandleError(std::move(_error), std::move(_retryCallback));
        return;
    }
    if (!m_RenewalInFlight || _renewal != m_Renewal) {
        Engine::Debug::LogWarning("ServerComErrorService: a request of an ended token renewal was refused; it is dropped");
        return;
    }
    // Waiting behind itself would wait for ever: the renewal has failed.
    Engine::Debug::LogWarning("ServerComErrorService: the server refused the renewed identity token too");
    EndRenewal(false);
}

void ServerComErrorService::EndRenewal(bool renewed) {
    m_RenewalInFlight = false;
    // Starting and ending both advance the number: the first renewal runs as 1, its end makes it
    // 2, and the next one runs as 3. A late answer carrying 1 therefore matches neither.
    ++m_Renewal;  // what the ended renewal still sends or answers is dropped
    std::vector<Action> waiting = std::move(m_WaitingForRenewal);
    m_WaitingForRenewal.clear();
    for (auto& retry : waiting) {
        if (renewed) {
            if (retry) retry();
        } else {
            // The first call opens the communication dialog and the rest join its queue, so a
            // single Retry sends them all again.
            ShowCommunication(std::move(retry));
        }
    }
}

void ServerComErrorService::RunAboutToReset() {
    if (!OnGameAboutToReset) return;
    // A copy: the hook may install another.
    Action hook = OnGameAboutToReset;
    hook();
}

// ---- Resynchronisation

void ServerComErrorService::TrySend_SyncGameState(Action send, Action onSyncExecuted) {
    // Exactly one of the two callbacks is used on the normal path: send when nothing is due,
    // onSyncExecuted after a reload. The reload path discards send, so onSyncExecuted has to send
    // the command itself if it is still wanted.
    if (!m_ServerSyncPending) {
        send();
        return;
    }
    if (!m_GameStateReload) {
        Engine::Debug::LogError("ServerComErrorService: a resynchronisation is due but no core API reloads the player "
                                "state; the request is sent without it");
        send();
        return;
    }
    ReloadGameState(std::move(onSyncExecuted));
}

void ServerComErrorService::ReloadGameState(Action onReloaded) {
    if (!m_GameStateReload) {
        Engine::Debug::LogError("ServerComErrorService: no core API reloads the player state");
        if (onReloaded) onReloaded();
        return;
    }
    // Joining the queue comes before the in-flight check, so callers during a reload share its
    // result and run in order of arrival.
    m_WaitingForGameState.push_back(std::move(onReloaded));
    if (m_GameStateReloadInFlight) return;  // runs after the reload already under way

    m_GameStateReloadInFlight = true;
    const uint64_t generation = m_Generation;
    const std::weak_ptr<bool> life = m_LifeToken;
    m_GameStateReload->LoadGameState(
        [this, life, generation] {
            if (life.expired() || generation != m_Generation) return;
            OnGameStateReloaded();
        },
        [this, life, generation] {
            if (life.expired() || generation != m_Generation) return;
            OnGameStateNotFound();
        });
}

void ServerComErrorService::OnGameStateReloaded() {
    // Cleared before the steps run, so a step that needs another reload starts a new one instead
    // of waiting on the finished one.
    m_GameStateReloadInFlight = false;
    std::vector<Action> waiting = std::move(m_WaitingForGameState);
    m_WaitingForGameState.clear();
    for (auto& step : waiting) {
        if (step) step();
    }
}

void ServerComErrorService::OnGameStateNotFound() {
    m_GameStateReloadInFlight = false;
    // The waiting steps are discarded unrun, because there is no player state for them to act on;
    // the dialog that follows leads to a reset.
    m_WaitingForGameState.clear();
    ShowResynchronisation();
}

// Unlike the game-state variant, the command itself waits in the queue and is sent unchanged after
// the reload, with no step in between to reconsider it.
void ServerComErrorService::TrySend_SyncRaidState(Action send) {
    if (!m_ServerSyncPending) {
        send();
        return;
    }
    if (!m_RaidStateReload) {
        Engine::Debug::LogError("ServerComErrorService: a resynchronisation is due but no raid service reloads the raid "
                                "state; the request is sent without it");
        send();
        return;
    }
    m_WaitingForRaidState.push_back(std::move(send));
    if (m_RaidStateReloadInFlight) return;

    m_RaidStateReloadInFlight = true;
    // This load has a single completion callback and no separate not-found path, so the queued
    // commands are sent whenever it reports back, provided no reset has changed the generation.
    m_RaidStateReload->LoadRaidState([this, life = std::weak_ptr<bool>(m_LifeToken), generation = m_Generation] {
        if (life.expired() || generation != m_Generation) return;
        m_RaidStateReloadInFlight = false;
        std::vector<Action> waiting = std::move(m_WaitingForRaidState);
        m_WaitingForRaidState.clear();
        for (auto& send : waiting) {
            if (send) send();
        }
    });
}

}  // namespace DV::ServerCom
