#pragma once
// Shakes a virtual camera through its noise component: the amplitude starts at the intensity and
// steps down in ten equal parts over the duration; the frequency gain keeps its value.

#include "platform/camera/VirtualCamera.h"
#include "platform/routines/Routine.h"

namespace DV::Gestures {

struct ShakeData {
    float intensity = 0.0f;
    float frequency = 0.0f;
    float durationInSec = 0.0f;
    ShakeData() = default;
    ShakeData(float i, float f, float d) : intensity(i), frequency(f), durationInSec(d) {}
};

class CameraShakeController {
public:
    // Replaces a running shake at once.
    void Shake(const ShakeData& data, Engine::CameraNoise* noise);
    bool IsShaking() const { return handle_Shake.IsRunning(); }
    Engine::RoutineHandle handle_Shake;

private:
    static Engine::Routine ShakeRoutine(ShakeData data, Engine::Ref<Engine::CameraNoise> noise);
};

}  // namespace DV::Gestures
