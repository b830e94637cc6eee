#pragma once
// Per-object material effects: the cracks of a tile ("_Cleansing") and the colour flashes of a
// building ("_EffColor") when it is damaged, fixed, upgraded or rescued.

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "src/startup/containers/BoardData.h"

class BoardTileMaterialController : public Engine::Component {
public:
    Engine::Renderer* m_Renderer = nullptr;

    void SaveMeshRendererUsed(Engine::Renderer* renderer) { m_Renderer = renderer; }
    void UpdateMaterialByBuildingType(std::shared_ptr<Engine::Material> material);
    void TileAsBroken();  // "_Cleansing" 0: cracks shown
    void TileAsIntact();  // "_Cleansing" 1: cracks hidden

protected:
    void Awake() override;

private:
    int Clean = 0;
};

// The colour of a flash at normalised time t: none + (colour - none) x curve(t), the curve clamped to 0..1.
Engine::Color FlashColorAt(const Engine::AnimationCurve& curve, float t, Engine::Color none, Engine::Color colour);

class BoardBuildingMaterialController : public Engine::Component {
public:
    Engine::Renderer* m_Renderer = nullptr;
    Engine::Color m_NoEffect{0.0f, 0.0f, 0.0f, 0.0f};
    float m_BusinessEffectTime = 0.5f;
    Engine::Color m_BusinessEffectColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::AnimationCurve m_BusinessColorCurve;
    float m_HousingUpgradeTime = 0.5f;
    Engine::Color m_HousingUpgradeColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::AnimationCurve m_HousingUpgradeColorCurve;
    float m_HousingDamageTime = 0.5f;
    Engine::Color m_HousingDamageColor{1.0f, 0.5f, 0.0f, 0.75f};
    Engine::AnimationCurve m_HousingDamageColorCurve;
    float m_HousingFixTime = 0.5f;
    Engine::Color m_HousingFixColor{1.0f, 0.5f, 0.0f, 0.75f};
    Engine::AnimationCurve m_HousingFixColorCurve;

    BoardBuildingMaterialController();

    void OnBusinessRescued();
    void OnBusinessDamaged();
    void OnHousingUpgrade();
    void OnHousingDamaged();
    void OnHousingFixed();
    void OnBankDamaged();
    void OnBankUpgrade();
    void OnBankFixed();

    void UpdateColor(Engine::Color colour);
    void ResetEffectColor() { UpdateColor(m_NoEffect); }
    void ChangeMeshRenderer(Engine::Renderer* renderer) { m_Renderer = renderer; }
    void SetMeshData(const DV::Data::BoardSkinData* skin);

private:
    void Start(float time, Engine::Color colour, const Engine::AnimationCurve& curve);
    Engine::Routine Playback(float time, Engine::Color colour, Engine::AnimationCurve curve);
};
