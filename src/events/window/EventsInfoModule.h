#pragma once
// The information tab of the events window: the event's description and artwork, the countdown to its
// end (or start, while scheduled) and the button that opens its rules.

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/model/ServiceStateRecords.h"

namespace DV::ViewController {

class PopupEventInfo;

class EventsInfoModule : public Engine::Component {
public:
    static constexpr const char* KEY_ENDS_IN = "Bundles_EndsIn";
    static constexpr const char* KEY_STARTS_IN = "Bundles_StartsIn";

    // --- Authored ---
    Engine::Ref<Engine::GameObject> bodyContainer;
    Engine::Ref<PopupEventInfo> popupMoreInfo;
    Engine::Ref<PromiseView> timerEnds;
    Engine::Ref<Engine::Text> txtContext;
    Engine::Ref<Engine::Image> imgEvent;
    Engine::Ref<Engine::Button> btnMoreInfo;

    bool initialized = false;
    Model::EventStatus CacheEventStatus;
    bool hasEvent = false;

    bool IsInit() const { return initialized; }
    void InitModule(const Model::EventStatus& event);
    void RefreshModule();
    void ResetModule();
    void RefreshTraslation();
    void ClosePopUpInfo();

protected:
    // The countdown runs only while the tab shows.
    void OnEnable() override;

private:
    void BindCountdown();
    void OnMoreInfoClick();
    Engine::EventToken m_MoreInfo = 0;
};
DV_RECORD(EventsInfoModule, bodyContainer, popupMoreInfo, timerEnds, txtContext, imgEvent, btnMoreInfo)

}  // namespace DV::ViewController
