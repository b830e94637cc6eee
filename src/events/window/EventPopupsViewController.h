#pragma once
// Opens the event pop-ups: the premium pass pop-up for the events window, and the event-ended pop-up
// when the events service reports an expiry (not in the tutorial, and only past the board level that
// unlocks raids). It listens to the service from its creation for the rest of the game.

#include <functional>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/events/window/EventPurchasePremiumPopUp.h"
#include "src/events/window/EventResultsPopUp.h"

namespace DV::ViewController {

class EventPopupsViewController : public SingletonAsComponent<EventPopupsViewController> {
public:
    // --- Authored ---
    Engine::Ref<EventResultsPopUp> eventResultsPopup;
    Engine::Ref<EventPurchasePremiumPopUp> eventPurchasePremiumPopup;

    void OpenPurchasePremium(const std::string& eventId, std::function<void()> premiumCallback);
    void Handle_OnEventsExpired(const std::string& expiredEventId);

protected:
    void Start() override;

private:
    bool m_Subscribed = false;
};
DV_RECORD(EventPopupsViewController, eventResultsPopup, eventPurchasePremiumPopup)

}  // namespace DV::ViewController
