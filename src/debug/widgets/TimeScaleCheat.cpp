/*
 * Binds each assigned button to its own time scale when the component wakes; an unassigned button
 * is skipped.
 */
#include "src/debug/widgets/TimeScaleCheat.h"

#include "platform/core/Time.h"

namespace DV::DevDebug {

void TimeScaleCheat::Awake() {
    const std::pair<Engine::Button*, float> wiring[] = {{btnFast.Get(), kFast}, {btnNormal.Get(), kNormal}, {btnSlow.Get(), kSlow}};
    for (auto [button, scale] : wiring)
        if (button) button->onClick.Add(this, [scale] { Engine::Time::SetTimeScale(scale); });
}

}  // namespace DV::DevDebug
