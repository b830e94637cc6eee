#pragma once
// Virtual cameras and the brain that drives the real camera from them.
//
// A virtual camera is a pose (its transform) and a lens. The live one is the highest-priority virtual
// camera that is enabled on an active object (on equal priority, the one enabled last), so switching
// cameras is switching their objects on and off. The brain, on the real camera's object, follows the
// live camera each frame in the render phase (after every late update). When the live camera changes,
// the brain blends from the pose and lens it showed to the new camera over its default blend time,
// eased by its blend curve; the first camera, a blend time of 0 and a destroyed previous camera cut.
// Blend time counts from the frame of the switch: after k frames of dt the progress is k x dt / time.
// IsBlending and ActiveVirtualCamera already tell a switch made earlier in the same frame.
//
// A noise component on a virtual camera shakes its pose: offsets of the profile's amplitudes times
// the amplitude gain, on a deterministic wave whose clock runs at the frequency gain (so gain 2 for
// t seconds equals gain 1 for 2t seconds). A gain of 0 gives no offset.

#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class Camera;

struct LensSettings {
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 5000.0f;
    bool operator==(const LensSettings&) const = default;
};
DV_RECORD(LensSettings, fieldOfView, orthographicSize, nearClipPlane, farClipPlane)

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    LensSettings lens;
};

class CameraNoise;

class VirtualCamera : public Component {
public:
    int priority = 10;
    LensSettings lens;

    // The noise component on the same object (null when none).
    CameraNoise* GetNoise() const;
    // Pose and lens as the brain shows them (noise included).
    CameraState State() const;
    // Highest priority enabled virtual camera on an active object (null when none).
    static VirtualCamera* Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t m_Activation = 0;
};
DV_RECORD(VirtualCamera, priority, lens)

// Noise profile: amplitudes at gain 1 and the base frequency (Hz) at gain 1.
struct NoiseProfile {
    glm::vec3 positionAmplitude{0.0f};
    glm::vec3 rotationAmplitude{1.0f, 1.0f, 1.0f};  // degrees
    float frequency = 1.0f;
};
DV_RECORD(NoiseProfile, positionAmplitude, rotationAmplitude, frequency)

class CameraNoise : public Component {
public:
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    NoiseProfile profile;

    // Offsets now: position in the camera's local axes, rotation as Euler degrees.
    glm::vec3 PositionOffset() const;
    glm::vec3 RotationOffset() const;
    // Moves the noise clock by dt x frequency gain (the brain does this while the camera is live).
    void Advance(float dt) { m_Time += static_cast<double>(dt) * frequencyGain; }
    double NoiseTime() const { return m_Time; }

private:
    double m_Time = 0.0;
};
DV_RECORD(CameraNoise, amplitudeGain, frequencyGain, profile)

class CameraBrain : public Component {
public:
    float defaultBlendTime = 2.0f;
    AnimationCurve defaultBlendCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    bool ignoreTimeScale = false;

    VirtualCamera* ActiveVirtualCamera() const;
    bool IsBlending() const;
    // Progress of the running blend, 0..1 (1 when none runs).
    float BlendProgress() const;
    float ActiveBlendDuration() const { return m_Blending ? m_BlendDuration : 0.0f; }
    // The field of view the brain shows (the output camera's).
    float CurrentFieldOfView() const;
    // The camera on the brain's object.
    Camera* OutputCamera() const;

    // Raised when the live camera changes: (new, previous).
    Event<VirtualCamera*, VirtualCamera*> CameraActivated;

    // One brain step of `dt` seconds (the render phase calls this for every enabled brain).
    void UpdateBrain(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> m_Current;
    bool m_HasCurrent = false;
    bool m_Blending = false;
    float m_BlendElapsed = 0.0f;
    float m_BlendDuration = 0.0f;
    CameraState m_From;
    CameraState m_Output;
    bool m_HasOutput = false;
};
DV_RECORD(CameraBrain, defaultBlendTime, defaultBlendCurve, ignoreTimeScale)

// The render phase of the camera system: brains first, then the stages added by renderers.
class CameraSystem {
public:
    // Stages run after the brains every frame (the null renderer records its frame here).
    static int AddAfterCameras(std::function<void()> stage);
    static void RemoveStage(int token);
    // Runs the phase; the current player's render hook calls it once per frame.
    static void RenderPhase();
    // Installs the render hook on the current player when it is not installed yet.
    static void EnsureDriven();
};

// Zooms a camera's (or virtual camera's) field of view. Set mode: from the current value to
// `zoomFieldOfView`, remembering the value it started from; Reset mode: back to that remembered value.
class CameraZoomFeedback final : public Feedback {
public:
    enum class Mode { Set, Reset };
    Mode mode = Mode::Set;
    float zoomFieldOfView = 40.0f;
    AnimationCurve curve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    void SetTarget(VirtualCamera* camera);
    void SetTarget(Camera* camera);
    bool HasTarget() const { return m_Target.IsAlive(); }

    std::unique_ptr<Feedback> Clone() const override { return std::make_unique<CameraZoomFeedback>(*this); }
    void OnPlay() override;
    void OnUpdate(float progress) override;

private:
    float Read() const;
    void Write(float fov) const;

    Ref<Object> m_Target;
    bool m_Virtual = false;
    float m_From = 0.0f;
    float m_To = 0.0f;
    float m_Saved = 0.0f;
    bool m_HasSaved = false;
};

}  // namespace Engine
