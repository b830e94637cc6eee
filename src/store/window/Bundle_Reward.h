#pragma once
// One reward row of a bundle (the store's carousel card and the bundle pop-up): "x" + the amount and
// the reward's icon (the currency's for currencies, the type's for the others).

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Store {

class Bundle_Reward : public Engine::Component {
public:
    Engine::Ref<Engine::TextGraphic> amountTXT;
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::Image> itemVisual;
    Engine::Ref<Engine::RectTransform> vfx_parent;

    void GetData(const Model::RewardData& reward);
    Engine::RectTransform* GetVFXParent() const { return vfx_parent.Get(); }
};
DV_RECORD(Bundle_Reward, amountTXT, background, itemVisual, vfx_parent)

}  // namespace DV::Store
