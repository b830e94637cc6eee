#include "src/events/wiring/EventsWiring.h"

#include "platform/content/Content.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"

namespace DV::EventsWiring {

namespace {

using ServerMediation::EventService;

// The store's "eventPremium" rewards reach the service of the scene that runs now, if any.
class PremiumActivator final : public ServerMediation::IEventPremiumActivator {
public:
    void ActivatePremium(std::string_view templateId) override {
        if (EventService::IsAlive()) EventService::Instance()->ActivatePremium(templateId);
    }
};

PremiumActivator g_Activator;

}  // namespace

void RegisterEventsContent() { Engine::ComponentRegistry::Register<EventService>("EventService"); }

void PlugEvents() { ServerMediation::GameStateService::Instance()->SetEventPremiumActivator(&g_Activator); }

void UnplugEvents() {
    if (ServerMediation::GameStateService::IsAlive()) ServerMediation::GameStateService::Instance()->SetEventPremiumActivator(nullptr);
}

}  // namespace DV::EventsWiring
