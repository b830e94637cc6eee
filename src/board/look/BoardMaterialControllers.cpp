/*
 * Shows tile and building states through shader values on the renderer assigned to each
 * controller. A tile writes "_Cleansing" once per state change. A building event picks a duration,
 * colour and curve and hands them to Start, which either paints the end of the flash at once or
 * runs Playback, where FlashColorAt gives a colour for UpdateColor on each frame. Nothing is
 * painted while the renderer or its shared material is missing.
 */
#include "src/board/look/BoardMaterialControllers.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

// The id is resolved once here. TileAsBroken and TileAsIntact write through it, so Awake has to
// run before them.
void BoardTileMaterialController::Awake() { Clean = Engine::Shader::PropertyToID("_Cleansing"); }

void BoardTileMaterialController::UpdateMaterialByBuildingType(std::shared_ptr<Engine::Material> material) {
    if (m_Renderer) m_Renderer->SetSharedMaterial(std::move(material));
}

void BoardTileMaterialController::TileAsBroken() {
    Engine::Debug::LogVerbose(">>>>>>>> TileAsBroken");
    if (m_Renderer && m_Renderer->sharedMaterial()) m_Renderer->material()->SetFloat(Clean, 0.0f);
}

void BoardTileMaterialController::TileAsIntact() {
    Engine::Debug::Log(">>>>>>>> TileAsIntact");
    if (m_Renderer && m_Renderer->sharedMaterial()) m_Renderer->material()->SetFloat(Clean, 1.0f);
}

Engine::Color FlashColorAt(const Engine::AnimationCurve& curve, float t, Engine::Color none, Engine::Color colour) {
    // Clamping keeps the blend between the two colours even if an authored curve overshoots: a
    // curve value of 1.2 counts as 1. With none all zero, colour (1, 0.5, 0, 0.75) and c = 0.5,
    // the result is (0.5, 0.25, 0, 0.375).
    const float c = std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
    return none + (colour - none) * c;
}

namespace {
// Up at the middle, back to nothing at the end.
Engine::AnimationCurve Bump() {
    // Default shape for all four building curves; the last key at 0 makes a flash finish on
    // m_NoEffect.
    Engine::AnimationCurve curve;
    curve.AddKey(0.0f, 0.0f);
    curve.AddKey(0.5f, 1.0f);
    curve.AddKey(1.0f, 0.0f);
    return curve;
}
}  // namespace

BoardBuildingMaterialController::BoardBuildingMaterialController()
    : m_BusinessColorCurve(Bump()), m_HousingUpgradeColorCurve(Bump()), m_HousingDamageColorCurve(Bump()),
      m_HousingFixColorCurve(Bump()) {}

void BoardBuildingMaterialController::UpdateColor(Engine::Color colour) {
    if (m_Renderer && m_Renderer->sharedMaterial()) m_Renderer->material()->SetColor("_EffColor", colour);
}

void BoardBuildingMaterialController::SetMeshData(const DV::Data::BoardSkinData*) { Engine::Debug::Log("[Material] enviar?"); }

void BoardBuildingMaterialController::Start(float time, Engine::Color colour, const Engine::AnimationCurve& curve) {
    if (!m_Renderer) return;
    // Written as a negation so that NaN is caught along with zero and negative times. Playback
    // divides by this value and relies on it being positive.
    if (!(time > 0.0f)) {  // no duration: straight to the end of the flash
        UpdateColor(FlashColorAt(curve, 1.0f, m_NoEffect, colour));
        return;
    }
    StartRoutine(Playback(time, colour, curve));
}

// Colour and curve are taken by value because the routine lives on across frames, after the
// caller's references may have gone.
Engine::Routine BoardBuildingMaterialController::Playback(float time, Engine::Color colour, Engine::AnimationCurve curve) {
    float t = 0.0f;
    const float rate = 1.0f / time;
    while (t < 1.0f) {
        // Progress is normalised: a 0.5 s flash has rate 2, so a 0.1 s frame adds 0.2. Adding
        // before painting means the final pass paints at t of 1 or more, the end of the curve.
        t += Engine::Time::DeltaTime() * rate;
        UpdateColor(FlashColorAt(curve, t, m_NoEffect, colour));
        co_await Engine::Wait::Frame();
    }
}

void BoardBuildingMaterialController::OnBusinessRescued() { Start(m_BusinessEffectTime, m_BusinessEffectColor, m_BusinessColorCurve); }
// Shares the housing damage time, colour and curve, so tuning those changes business, housing and
// bank damage together.
void BoardBuildingMaterialController::OnBusinessDamaged() {
    Engine::Debug::LogVerbose("Business-vfx damaged");
    Start(m_HousingDamageTime, m_HousingDamageColor, m_HousingDamageColorCurve);
}
void BoardBuildingMaterialController::OnHousingUpgrade() { Start(m_HousingUpgradeTime, m_HousingUpgradeColor, m_HousingUpgradeColorCurve); }
void BoardBuildingMaterialController::OnHousingDamaged() { Start(m_HousingDamageTime, m_HousingDamageColor, m_HousingDamageColorCurve); }
void BoardBuildingMaterialController::OnHousingFixed() { Start(m_HousingFixTime, m_HousingFixColor, m_HousingFixColorCurve); }
void BoardBuildingMaterialController::OnBankDamaged() {
    Engine::Debug::Log("Bank-vfx damaged");
    Start(m_HousingDamageTime, m_HousingDamageColor, m_HousingDamageColorCurve);
}
// Bank upgrades and fixes likewise borrow the housing settings.
void BoardBuildingMaterialController::OnBankUpgrade() { Start(m_HousingUpgradeTime, m_HousingUpgradeColor, m_HousingUpgradeColorCurve); }
void BoardBuildingMaterialController::OnBankFixed() { Start(m_HousingFixTime, m_HousingFixColor, m_HousingFixColorCurve); }
