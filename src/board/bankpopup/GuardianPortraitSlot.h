#pragma once
// A guardian's place on a page of the guardians preview. The capo subsystem's portrait (picture and
// level badge) takes this place once it exists; until then the slot shows the capo's id on its
// background, and only the background when empty.

#include <string>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/board/worldpopup/PageIconsComp.h"

namespace DV::ViewController {

class GuardianPortraitSlot : public CapoIconSlot {
public:
    Engine::Ref<Engine::Text> txtCapo;  // optional
    std::string shownCapo;

    void FillData(const std::string& capoId, bool showExtraInfo, bool showDisableState, bool showCapoLevel) override;
    void OnlyShowCustomBackground() override;
};
DV_RECORD(GuardianPortraitSlot, txtCapo)

}  // namespace DV::ViewController
