#pragma once
// The floating labels "+ {0}" over the tiles a move passes (with a particle burst) and over the tile
// it lands on. Both controllers keep pools made each time a board has been built (12 soft-currency and
// 5 hard-currency pass labels and bursts, 8 landing labels), destroyed by their clean.
//
// Templates and the labels' canvas come from the data asset "boardscene/BoardEffects"; a missing one
// is logged and that effect shows nothing.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/startup/containers/ContentRef.h"
#include "src/ui/particles/UIParticles.h"
#include "src/ui/pool/TemplatePool.h"

namespace DV::Effects {

struct BoardEffectsData {
    Data::TemplateRef container;  // the labels' canvas
    Data::TemplateRef prefUIParticleOnPassSC, prefUIParticleOnPassHC;
    Data::TemplateRef psOnPassBurstSC, psOnPassBurstHC;
    Data::TemplateRef prefUIParticleOnLandSC;
};
DV_RECORD(BoardEffectsData, container, prefUIParticleOnPassSC, prefUIParticleOnPassHC, psOnPassBurstSC, psOnPassBurstHC,
          prefUIParticleOnLandSC)

class UIParticleOnPass : public UIParticles {
public:
    Engine::Ref<Engine::Text> txCoinValue, txCoinValue_back;
    glm::vec3 worldTarget{0.0f};
    void SetValueText(int amount);
    void Play() override;
};
DV_RECORD_DERIVED(UIParticleOnPass, (UIParticles), txCoinValue, txCoinValue_back)

class UIParticleOnLand : public UIParticles {
public:
    Engine::Ref<Engine::Text> txCoinValue;
    glm::vec3 worldTarget{0.0f};
    void SetValueText(int amount);
    void Play() override;
};
DV_RECORD_DERIVED(UIParticleOnLand, (UIParticles), txCoinValue)

// "+ {0}" with the amount.
std::string ValueText(int amount);
// Registers the two label components for authored templates (safe to call more than once).
void RegisterEffectsContent();

class UIParticleOnPassController : public SingletonAsComponent<UIParticleOnPassController> {
public:
    std::optional<TemplatePool<UIParticleOnPass>> poolUIParticlesOnPassSc, poolUIParticlesOnPassHc;
    std::optional<TemplatePool<Engine::ParticleSystem>> poolPsOnPassBurstSc, poolPsOnPassBurstHc;

    void SpawnParticlesOnPass(int tileIndex, int currency, Model::CurrenciesIds currencyType);
    void CreatePools();
    void CustomAwake() {}
    void CustomStart();
    void Clean();

private:
    Engine::EventToken m_Created = 0;
};

class UIParticleOnLandController : public SingletonAsComponent<UIParticleOnLandController> {
public:
    std::optional<TemplatePool<UIParticleOnLand>> poolUIParticlesOnLandSc;

    void SpawnParticlesOnLandSC(int tileIndex, int currency, Model::CurrenciesIds currencyType);
    void CreatePool();
    void CustomAwake() {}
    void CustomStart();
    void Clean();

private:
    Engine::EventToken m_Created = 0;
};

}  // namespace DV::Effects
