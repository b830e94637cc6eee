/*
 * Drives real cameras from virtual ones. Once per frame a render hook steps the active brains:
 * each takes the live virtual camera, blends from its own last output when the choice changes, and
 * writes the result to its transform and Camera. The registered stages run after that, so they see
 * the cameras where the brains left them. Cameras, brains and stages register in static lists, so
 * brains share one choice of live camera. The zoom feedback stands apart and writes a field of
 * view straight to its target.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

std::vector<VirtualCamera*>& EnabledCameras() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

std::vector<CameraBrain*>& Brains() {
    static std::vector<CameraBrain*> brains;
    return brains;
}

std::vector<std::pair<int, std::function<void()>>>& Stages() {
    static std::vector<std::pair<int, std::function<void()>>> stages;
    return stages;
}

// Grows with each enabling, so a higher number means enabled more recently; Live uses it to settle
// equal priorities.
uint64_t g_Activation = 0;
int g_NextStage = 0;
// Expires once the player has dropped both callbacks that hold the token; the next EnsureDriven
// can then install them again.
std::weak_ptr<int> g_Hooked;

// A smooth wave in -1..1: three incommensurate sines with fixed phases per channel.
float Wave(double t, int channel) {
    constexpr double tau = 2.0 * std::numbers::pi;
    // Shifts each channel in time, so the axes do not move in step.
    const double p = 0.37 * channel;
    const double v = std::sin(tau * (t + p)) + 0.5 * std::sin(tau * (2.31 * t + 1.7 * p + 0.2)) +
                     0.25 * std::sin(tau * (4.73 * t + 2.9 * p + 0.5));
    // Dividing by the sum of the weights, 1 + 0.5 + 0.25, keeps the result within -1..1.
    return static_cast<float>(v / 1.75);
}

}  // namespace

// ---- VirtualCamera ----

void VirtualCamera::OnEnable() {
    m_Activation = ++g_Activation;
    EnabledCameras().push_back(this);
}

void VirtualCamera::OnDisable() { std::erase(EnabledCameras(), this); }

CameraNoise* VirtualCamera::GetNoise() const { return GetComponent<CameraNoise>(); }

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : EnabledCameras()) {
        if (!camera->IsActiveAndEnabled()) continue;
        // With priorities 10, 20 and 20, the 20 that was enabled last wins.
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->m_Activation > best->m_Activation))
            best = camera;
    }
    return best;
}

CameraState VirtualCamera::State() const {
    CameraState state;
    const Transform* t = GetTransform();
    state.position = t->GetPosition();
    state.rotation = t->GetRotation();
    state.lens = lens;
    if (const CameraNoise* noise = GetNoise(); noise && noise->IsEnabled()) {
        // The noise offset is in the camera's own axes, so it is turned by the rotation, and this
        // has to happen before the next line changes that rotation.
        state.position += state.rotation * noise->PositionOffset();
        state.rotation = state.rotation * Math::Euler(noise->RotationOffset());
    }
    return state;
}

// ---- CameraNoise ----

glm::vec3 CameraNoise::PositionOffset() const {
    const double t = m_Time * profile.frequency;
    return amplitudeGain * profile.positionAmplitude * glm::vec3(Wave(t, 0), Wave(t, 1), Wave(t, 2));
}

glm::vec3 CameraNoise::RotationOffset() const {
    const double t = m_Time * profile.frequency;
    // Channels 3 to 5 keep the rotation from following the position, which uses 0 to 2.
    return amplitudeGain * profile.rotationAmplitude * glm::vec3(Wave(t, 3), Wave(t, 4), Wave(t, 5));
}

// ---- CameraBrain ----

void CameraBrain::OnEnable() {
    Brains().push_back(this);
    CameraSystem::EnsureDriven();
}

void CameraBrain::OnDisable() { std::erase(Brains(), this); }

Camera* CameraBrain::OutputCamera() const { return GetComponent<Camera>(); }

VirtualCamera* CameraBrain::ActiveVirtualCamera() const { return VirtualCamera::Live(); }

bool CameraBrain::IsBlending() const {
    if (m_Blending) return true;
    // A switch made this frame that the next brain step will blend.
    VirtualCamera* live = VirtualCamera::Live();
    // Matches the blend condition in UpdateBrain, so the due source can report a blend before the
    // step that starts it. Change the two together.
    return live && live != m_Current.Get() && m_Current.IsAlive() && m_HasOutput && defaultBlendTime > 0.0f;
}

// Without a blend the progress is 1, meaning fully arrived; 0.5 s into a 2 s blend it is 0.25.
float CameraBrain::BlendProgress() const {
    if (!m_Blending || m_BlendDuration <= 0.0f) return 1.0f;
    return std::clamp(m_BlendElapsed / m_BlendDuration, 0.0f, 1.0f);
}

float CameraBrain::CurrentFieldOfView() const {
    if (const Camera* camera = OutputCamera()) return camera->fieldOfView;
    return m_Output.lens.fieldOfView;
}

// Picks the live camera, starts or advances a blend, moves the noise on, then applies the result.
// The order matters: each part uses what the one before it has set.
void CameraBrain::UpdateBrain(float dt) {
    VirtualCamera* live = VirtualCamera::Live();
    VirtualCamera* previous = m_Current.Get();
    if (live != previous || (live && !m_HasCurrent)) {
        // Without a surviving previous camera or an earlier output there is nothing to blend from,
        // so the view cuts to the new camera.
        if (live && previous && m_HasOutput && defaultBlendTime > 0.0f) {
            // Starting from the last output, not from the previous camera, keeps the view
            // continuous when a switch comes in the middle of a blend.
            m_From = m_Output;
            m_Blending = true;
            // The step that switches adds no time, so the curve is first evaluated at progress 0.
            m_BlendElapsed = 0.0f;
            m_BlendDuration = defaultBlendTime;
        } else {
            m_Blending = false;
        }
        // Stored before the event, so a listener that asks IsBlending gets the new state.
        m_Current = live;
        m_HasCurrent = live != nullptr;
        CameraActivated.Invoke(live, previous);
        if (m_Current.Get() != live) return;  // a listener switched again: the next step takes it
    } else if (m_Blending) {
        m_BlendElapsed += dt;
        // The small allowance absorbs rounding in the summed frame times, which could otherwise
        // stretch the blend by a frame.
        if (m_BlendElapsed >= m_BlendDuration - 1e-6f) m_Blending = false;
    }
    // With no live camera, the transform and lens keep the values they had.
    if (!live) return;
    // Advanced before State reads the offsets, so this step already shows the new noise.
    if (CameraNoise* noise = live->GetNoise(); noise && noise->IsEnabled()) noise->Advance(dt);
    // Read anew on each step, so a blend follows a virtual camera that is itself moving.
    const CameraState target = live->State();
    CameraState out = target;
    if (m_Blending) {
        // The weight is not clamped: going from 60 to 40 degrees, 0.5 gives 50 and an overshooting
        // 1.1 gives 38.
        const float w = defaultBlendCurve.Evaluate(BlendProgress());
        out.position = m_From.position + (target.position - m_From.position) * w;
        out.rotation = Math::SlerpUnclamped(m_From.rotation, target.rotation, w);
        out.lens.fieldOfView = m_From.lens.fieldOfView + (target.lens.fieldOfView - m_From.lens.fieldOfView) * w;
        out.lens.orthographicSize =
            m_From.lens.orthographicSize + (target.lens.orthographicSize - m_From.lens.orthographicSize) * w;
        out.lens.nearClipPlane = m_From.lens.nearClipPlane + (target.lens.nearClipPlane - m_From.lens.nearClipPlane) * w;
        out.lens.farClipPlane = m_From.lens.farClipPlane + (target.lens.farClipPlane - m_From.lens.farClipPlane) * w;
    }
    m_Output = out;
    m_HasOutput = true;
    GetTransform()->SetPositionAndRotation(out.position, out.rotation);
    if (Camera* camera = OutputCamera()) {
        camera->fieldOfView = out.lens.fieldOfView;
        camera->orthographicSize = out.lens.orthographicSize;
        camera->nearClipPlane = out.lens.nearClipPlane;
        camera->farClipPlane = out.lens.farClipPlane;
    }
}

// ---- CameraSystem ----

int CameraSystem::AddAfterCameras(std::function<void()> stage) {
    const int token = ++g_NextStage;
    Stages().emplace_back(token, std::move(stage));
    EnsureDriven();
    return token;
}

void CameraSystem::RemoveStage(int token) {
    std::erase_if(Stages(), [token](const auto& s) { return s.first == token; });
}

void CameraSystem::RenderPhase() {
    // Copies: a brain's listener or a stage may enable or disable brains and stages.
    const std::vector<CameraBrain*> brains = Brains();
    for (CameraBrain* brain : brains) {
        // A brain that left the list during this pass may already be destroyed, so its address is
        // looked up before it is used.
        if (std::find(Brains().begin(), Brains().end(), brain) == Brains().end()) continue;
        if (!brain->IsActiveAndEnabled()) continue;
        brain->UpdateBrain(brain->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
    // Copied after the brains have run, so a stage added by one of their listeners runs in this
    // same pass. A stage removed by an earlier stage still runs once more.
    const auto stages = Stages();
    for (const auto& [token, stage] : stages) stage();
}

// Does nothing while the callbacks are installed. Without a player it also returns, and the next
// brain enabled or stage added tries again.
void CameraSystem::EnsureDriven() {
    if (!g_Hooked.expired()) return;
    Player* player = Player::Current();
    if (!player) return;
    auto token = std::make_shared<int>(0);
    g_Hooked = token;
    player->AddRenderHook([token] { CameraSystem::RenderPhase(); }, Player::RenderStage::CameraBrains);
    // A blend, or a live camera's noise, moves the camera every frame.
    player->AddDueSource([token]() -> std::optional<double> {
        for (const CameraBrain* brain : Brains()) {
            if (!brain->IsActiveAndEnabled()) continue;
            if (brain->IsBlending()) return 0.0;
            const VirtualCamera* live = brain->ActiveVirtualCamera();
            const CameraNoise* noise = live ? live->GetNoise() : nullptr;
            // A gain of 0 counts as still, because both noise offsets are multiplied by it.
            if (noise && noise->IsActiveAndEnabled() && noise->amplitudeGain != 0.0f) return 0.0;
        }
        return std::nullopt;
    });
}

// ---- CameraZoomFeedback ----

void CameraZoomFeedback::SetTarget(VirtualCamera* camera) {
    // The flag records which type stands behind the stored pointer. Read and Write cast by it, so
    // pointer and flag must change together.
    m_Target = camera;
    m_Virtual = true;
}

void CameraZoomFeedback::SetTarget(Camera* camera) {
    m_Target = camera;
    m_Virtual = false;
}

float CameraZoomFeedback::Read() const {
    Object* target = m_Target.Get();
    if (!target) return 0.0f;
    return m_Virtual ? static_cast<VirtualCamera*>(target)->lens.fieldOfView : static_cast<Camera*>(target)->fieldOfView;
}

void CameraZoomFeedback::Write(float fov) const {
    Object* target = m_Target.Get();
    if (!target) return;
    if (m_Virtual) static_cast<VirtualCamera*>(target)->lens.fieldOfView = fov;
    else static_cast<Camera*>(target)->fieldOfView = fov;
}

void CameraZoomFeedback::OnPlay() {
    if (!m_Target.IsAlive()) return;
    m_From = Read();
    // Set remembers the value it found and the other mode returns to it: from 60, a Set to 40 and
    // then the other mode goes back from 40 to 60. With nothing saved, the other mode holds the
    // current value.
    if (mode == Mode::Set) {
        m_Saved = m_From;
        m_HasSaved = true;
        m_To = zoomFieldOfView;
    } else {
        m_To = m_HasSaved ? m_Saved : m_From;
    }
}

void CameraZoomFeedback::OnUpdate(float progress) {
    if (!m_Target.IsAlive()) return;
    // Works from the ends fixed in OnPlay, so the result does not depend on earlier updates, and
    // changes made elsewhere to the field of view are overwritten.
    Write(m_From + (m_To - m_From) * curve.Evaluate(progress));
}

}  // namespace Engine
