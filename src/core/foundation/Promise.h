#pragma once
// Named one-shot timers shared by the whole program (energy points, bundle and event ends, the dice
// ad): each registered promise sleeps on a worker thread until its UTC due time, then its callback
// runs on the main thread through the dispatcher, never before the due time.
//
//   auto promise = std::make_shared<Promise>(PromiseType::energy, capoId, nextChargeAt, onCharged);
//   Promise::RunPromise(capoId, promise);
//
// Registration, callbacks, cancellation, status queries and key removal are main-thread only. The
// worker sleeps on a condition variable (no polling) and shares only a small state with the promise:
// the due time, an atomic cancellation flag and its cancellation source; it never touches the promise
// itself. Every worker is stopped and joined by Shutdown (run at application quit).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/threads/Worker.h"
#include "src/core/model/DateText.h"
#include "src/core/model/Enums.h"

class Promise {
public:
    using Callback = std::function<void(const std::string& key)>;
    using PromiseType = DV::Model::PromiseType;

    // When `key` is already registered the promise stays empty (no key, no time, no callback).
    // Otherwise it takes the values and reads the due time: a text with a zone or an offset is
    // converted to UTC, a text without one is taken to be UTC already.
    Promise(PromiseType type, std::string key, std::string timePromise, Callback callback);
    ~Promise();
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    // Registers `instance` under `key` and starts its wait; a key already registered is only logged.
    static void RunPromise(const std::string& key, const std::shared_ptr<Promise>& instance);
    // Requests cancellation: the wait ends at once and the key is no longer registered; nothing fires.
    void CancelPromise();
    // -1 when the key is not registered; otherwise the seconds from now (UTC) to the due time,
    // negative once it has passed.
    static double GetStatus(const std::string& promiseKey);
    // Removes the key and runs the registered promise's callback with it, if it has one.
    static void ExecutePromise(const std::string& promiseKey);
    // The promise registered under the key, or null.
    static std::shared_ptr<Promise> Find(const std::string& promiseKey);
    // The number of registered promises.
    static size_t PromisesAlive();
    // The keys of the registered promises of one type, in key order.
    static std::vector<std::string> RegisteredKeys(PromiseType type);

    // Cancels every registered promise, joins every worker and empties the registry.
    static void Shutdown();
    // How many times a worker came back from its wait (each wake-up is a due time or a cancellation).
    static size_t WaitWakeUps();

    // The promise's values (empty for a promise made with a key already registered).
    std::string timePromise;
    std::string key;
    Callback callback;
    PromiseType promiseType = PromiseType::none;
    // The due time read from the text; absent for an empty promise or an unreadable text.
    std::optional<DV::Model::DateTime> dateTimePromise;

    // Whether cancellation was requested.
    bool cancelPromise() const { return m_State->cancelPromise.load(); }

private:
    // What the worker may touch.
    struct WaitState {
        std::atomic<bool> cancelPromise{false};
        std::stop_source cancellation;
        DV::Model::DateTime due{};
        std::string key;
    };

    void StartWait(const std::string& key);
    static void Wait(const std::shared_ptr<WaitState>& state, std::stop_token threadStop);
    static void FinishWait(const std::shared_ptr<WaitState>& state);

    static std::map<std::string, std::shared_ptr<Promise>>& promises();
    static std::atomic<size_t> s_WakeUps;

    std::shared_ptr<WaitState> m_State = std::make_shared<WaitState>();
    Engine::WorkerThread m_Worker;
};
