#include "src/core/foundation/Promise.h"

#include <fmt/format.h>

#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/threads/Dispatcher.h"
#include "src/core/model/DateText.h"

namespace {
// The message of the cancellation raised when a wait is cancelled.
constexpr std::string_view CancelledMessage = "The operation was canceled.";

// The kind of the time read: a text with a zone or an offset is converted to UTC; one without is
// taken as UTC as it stands.
std::string_view TimeKind(DV::Model::DateZone zone) { return zone == DV::Model::DateZone::None ? "Unspecified" : "Utc"; }

void HookShutdown() {
    // Re-added whenever the first promise of a batch starts, so a reset of the application's events
    // cannot leave workers unjoined at quit.
    static Engine::EventToken token = 0;
    if (token != 0) Engine::Application::Quitting().Remove(token);
    token = Engine::Application::Quitting().Add([] { Promise::Shutdown(); });
}
}  // namespace

std::atomic<size_t> Promise::s_WakeUps{0};

std::map<std::string, std::shared_ptr<Promise>>& Promise::promises() {
    // Lives as long as the program (never destroyed, so no worker is joined during static teardown).
    static auto* registry = new std::map<std::string, std::shared_ptr<Promise>>();
    return *registry;
}

Promise::Promise(PromiseType type, std::string key_, std::string timePromise_, Callback callback_) {
    if (promises().count(key_) != 0) return;
    timePromise = std::move(timePromise_);
    key = std::move(key_);
    callback = std::move(callback_);
    promiseType = type;
    const std::optional<DV::Model::ParsedDate> parsed = DV::Model::ParseDateText(timePromise);
    if (!parsed) {
        Engine::Debug::LogError("[PROMISE] -> unreadable time " + timePromise + " for " + key);
        return;
    }
    dateTimePromise = DV::Model::ToUtc(*parsed, DV::Model::ZonelessDate::Utc, Engine::Clock::LocalZone());
    Engine::Debug::Log(fmt::format("[PROMISE] -> new Promise {0} -> {1} ({2})", timePromise,
                                   DV::Model::FormatRoundTrip(*dateTimePromise), TimeKind(parsed->zone)));
}

Promise::~Promise() {
    // A promise still waiting ends its worker before it goes.
    m_State->cancellation.request_stop();
    m_Worker.RequestStop();
    m_Worker.Join();
}

void Promise::RunPromise(const std::string& key, const std::shared_ptr<Promise>& instance) {
    Engine::Debug::Log("[PROMISE]: RunPromise -> " + key);
    auto& registry = promises();
    if (registry.count(key) != 0) {
        Engine::Debug::Log(key + " is already registered " + std::string("Promise"));
        return;
    }
    if (!instance || !instance->dateTimePromise) {
        Engine::Debug::LogError("[PROMISE]: RunPromise -> " + key + " has no due time");
        return;
    }
    if (registry.empty()) HookShutdown();
    registry.emplace(key, instance);
    Engine::Debug::Log(fmt::format("[PROMISE]: Found -> {0}", "True"));
    instance->StartWait(key);
}

void Promise::StartWait(const std::string& waitKey) {
    Engine::Debug::Log("[PROMISE] -> WaitPromise " + waitKey + "!");
    m_State->due = *dateTimePromise;
    m_State->key = waitKey;
    std::shared_ptr<WaitState> state = m_State;
    m_Worker.Start([state](std::stop_token threadStop) { Wait(state, threadStop); });
}

void Promise::Wait(const std::shared_ptr<WaitState>& state, std::stop_token threadStop) {
    // Stopping the thread (shutdown) cancels the promise's own source too.
    std::stop_callback link(threadStop, [&state] { state->cancellation.request_stop(); });
    const std::stop_token cancelled = state->cancellation.get_token();
    while (DV::Model::DateNow() < state->due) {
        if (state->cancelPromise.load()) {
            Engine::Debug::Log(fmt::format("[PROMISE] -> cancelPromise {0}!", "True"));
            state->cancellation.request_stop();
        }
        if (cancelled.stop_requested()) {
            Engine::Debug::Log("[PROMISE] -> Try!");
            Engine::Debug::Log("[PROMISE] -> Catch: " + std::string(CancelledMessage));
            Engine::Debug::Log("[PROMISE] -> Finally!");
            break;
        }
        // A due time past the engine's range (a "never" text) sleeps until the engine's last instant.
        Engine::Threads::SleepUntil(DV::Model::DateToUtc(state->due), cancelled);
        s_WakeUps.fetch_add(1);
    }
    Engine::Dispatcher::Post([state] { FinishWait(state); });
}

void Promise::FinishWait(const std::shared_ptr<WaitState>& state) {
    // Main thread, once the worker has finished. Only the promise that waited may act on its key.
    auto& registry = promises();
    auto found = registry.find(state->key);
    if (found == registry.end() || found->second->m_State != state) return;
    if (state->cancelPromise.load()) {
        registry.erase(found);
        return;
    }
    ExecutePromise(state->key);
}

void Promise::CancelPromise() {
    m_State->cancelPromise.store(true);
    if (!m_Worker.Joinable()) return;
    // The worker wakes at once; once it has ended, the key is free for a new promise.
    m_State->cancellation.request_stop();
    m_Worker.Join();
    auto& registry = promises();
    auto found = registry.find(m_State->key);
    if (found != registry.end() && found->second.get() == this) registry.erase(found);
}

double Promise::GetStatus(const std::string& promiseKey) {
    auto& registry = promises();
    auto found = registry.find(promiseKey);
    if (found == registry.end() || !found->second->dateTimePromise) return -1.0;
    return DV::Model::SecondsBetween(DV::Model::DateNow(), *found->second->dateTimePromise);
}

void Promise::ExecutePromise(const std::string& promiseKey) {
    auto& registry = promises();
    auto found = registry.find(promiseKey);
    if (found == registry.end()) return;
    // The key is free before the callback runs, so the callback may register it again.
    std::shared_ptr<Promise> promise = std::move(found->second);
    registry.erase(found);
    if (promise->callback) promise->callback(promiseKey);
}

std::shared_ptr<Promise> Promise::Find(const std::string& promiseKey) {
    auto& registry = promises();
    auto found = registry.find(promiseKey);
    return found == registry.end() ? nullptr : found->second;
}

size_t Promise::PromisesAlive() { return promises().size(); }

std::vector<std::string> Promise::RegisteredKeys(PromiseType type) {
    std::vector<std::string> keys;
    for (const auto& [key, promise] : promises())
        if (promise && promise->promiseType == type) keys.push_back(key);
    return keys;
}

void Promise::Shutdown() {
    auto& registry = promises();
    std::vector<std::shared_ptr<Promise>> running;
    running.reserve(registry.size());
    for (auto& [key, promise] : registry) running.push_back(promise);
    registry.clear();
    for (auto& promise : running) {
        promise->m_State->cancellation.request_stop();
        promise->m_Worker.RequestStop();
    }
    for (auto& promise : running) promise->m_Worker.Join();
}

size_t Promise::WaitWakeUps() { return s_WakeUps.load(); }
