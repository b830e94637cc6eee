#pragma once
// How the facade and its modules run one action: the caller's callback is kept with the request, the
// command is kept in the action's slot, sent through the resynchronisation check, and its answer is
// handed over by one generic handler: a success restarts the inactivity clock and calls back with the
// answer; a failure goes to the error service with a retry that sends this request's own command again.
//
// Each request keeps its own command and callback: overlapping requests of one action each reach their
// own caller once, while the action's slot records the latest command. The caller of every action
// (not of a reading request: the reset's start-up chain reads again) waits in the error service's list
// until it is answered, so that a reset releases it with null.
//
// An action whose request went out and whose answer was lost (the connection closed after sending, the
// time-out ran out) is never sent again: the server may have applied it. The communication dialog's
// Retry reloads the player state instead and answers the caller with null. Reading requests, and
// requests that never left the client, are sent again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "src/core/model/GameState.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/server/IFTUEScriptedAnswers.h"
#include "src/core/server/ServerComErrorService.h"
#include "src/core/server/ServerComSeams.h"
#include "src/core/server/ServerCommand.h"

namespace DV::ServerCom {

// The callback of a caller: the answer, or null when the action did not happen.
template <class R>
using AnswerCallback = std::function<void(Model::Ref<R>)>;

// The real time since start-up that the inactivity clock runs on.
inline double RealtimeNow() { return Engine::Time::RealtimeSinceStartup(); }

// What the facade shares with its modules besides the error service: the neighbours plugged into it.
struct ServerComNeighbours {
    IPlayerStateSource* playerState = nullptr;
    IFTUEScriptedAnswers* tutorial = nullptr;

    Model::GameState* State() const { return playerState ? playerState->CurrentGameState() : nullptr; }
    bool InFTUE() const {
        const Model::GameState* state = State();
        return state && state->InFTUE;
    }
};

// What happens to an action's kept command when a resynchronisation reloaded the player state first.
struct AfterResync {
    enum class Kind { Send, Drop, SendIf };
    Kind kind = Kind::Send;
    std::function<bool(const Model::GameState&)> stillValid;  // SendIf: true sends, false drops

    // The kept command is sent once the reloaded state has been applied.
    static AfterResync Sent() { return {}; }
    // The command is dropped and the caller called back with null.
    static AfterResync Null() { return {Kind::Drop, {}}; }
    // Sent when the reloaded state passes the check, else null.
    static AfterResync SentIf(std::function<bool(const Model::GameState&)> check) { return {Kind::SendIf, std::move(check)}; }
    // Null when the reloaded state holds raids suffered meanwhile, else sent.
    static AfterResync NullIfRaidResults() {
        return SentIf([](const Model::GameState& state) { return !state.HasRaidResults(); });
    }
};

class ServerComRequests {
public:
    // Whether a request's caller has been called back (with an answer or null); a battle request's
    // about-to-reset hook and its answer handler share it, so that its caller hears once.
    struct Settlement {
        bool done = false;
    };

    // What a request expects besides a success.
    struct Options {
        // This outcome restarts the clock and calls back with null (no raid running, bank full, ...).
        std::optional<ServerECode> nullOutcome;
        // A battle request: installs the about-to-reset hook that calls its caller back with null.
        // (No member initialisers: clang takes none in a nested class used by a default argument;
        // `{}` gives false and 0.)
        bool battle;
        // The token renewal this request was sent for (0: none); its failures are the renewal's.
        uint64_t renewal;
        // Told, just before the null callback, that it comes from `nullOutcome` (and not from a reset
        // or a reload), for callers that must tell them apart.
        std::function<void()> onNullOutcome;
    };

    ServerComRequests(ServerComErrorService& errors, const ServerComNeighbours& neighbours)
        : m_Errors(errors), m_Neighbours(neighbours) {}
    ServerComRequests(const ServerComRequests&) = delete;
    ServerComRequests& operator=(const ServerComRequests&) = delete;

    ServerComErrorService& Errors() const { return m_Errors; }
    const ServerComNeighbours& Neighbours() const { return m_Neighbours; }

    // An ordinary action: hook (battles), handler, slot, then the resynchronisation check.
    template <class Cmd>
    void SendOrdinary(std::shared_ptr<Cmd>& slot, std::shared_ptr<Cmd> command, AnswerCallback<typename Cmd::AnswerType> callback,
                      AfterResync afterResync, Options options = {}) {
        std::shared_ptr<Settlement> settlement = std::make_shared<Settlement>();
        if (options.battle) InstallAboutToReset(settlement, callback);
        if (!command->IsReading()) Wait(settlement, callback);
        Arm(command, callback, settlement, options);
        slot = command;

        auto onSyncExecuted = [this, life = std::weak_ptr<bool>(m_LifeToken), command, callback, settlement,
                               afterResync = std::move(afterResync)] {
            if (life.expired()) return;
            if (StillWanted(afterResync)) {
                command->Execute();
                return;
            }
            if (settlement->done) return;
            settlement->done = true;
            if (callback) callback(nullptr);
        };
        m_Errors.TryExecute_SyncGameState(command, std::move(onSyncExecuted));
    }

    // An action sent at once, without the resynchronisation check.
    template <class Cmd>
    void SendAtOnce(std::shared_ptr<Cmd>& slot, std::shared_ptr<Cmd> command, AnswerCallback<typename Cmd::AnswerType> callback,
                    Options options = {}) {
        std::shared_ptr<Settlement> settlement = std::make_shared<Settlement>();
        if (!command->IsReading()) Wait(settlement, callback);
        Arm(command, std::move(callback), std::move(settlement), options);
        slot = command;
        command->Execute();
    }

