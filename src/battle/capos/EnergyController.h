#pragma once
// The capos' local energy refill: one timer per owned capo that has a next-energy time, keyed by
// the capo id in the process-wide promise registry. A due timer adds one point (up to the cap of
// the capo's level) and sets the next time; a second later the missing timers start, so a capo
// below its cap gets its next one. Every energy change and every state load starts the timers
// that are missing; a running timer is never replaced. All are cancelled at quit.
//
// A scene singleton; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/core/foundation/Promise.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::ServerMediation {
class GameStateContainer;
}

namespace DV::Capos {

class EnergyController : public SingletonAsComponent<EnergyController> {
public:
    std::vector<std::shared_ptr<Promise>> promises;
    double RecoveryTimeInSeconds = 0.0;

    // Follows the current player state's energy changes and loads, reads the recovery time and
    // starts the missing timers; again after a state reload with a new container.
    void StartTimers();
    void UpdatePromises();
    // The first running timer of the capo; null when none.
    std::shared_ptr<Promise> GetPromise(const std::string& capoId) const;
    void OnExpire(const std::string& capoId);
    // Cancels every timer (none fires afterwards) and empties the list.
    void CancelAll();

protected:
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static Engine::Routine AfterRefill(EnergyController* self);
    void Unfollow();

    ServerMediation::GameStateContainer* m_Followed = nullptr;
    Engine::EventToken m_EnergyToken = 0, m_LoadToken = 0;
};
DV_RECORD(EnergyController)

}  // namespace DV::Capos
