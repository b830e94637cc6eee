/*
 * Chooses one current event, caches it, and drives the info and rewards modules from that cache.
 * ConfigCurrentEvent makes the choice, FetchData starts SetUpModules to fill the modules, and the
 * service's change signal reaches RefreshModules, which compares the live status with the cached
 * one. CustomStart subscribes to the service and the language notifier, and Clean undoes both.
 * hasCurrentEvent guards the filling and refreshing, so it must be set along with the cache.
 */
#include "src/events/window/EventsController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventSeams.h"
#include "src/events/service/EventRules.h"
#include "src/events/service/EventService.h"
#include "src/events/window/PopupEventInfo.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/menu/MenuController.h"

namespace DV::ViewController {

using Model::EventsStatus;
using ServerMediation::EventService;

void EventsController::ConfigCurrentEvent() {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    EventService* service = EventService::Instance();
    // Leaving here changes nothing: the cached event, the tab locks and the menu button stay as
    // they were.
    if (!state || state->InFTUE || !service->EventsList) return;
    const Model::EventStatus* current = Events::FirstWithStatus(service->EventsList, EventsStatus::active);
    // Status outranks list order: a scheduled event followed by an active one yields the active
    // one.
    if (!current) current = Events::FirstWithStatus(service->EventsList, EventsStatus::scheduled);
    hasCurrentEvent = current != nullptr;
    // Without an event both caches become empty records, so nothing of the previous event lingers.
    CacheEventStatus = current ? *current : Model::EventStatus{};
    const Model::EventState* held = current ? service->GetEventState(Model::TextOrEmpty(current->id)) : nullptr;
    CacheEventState = held ? *held : Model::EventState{};
    if (tabsController) {
        tabsController->Initialize();
        for (const auto& tab : tabsController->tabs)
            if (tab && tab->btnTab)
                tab->btnTab->onClick.Add(this, [] {
                    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
                });
        // Having no event locks the tabs too.
        tabsController->TabsLockWithVisuals(!current || Events::StatusOf(*current) != EventsStatus::active);
    }
    if (MenuController::IsAlive()) MenuController::Instance()->ToogleShowEvents(hasCurrentEvent);
}

void EventsController::CustomStart() {
    ConfigCurrentEvent();
    EventService* service = EventService::Instance();
    // A zero token means not subscribed, so calling CustomStart again adds no second handler. The
    // notifier reaches the same end by dropping its subscriptions and subscribing afresh.
    if (!m_Changed) m_Changed = service->OnEventsChanged.Add(this, [this] { RefreshModules(); });
    if (!m_Expired) m_Expired = service->OnEventsExpired.Add(this, [this](const std::string& id) { Handle_OnEventsExpired(id); });
    if (!notifier) notifier = std::make_shared<Notifier>();
    notifier->UnsubcribeAll();
    notifier->Subscribe(std::string(LanguageService::ON_CHANGED_LANGUAGE),
                       NotifyDelegate::FromCallable([this](const NotificationArgs&) { HandleUpdateTraslation(); }));
}

void EventsController::Clean() {
    if (EventService::IsAlive()) {
        EventService::Instance()->OnEventsChanged.Remove(m_Changed);
        EventService::Instance()->OnEventsExpired.Remove(m_Expired);
    }
    // The tokens are zeroed even when the service is already gone, so IsListening turns false and
    // a later CustomStart subscribes again.
    m_Changed = 0;
    m_Expired = 0;
    if (notifier) notifier->UnsubcribeAll();
}

void EventsController::Handle_OnEventsExpired(const std::string&) {
    Events::IEventsAnalytics* analytics = Events::EventNeighbours().analytics;
    if (!analytics) return;
    const auto* config = ServerMediation::ConfigMediationService::IsAlive() ? ServerMediation::ConfigMediationService::Instance() : nullptr;
    // Without the config service the scoring is passed as null. The local pointer keeps the
    // scoring alive during the call.
    const auto scoring = config ? config->GetRaidEventScoringConfig(CacheEventStatus.theme) : nullptr;
    analytics->Event_EventFinished(&CacheEventState, scoring.get());
}

void EventsController::Open() {
    FetchData();
    if (eventsUI) eventsUI->Open(nullptr);
}

void EventsController::FetchData() {
    if (!hasCurrentEvent) return;
    // The fill is skipped once both modules are initialized and the rewards module holds an event
    // id. A missing module also stops here, and SetUpModules relies on that because it uses both
    // without a check.
    if (!mainModule || !rewardsModule || (mainModule->IsInit() && rewardsModule->IsInit() && !rewardsModule->cachedEventId.empty()))
        return;
    StartRoutine(SetUpModules(Engine::Ref<EventsController>(this)));
}

Engine::Routine EventsController::SetUpModules(Engine::Ref<EventsController> self) {
    self->mainModule->InitModule(self->CacheEventStatus);
    self->rewardsModule->InitRewardsEvent(self->CacheEventStatus);
    if (self->eventsUI) self->eventsUI->SetUITheme(self->CacheEventStatus);
    // Both waits also end when the controller is destroyed, so the routine cannot hang; the test
    // after them stops it before any member is touched.
    co_await Engine::Wait::Until([self] { return !self || self->mainModule->IsInit(); });
    co_await Engine::Wait::Until([self] { return !self || self->rewardsModule->IsInit(); });
    if (!self) co_return;
    // Shown when its tab is chosen.
    if (!self->tabsController || self->tabsController->TabsCount() == 0) co_return;
    self->tabsController->ClickTab(0);
}

void EventsController::AutoOpenRewardsTab() {
    if (tabsController) tabsController->ClickTab(1);
}

void EventsController::ToggleBtnsInteractionEvents(bool allow) {
    if (rewardsModule) rewardsModule->ToggleBtnInteraction(allow);
}

void EventsController::CloseEvents() {
    if (mainModule && mainModule->popupMoreInfo && !mainModule->popupMoreInfo->IsClosed()) mainModule->ClosePopUpInfo();
}

void EventsController::RefreshModules() {
    // Resetting without an event is useful because it runs ConfigCurrentEvent again, which may
    // find one in the changed list.
    if (!hasCurrentEvent) {
        Engine::Debug::Log("EVENT: cache null");
        OnResetModules();
        return;
    }
    const std::string id(Model::TextOrEmpty(CacheEventStatus.id));
    const Model::EventStatus* now = EventService::Instance()->GetEvent(id);
    Engine::Debug::Log(fmt::format("updated EVENT: {0}", now == nullptr));
    if (now) {
        Engine::Debug::Log("EVENT: cache:" + id + " -> " + std::string(Model::TextOrEmpty(CacheEventStatus.status)) + " event:" +
                           std::string(Model::TextOrEmpty(now->id)) + " ->" + std::string(Model::TextOrEmpty(now->status)));
    }
    // Cached "active" against live "active" just refreshes, while "scheduled" turning "active"
    // resets. An event that has left the list gives null and resets as well.
    if (now && Model::TextOrEmpty(now->status) == Model::TextOrEmpty(CacheEventStatus.status)) {
        if (rewardsModule) rewardsModule->RefreshModule();
        if (mainModule) mainModule->RefreshModule();
        return;
    }
    OnResetModules();
}

void EventsController::OnResetModules() {
    if (rewardsModule) rewardsModule->ResetModule();
    if (mainModule) mainModule->ResetModule();
    // The new choice is made after the modules are reset and before the refill, so FetchData sees
    // cleared modules and the new cache.
    ConfigCurrentEvent();
    // The refill happens at once only if the window reports that it can be closed; otherwise the
    // next Open does it.
    if (eventsUI && eventsUI->CanBeClosed()) FetchData();
}

void EventsController::HandleUpdateTraslation() {
    if (rewardsModule) rewardsModule->RefreshTraslation();
    // An uninitialized info module is skipped, since InitModule sets its texts itself.
    if (mainModule && mainModule->IsInit()) mainModule->RefreshTraslation();
    if (eventsUI && hasCurrentEvent) eventsUI->RefreshTraslation(CacheEventStatus);
}

}  // namespace DV::ViewController