    // Installs the generic answer handler on the command.
    template <class Cmd>
    void Arm(const std::shared_ptr<Cmd>& command, AnswerCallback<typename Cmd::AnswerType> callback,
             std::shared_ptr<Settlement> settlement, const Options& options) {
        using R = typename Cmd::AnswerType;
        std::weak_ptr<Cmd> weak = command;
        command->OnCommandResponse = [this, life = std::weak_ptr<bool>(m_LifeToken), weak, callback = std::move(callback),
                                      settlement = std::move(settlement), nullOutcome = options.nullOutcome,
                                      renewal = options.renewal, onNull = options.onNullOutcome](std::shared_ptr<R> answer,
                                                                                                 ServerError error) {
            if (life.expired()) return;
            OnCommandResponse<R>(std::move(answer), std::move(error), callback, weak.lock(), settlement, nullOutcome,
                                 renewal, onNull);
        };
    }

    // The generic answer handler: success restarts the clock and calls back; a failure goes to the error
    // service with a retry of `command`, and the caller hears nothing until a retry succeeds.
    template <class R>
    void OnCommandResponse(std::shared_ptr<R> _response, ServerError _err, const AnswerCallback<R>& _callback,
                           std::shared_ptr<ICommand> _command, const std::shared_ptr<Settlement>& settlementRef,
                           std::optional<ServerECode> nullOutcome = std::nullopt, uint64_t renewal = 0,
                           const std::function<void()>& onNullOutcome = {}) {
        Settlement& settlement = *settlementRef;
        if (settlement.done) {
            Engine::Debug::LogWarning("A request answered after its caller was told the game is about to reset; "
                                      "the answer is dropped");
            return;
        }
        if (_err.IsSuccessful()) {
            if (!_response) {
                m_Errors.HandleMissingAnswer(std::move(_err));
                return;
            }
            m_Errors.RestartInactivityTime(RealtimeNow());
            settlement.done = true;
            if (_callback) _callback(std::move(_response));
            return;
        }
        if (nullOutcome && _err.eCode == *nullOutcome) {
            m_Errors.RestartInactivityTime(RealtimeNow());
            settlement.done = true;
            if (onNullOutcome) onNullOutcome();
            if (_callback) _callback(nullptr);
            return;
        }
        if (renewal != 0) {
            m_Errors.HandleRenewalError(renewal, std::move(_err), Retry(std::move(_command)));
            return;
        }
        if (_err.eCode == ServerECode::CommunicationError && _err.answerLost && _command && !_command->IsReading()) {
            Engine::Debug::LogWarning("The answer of an action that was sent is lost: it is not sent again; Retry reloads "
                                      "the player state");
            m_Errors.HandleError(std::move(_err), ReloadInstead(settlementRef, _callback));
            return;
        }
        m_Errors.HandleError(std::move(_err), Retry(std::move(_command)));
    }

    // The retry of an action whose answer was lost: the player state is reloaded as after a
    // resynchronisation, then the caller hears null.
    template <class R>
    ServerComErrorService::Action ReloadInstead(std::shared_ptr<Settlement> settlement, AnswerCallback<R> callback) {
        return [this, life = std::weak_ptr<bool>(m_LifeToken), settlement = std::move(settlement), callback = std::move(callback)] {
            if (life.expired()) return;
            m_Errors.ReloadGameState([settlement, callback] {
                if (settlement->done) return;
                settlement->done = true;
                if (callback) callback(nullptr);
            });
        };
    }

    // A retry that sends the command again (nothing when it is gone).
    static ServerComErrorService::Action Retry(std::shared_ptr<ICommand> command) {
        return [command = std::move(command)] {
            if (command) command->Execute();
        };
    }

private:
    template <class R>
    void InstallAboutToReset(const std::shared_ptr<Settlement>& settlement, const AnswerCallback<R>& callback) {
        m_Errors.OnGameAboutToReset = [settlement, callback] {
            if (settlement->done) return;
            settlement->done = true;
            if (callback) callback(nullptr);
        };
    }

    // The caller waits in the error service's list until it is answered.
    template <class R>
    void Wait(const std::shared_ptr<Settlement>& settlement, const AnswerCallback<R>& callback) {
        m_Errors.AddWaitingCaller([settlement] { return settlement->done; }, [settlement, callback] {
            if (settlement->done) return;
            settlement->done = true;
            if (callback) callback(nullptr);
        });
    }

    bool StillWanted(const AfterResync& afterResync) const {
        switch (afterResync.kind) {
            case AfterResync::Kind::Send:
                return true;
            case AfterResync::Kind::Drop:
                return false;
            case AfterResync::Kind::SendIf: {
                const Model::GameState* state = m_Neighbours.State();
                if (!state) {
                    Engine::Debug::LogError("No player state to check a request against after the resynchronisation; it is sent");
                    return true;
                }
                return !afterResync.stillValid || afterResync.stillValid(*state);
            }
        }
        return true;
    }

    ServerComErrorService& m_Errors;
    const ServerComNeighbours& m_Neighbours;
    std::shared_ptr<bool> m_LifeToken = std::make_shared<bool>(true);
};

}  // namespace DV::ServerCom
