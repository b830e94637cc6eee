/*
 * Shows the current event's text, picture and countdown, and opens the more-info pop-up for it.
 * InitModule stores the event and the other methods work from that copy. Initialization, enabling,
 * refreshing and language changes all reach BindCountdown, which hands the timer its promise and
 * label.
 */
#include "src/events/window/EventsInfoModule.h"

#include "platform/core/Debug.h"
#include "src/events/service/EventRules.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventsSpritesProvider.h"
#include "src/events/window/EventsUI.h"
#include "src/events/window/PopupEventInfo.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::ViewController {

void EventsInfoModule::InitModule(const Model::EventStatus& event) {
    CacheEventStatus = event;
    hasEvent = true;
    if (btnMoreInfo) {
        // The old handler is removed first, so repeated initialization does not open the pop-up
        // several times per press.
        if (m_MoreInfo) btnMoreInfo->onClick.Remove(m_MoreInfo);
        m_MoreInfo = btnMoreInfo->onClick.Add(this, [this] { OnMoreInfoClick(); });
    }
    RefreshTraslation();
    if (imgEvent) {
        const EventThemeData* theme = EventsSpritesProvider::Instance()->GetTheme(std::string(Model::TextOrEmpty(event.theme)));
        // An unknown theme clears the picture instead of keeping the previous event's.
        imgEvent->SetSprite(theme ? theme->mainImage : nullptr);
    }
    BindCountdown();
    GetGameObject()->SetActive(true);
    initialized = true;
}

void EventsInfoModule::OnEnable() {
    // Binding is skipped while the timer is inactive in the hierarchy, so enabling the module
    // makes up for it.
    if (initialized) BindCountdown();
}

void EventsInfoModule::BindCountdown() {
    if (!timerEnds || !hasEvent || !timerEnds->GetGameObject()->ActiveInHierarchy()) return;
    // An active event counts down to its end; other statuses get the starts-in label.
    const bool active = Events::StatusOf(CacheEventStatus) == Model::EventsStatus::active;
    timerEnds->InjectData(ServerMediation::EventService::GetPromiseForEventId(std::string(Model::TextOrEmpty(CacheEventStatus.id))),
                          EventsUI::Localised(active ? KEY_ENDS_IN : KEY_STARTS_IN));
}

void EventsInfoModule::RefreshModule() { BindCountdown(); }

void EventsInfoModule::ResetModule() {
    Engine::Debug::Log("[Events] Reset Main Info module");
    if (btnMoreInfo && m_MoreInfo) btnMoreInfo->onClick.Remove(m_MoreInfo);
    m_MoreInfo = 0;
    GetGameObject()->SetActive(true);
    // The controller reads this flag through IsInit, so clearing it lets the next fetch fill the
    // module again.
    initialized = false;
}

void EventsInfoModule::RefreshTraslation() {
    if (!hasEvent) return;
    if (txtContext) txtContext->SetText(EventsUI::Localised(EventsUI::KeyPrefix(CacheEventStatus) + EventsUI::EVENT_CONTEXT_KEY));
    if (initialized) BindCountdown();
}

void EventsInfoModule::OnMoreInfoClick() {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::UI_BUTTON_CLICK_IN);
    if (!popupMoreInfo) return;
    // Filled before opening, so the pop-up appears with this event's data.
    popupMoreInfo->FillData(CacheEventStatus);
    popupMoreInfo->Open();
}

void EventsInfoModule::ClosePopUpInfo() {
    if (popupMoreInfo) popupMoreInfo->Close();
}

}  // namespace DV::ViewController
