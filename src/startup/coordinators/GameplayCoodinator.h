#pragma once
// Starts the services of the gameplay scene, one after another in scene order (each after the
// previous one reported ready), then raises OnGameplayStart. After a soft reset in this scene
// ReInitialize runs the shorter chain: sign in again by the stored mode (none and guest as guest; a
// failure offers the communication dialog's retry, without limit), configuration, facade, player
// state, raid state, analytics, context and notifications, then OnGameplayStart again. Each
// ReInitialize starts a new generation; callbacks of an older one are dropped.
//
// A scene component of the gameplay scene. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/core/Event.h"
#include "src/core/foundation/IMediationService.h"

namespace DV::Startup {

class GameplayCoodinator : public Engine::Component {
public:
    // Raised once the gameplay scene's services are up, and again after each soft reset's chain.
    Engine::Event<> OnGameplayStart;
    // The same moment for listeners outside the gameplay scene, or that subscribe before it loads
    // (raised right after the scene coordinator's OnGameplayStart).
    static Engine::Event<>& OnAnyGameplayStart();
    void ReInitialize();

    const std::vector<IMediationService*>& MediationServices() const { return m_MediationServices; }
    uint64_t Generation() const { return m_Generation; }

protected:
    void Start() override;

private:
    void InitializeFrom(size_t index, uint64_t generation);
    void SignInByMode();
    void OnSignInCompleted(bool success);
    void OnConfigsLoaded();
    void OnRaidStateLoaded();
    void OnAnalyticsReady();
    void RaiseGameplayStart();
    std::function<void()> Step(std::function<void()> step);

    std::vector<IMediationService*> m_MediationServices;
    uint64_t m_Generation = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

DV_RECORD(GameplayCoodinator)

}  // namespace DV::Startup
