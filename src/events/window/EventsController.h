#pragma once
// The events window's controller: chooses the current event (the first active one, else the first
// scheduled one), shows the menu bar's events button while there is one, locks the tabs while the
// event is only scheduled, fills the tabs on opening, and keeps them in step with the events service
// (a refresh while the event keeps its status, a reset and refill when it changes) and the language.
//
// A scene singleton of the gameplay scene with the board's lifecycle hooks CustomStart and Clean.

#include <string>

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/Notifier.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/events/window/EventsInfoModule.h"
#include "src/events/window/EventsRewardsModule.h"
#include "src/events/window/EventsUI.h"
#include "src/ui/menu/TabsController.h"

namespace DV::ViewController {

class EventsController : public SingletonAsComponent<EventsController> {
public:
    // --- Authored ---
    Engine::Ref<EventsUI> eventsUI;
    Engine::Ref<EventsInfoModule> mainModule;
    Engine::Ref<EventsRewardsModule> rewardsModule;
    Engine::Ref<TabsController> tabsController;

    Model::EventStatus CacheEventStatus;
    Model::EventState CacheEventState;
    bool hasCurrentEvent = false;
    std::shared_ptr<Notifier> notifier;  // made by CustomStart

    void CustomStart();
    void Clean();
    void Open();
    void AutoOpenRewardsTab();
    void ToggleBtnsInteractionEvents(bool allow);
    void CloseEvents();
    void ConfigCurrentEvent();
    void RefreshModules();
    void OnResetModules();
    void FetchData();
    void HandleUpdateTraslation();
    // The end of an event: reported with the cached state and its theme's scoring (the id is not used).
    void Handle_OnEventsExpired(const std::string& expiredEventId);
    bool IsListening() const { return m_Changed != 0; }

private:
    static Engine::Routine SetUpModules(Engine::Ref<EventsController> self);
    Engine::EventToken m_Changed = 0;
    Engine::EventToken m_Expired = 0;
};
DV_RECORD(EventsController, eventsUI, mainModule, rewardsModule, tabsController)

}  // namespace DV::ViewController
