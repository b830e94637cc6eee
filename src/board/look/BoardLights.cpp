/*
 * Pushes the light colour and direction to global shader values every frame, and copies a stored
 * setup onto the scene's directional light when asked.
 */
#include "src/board/look/BoardLights.h"

#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace {
// One flag shared by every SetGlobalLightParams, so a pause stops them all.
bool g_PushPaused = false;
}

void SetGlobalLightParams::PausePush(bool paused) { g_PushPaused = paused; }
bool SetGlobalLightParams::PushPaused() { return g_PushPaused; }

void SetGlobalLightParams::Update() {
    if (g_PushPaused) return;
    Engine::Shader::SetGlobalColor("_GlobalLightColor", m_LightColor);
    const glm::vec3 forward = m_LightDir ? m_LightDir->Forward() : GetTransform()->Forward();
    // Negated to point towards the light: a light shining along (0, -1, 0) is sent as (0, 1, 0,
    // 0).
    Engine::Shader::SetGlobalVector("_GlobalLightDir", glm::vec4(-forward, 0.0f));
}

void LightController::Apply(const DV::Data::LightSetup& setup) {
    // Without a light nothing is applied, but the stored setups remain for a later call.
    if (!directionalLight) return;
    directionalLight->GetTransform()->SetEulerAngles(setup.lightDirection);
    directionalLight->intensity = setup.directionalLightIntensity;
    directionalLight->color = setup.directionalLightColor;
}
