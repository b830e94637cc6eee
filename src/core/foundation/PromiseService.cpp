/*
 * Keeps keyed deadlines in a map and runs one polling routine for each newly built one. Building
 * parses the due time, registers the promise and then starts the routine, which runs the callback
 * once the clock has reached the due time. Cancelling and firing take the entry out through the
 * same method, and the shared deleted flag is how the routine learns that it should end.
 */
#include "src/core/foundation/PromiseService.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/model/DateText.h"

std::shared_ptr<NewPromise> PromiseService::BuildPromise(DV::Model::PromiseType type, const std::string& key,
                                                         const std::string& timePromise,
                                                         NewPromise::Callback callback) {
    if (auto found = promises.find(key); found != promises.end()) return found->second;

    std::optional<DV::Model::DateTime> due = DV::Model::ReadDateText(timePromise, DV::Model::ZonelessDate::Utc);
    if (!due) {
        Engine::Debug::LogError("PromiseService: unreadable time " + timePromise + " for " + key);
        return nullptr;
    }
    auto promise = std::make_shared<NewPromise>();
    promise->timePromise = timePromise;
    promise->key = key;
    promise->callback = std::move(callback);
    promise->promiseType = type;
    promise->dateTimePromise = *due;
    promises.emplace(key, promise);
    promise->coroutineHandle = StartRoutine(CheckPromise(promise));
    return promise;
}

void PromiseService::CancelPromise(const std::shared_ptr<NewPromise>& promise) {
    if (!promise || promise->deleted) return;
    auto found = promises.find(promise->key);
    if (found == promises.end()) return;
    // The flag is what stops the routine: CheckPromise holds its own reference, so erasing the map
    // entry alone would leave it polling and later running the callback.
    promise->deleted = true;
    promises.erase(found);
}

double PromiseService::GetStatus(const std::string& promiseKey) const {
    auto found = promises.find(promiseKey);
    // A registered promise can read negative too, between its due time and the next check.
    if (found == promises.end()) return -1.0;
    return DV::Model::SecondsBetween(DV::Model::DateNow(), found->second->dateTimePromise);
}

Engine::Routine PromiseService::CheckPromise(std::shared_ptr<NewPromise> promise) {
    ++coroutineCounter;
    co_await Engine::Wait::Realtime(1.0);
    while (!promise->deleted && DV::Model::DateNow() < promise->dateTimePromise) {
        co_await Engine::Wait::Realtime(1.0);
    }
    if (!promise->deleted) {
        // The key is free before the callback runs, so the callback may build it again.
        NewPromise::Callback callback = promise->callback;
        CancelPromise(promise);
        if (callback) callback(promise->key);
    }
    --coroutineCounter;
}
