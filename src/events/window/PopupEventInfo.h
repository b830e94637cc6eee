#pragma once
// The rules pop-up of an event: the three ways of earning its points that pay the most, each with its
// points and icon, from the raid event scoring configuration its theme names. Both buttons close it.

#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

struct MissionsComp {
    Engine::Ref<Engine::Text> txtMission;
    Engine::Ref<Engine::Text> txtAmount;
    Engine::Ref<Engine::Image> imgIcon;
};
DV_RECORD(MissionsComp, txtMission, txtAmount, imgIcon)

class PopupEventInfo : public AnimatedPopUp {
public:
    // --- Authored ---
    std::vector<MissionsComp> missions;
    Engine::Ref<Engine::Button> btnClose;
    Engine::Ref<Engine::Button> btnGotit;

    Model::EventStatus CacheEvent;

    void FillData(const Model::EventStatus& event);

protected:
    void Start() override;

private:
    bool m_Wired = false;
};
DV_RECORD_DERIVED(PopupEventInfo, (AnimatedPopUp), missions, btnClose, btnGotit)

}  // namespace DV::ViewController
