#pragma once
// Tells the engagement back-end who the player is, switches push messages on in the player's profile
// and creates the game's one notification channel, at every start. The channel is recorded, not shown.

#include <string>

#include "platform/sdk/analytics/Backends.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::ServerMediation {

class NotificationsMediationService : public SingletonAsComponent<NotificationsMediationService>, public IMediationService {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    static constexpr const char* CHANNEL_ID = "testchannel001";

    // The engagement back-end (default: the platform's sink); must outlive its use.
    static void SetEngagement(Engine::Analytics::IEngagement* engagement);

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    // Each takes one JSON object's text.
    void SetInitializationProperties(const std::string& propertiesJson);
    void InitializeNotifications();
    void SetProperties(const std::string& propertiesJson);

private:
    bool m_IsReady = false;
};

}  // namespace DV::ServerMediation
