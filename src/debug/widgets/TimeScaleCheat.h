#pragma once
// Three authored buttons that run the game fast (4), at normal speed (1) or slowed down (0.025).

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"

namespace DV::DevDebug {

class TimeScaleCheat : public Engine::Component {
public:
    static constexpr float kFast = 4.0f, kNormal = 1.0f, kSlow = 0.025f;

    // --- Authored ---
    Engine::Ref<Engine::Button> btnFast, btnNormal, btnSlow;

protected:
    void Awake() override;
};
DV_RECORD(TimeScaleCheat, btnFast, btnNormal, btnSlow)

}  // namespace DV::DevDebug
