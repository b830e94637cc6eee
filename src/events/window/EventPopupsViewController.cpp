/*
 * Decides when the event pop-ups appear and fills them before opening. An expiry reported by
 * EventService leads to the results pop-up, with the late rewards looked up in the service's
 * lists; a request from the events window leads to the premium pop-up, with the item sold for the
 * event's template.
 */
#include "src/events/window/EventPopupsViewController.h"

#include "platform/core/Debug.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"

namespace DV::ViewController {

using ServerMediation::EventService;

void EventPopupsViewController::Start() {
    if (m_Subscribed) return;
    m_Subscribed = true;
    EventService::Instance()->OnEventsExpired.Add(this, [this](const std::string& id) { Handle_OnEventsExpired(id); });
}

void EventPopupsViewController::OpenPurchasePremium(const std::string& eventId, std::function<void()> premiumCallback) {
    Engine::Debug::Log("[Events]: OpenPurchasePremium " + eventId);
    EventService* service = EventService::Instance();
    const Model::EventStatus* event = service->GetEvent(eventId);
    const auto item = event ? EventService::GetPremiumItem(Model::TextOrEmpty(event->template_)) : nullptr;
    // The callback runs on failure too, so the caller is not left waiting for a pop-up that never
    // opens.
    if (!item || !eventPurchasePremiumPopup) {
        Engine::Debug::LogError("[Events]: no premium pass is sold for the event " + eventId);
        if (premiumCallback) premiumCallback();
        return;
    }
    // The promise is null unless a wake-up is registered under this event's id; the service arms
    // only the nearest boundary.
    eventPurchasePremiumPopup->FillData(*item, EventService::GetPromiseForEventId(eventId), std::move(premiumCallback));
    eventPurchasePremiumPopup->Open();
}

void EventPopupsViewController::Handle_OnEventsExpired(const std::string& expiredEventId) {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    if (!state || state->InFTUE) return;
    const auto game = ServerMediation::ConfigMediationService::Instance()->GetGameConfig();
    // The unlocking level itself is excluded: with RaidUnlockedAtLevel 3, level 3 shows nothing
    // and level 4 does.
    if (!game || state->VisualBoardLevel() <= game->RaidUnlockedAtLevel) return;
    if (!eventResultsPopup) return;
    const Model::LateRewardsData* late = nullptr;
    const auto& list = EventService::Instance()->EventsWithLateRewards;
    if (list)
        for (const auto& entry : *list)
            if (entry && Model::TextEquals(entry->id, expiredEventId)) {
                // When no entry matches, late stays null and the pop-up still opens.
                late = entry.get();
                break;
            }
    const Model::PlayerProfile profile = state->PlayerProfile ? *state->PlayerProfile : Model::PlayerProfile{};
    eventResultsPopup->FillData(late, profile);
    eventResultsPopup->Open();
}

}  // namespace DV::ViewController
