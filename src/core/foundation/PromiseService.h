#pragma once
// A scene singleton with its own registry of timed promises (the daily offers'), each tested once a
// second by a routine on the main thread, in real (unscaled) seconds: a promise fires at the first
// whole-second check at or after its due time, so at most one second late, and a due time already
// past fires one second after building.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Clock.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/DateText.h"
#include "src/core/model/Enums.h"

// A promise of the promise service.
struct NewPromise {
    using Callback = std::function<void(const std::string& key)>;

    std::string timePromise;
    std::string key;
    Callback callback;
    DV::Model::PromiseType promiseType = DV::Model::PromiseType::none;
    DV::Model::DateTime dateTimePromise{};
    Engine::RunningRoutine coroutineHandle;
    bool deleted = false;
};

class PromiseService : public SingletonAsComponent<PromiseService> {
public:
    // The registered promise when `key` is registered (its callback is kept, `callback` is not used).
    // Otherwise a new promise with the four values, registered, with its check routine started.
    // Null (logged) when the time text cannot be read.
    std::shared_ptr<NewPromise> BuildPromise(DV::Model::PromiseType type, const std::string& key,
                                             const std::string& timePromise, NewPromise::Callback callback);
    // Marks a registered, not yet deleted promise deleted and removes its key; otherwise nothing.
    void CancelPromise(const std::shared_ptr<NewPromise>& promise);
    // -1 for a key that is not registered, else the seconds from now (UTC) to the due time.
    double GetStatus(const std::string& promiseKey) const;

    // Check routines running.
    int32_t coroutineCounter = 0;
    std::map<std::string, std::shared_ptr<NewPromise>> promises;

private:
    Engine::Routine CheckPromise(std::shared_ptr<NewPromise> promise);
};
