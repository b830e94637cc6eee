/*
 * Runs a camera shake as a routine on the noise component, fading its amplitude in steps.
 */
#include "src/board/gestures/CameraShake.h"

#include "platform/routines/Wait.h"

namespace DV::Gestures {

void CameraShakeController::Shake(const ShakeData& data, Engine::CameraNoise* noise) {
    if (!noise) return;
    handle_Shake.Run(noise, ShakeRoutine(data, Engine::Ref<Engine::CameraNoise>(noise)), Engine::RoutineMode::Replace);
}

// The data is taken by value because the routine outlives the call that started it.
Engine::Routine CameraShakeController::ShakeRoutine(ShakeData data, Engine::Ref<Engine::CameraNoise> noise) {
    noise->amplitudeGain = data.intensity;
    noise->frequencyGain = data.frequency;
    for (int i = 0; i < 10; ++i) {
        if (!noise) co_return;
        // The first cut comes before the first wait: intensity 2 shows 1.8, then 1.6, down to 0,
        // each for a tenth of the duration.
        noise->amplitudeGain -= data.intensity / 10.0f;
        co_await Engine::Wait::Seconds(data.durationInSec / 10.0);
    }
    if (!noise) co_return;
    // Clears the rounding left by ten subtractions.
    noise->amplitudeGain = 0.0f;
    co_await Engine::Wait::Frame();
}

}  // namespace DV::Gestures
