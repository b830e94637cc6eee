#pragma once
// A button that shows the shared dim material while it cannot be pressed.

#include <memory>

#include "platform/json/JsonRules.h"
#include "platform/render/Material.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/SingletonAsComponent.h"

class ButtonDimController : public SingletonAsComponent<ButtonDimController> {
public:
    std::shared_ptr<Engine::Material> materialDim;
};
DV_RECORD(ButtonDimController, materialDim)

// On every state change: not interactable, its image (and, unless excludeChildrens, every image on and
// below it, inactive ones included) gets the dim material; interactable, all of them the default one.
class ButtonDim : public Engine::Button {
public:
    bool excludeChildrens = false;

    void ApplyDim();

protected:
    void Awake() override;
};
DV_RECORD(ButtonDim, m_Interactable, m_TargetGraphic, excludeChildrens)
