/*
 * Runs the engagement back-end's part of the start in one synchronous pass: log the user in,
 * update the profile, create the channel, then tell the caller. Each step goes through
 * Engagement(), which picks the replacement back-end if one is set and the platform's otherwise.
 */
#include "src/analytics/NotificationsMediationService.h"

#include <boost/json.hpp>

#include "platform/core/Debug.h"
#include "platform/sdk/analytics/ReportLog.h"
#include "src/startup/signin/AuthMediationService.h"

namespace DV::ServerMediation {

namespace {

Engine::Analytics::IEngagement* g_Engagement = nullptr;

// The choice is made on each call, so a back-end set later takes effect from the next call on.
Engine::Analytics::IEngagement& Engagement() { return g_Engagement ? *g_Engagement : Engine::Analytics::Engagement(); }

}  // namespace

// Passing null returns to the platform's back-end.
void NotificationsMediationService::SetEngagement(Engine::Analytics::IEngagement* engagement) { g_Engagement = engagement; }

void NotificationsMediationService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: NotificationsMediationService");
    // Without a living sign-in service the login still happens, with an empty identity.
    const std::string user = Auth::AuthMediationService::IsAlive() ? Auth::AuthMediationService::Instance()->UserID() : "";
    // The serializer escapes the id, so a quote inside it cannot break the JSON. Login goes first,
    // so that the user is named before the profile changes.
    SetInitializationProperties(boost::json::serialize(boost::json::object{{"Identity", user}}));
    InitializeNotifications();
    if (serviceReadyCallback) serviceReadyCallback();
}

void NotificationsMediationService::SetInitializationProperties(const std::string& propertiesJson) {
    Engagement().UserLogin(propertiesJson);
    Engine::Debug::Log("NotificationsMediationService: user logged in to the engagement back-end");
}

void NotificationsMediationService::InitializeNotifications() {
    SetProperties(boost::json::serialize(boost::json::object{{"MSG-push", true}}));
    Engagement().CreateNotificationChannel({CHANNEL_ID, "TestChannelName", "TestChannelDescription", 5, true});
    Engine::Debug::Log(std::string("NotificationsMediationService: notification channel ") + CHANNEL_ID + " created");
}

void NotificationsMediationService::SetProperties(const std::string& propertiesJson) {
    Engagement().ProfileUpdate(propertiesJson);
    // The whole text is logged, so pass nothing here that must stay out of the log.
    Engine::Debug::Log("NotificationsMediationService: profile " + propertiesJson);
}

}  // namespace DV::ServerMediation
