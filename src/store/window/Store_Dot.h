#pragma once
// One dot under the store's bundle carousel: white for the card shown, grey for the others.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"

namespace DV::Store {

class Store_Dot : public Engine::Component {
public:
    Engine::Ref<Engine::Image> img;
    int index = 0;

    void Enable(bool enabled) { GetGameObject()->SetActive(enabled); }
    void ChangeColor(Engine::Color colour) {
        if (img) img->SetColor(colour);
    }
    void setIndex(int value) { index = value; }
};
DV_RECORD(Store_Dot, img)

}  // namespace DV::Store
