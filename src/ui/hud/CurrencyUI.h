#pragma once
// The view of the currency HUD: the hard-currency counter, the soft-currency bar, the raid-loot
// counter, the containers the toggles show and hide, the store shortcuts, and the two epic showcase
// items with their camera.
//
// Counting: each of the three counters runs on its own handle in replacing mode, so a new count
// starts from the value then on display. A count runs about a second: per frame t grows by the
// frame time and the display shows A + clamp01(t) x (B - A), truncated toward zero; then B exactly,
// one frame later the routine ends. The hard- and soft-currency counts first wait until the reward
// flight is half-way (MasterParticleAttractor.Busy false); the soft-currency and raid-loot counts
// only count when the distance is above 4, else they show B at once.
//
// At creation the view wires the shortcuts; on its first frame it makes the two falling-coin pools
// (5 instances each) and plays HC_POP_ONCE on every diamond flight (kind 1) from then on.
// Main thread only.

#include <memory>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ui/hud/HudSeams.h"
#include "src/ui/hud/UIParticleCurrencyFall.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/showcase/ItemPresentation.h"
#include "src/ui/widgets/ProgressBar.h"

namespace DV::ViewController {

class CurrencyUI : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<ItemPresentation> epicCoins_Presentation, epicDiamonds_Presentation;
    Engine::Ref<Engine::Camera> camEpicCurrencies;
    Engine::Ref<Engine::GameObject> containerSC, containerHC, containerSettings;
    Engine::Ref<Engine::Button> btnAddSc, btnAddHc;
    Engine::Ref<Engine::Button> btnSettings;  // in containerSettings: opens the settings pop-up
    Engine::Ref<Engine::Text> textHc;
    Engine::Ref<Engine::GameObject> trickstersUI;  // the row of trickster charges
    Engine::Ref<Engine::Transform> pivotSc, pivotHc;
    Engine::Ref<ProgressBar> pregressSc;  // the soft-currency bar toward the board's cap
    Engine::Ref<Engine::Text> textDice;   // the dice the player holds

    // The two falling-coin templates.
    Engine::Ref<Engine::GameObject> Pref_UIParticle_SC_DropOverBuilding, Pref_UIParticle_SC_FallFromPanel;
    std::shared_ptr<TemplatePool<UIParticleCurrencyFall>> particlesDropOverBuilding, particlesFallFromPanel;

    // --- Values on display ---
    int sc = 0;
    int hc = 0;
    int raidSc = 0;
    bool originalInteractionState_btnAddSc = true;

    Engine::RoutineHandle scHandle, hcHandle, raidScHandle, worldToUIHandle;

    void SetHC(int amount, bool progressive);
    void SetSC(int amount, bool progressive);
    void SetRaidSC(int amount, bool progressive);
    // The soft-currency bar directly (the controller's SetSC): total and progress.
    void ShowBar(int total, int progress, bool immediate);
    void ShowDice(int dice);

    void AppearEpicSC();
    void AppearEpicHC();
    void RetireEpicSC();
    void RetireEpicHC();
    void TravelCoins(glm::vec3 screenOrigin);
    void TravelDiamonds(glm::vec3 screenOrigin);
    // A falling coin of the pool (from the panel, or over a building) anchored at a world point.
    void DropCurrency(bool fromPanel, glm::vec3 worldTarget);
    // The three containers, the hard-currency shortcut and the trickster row at once.
    void ActiveAll(bool show);

    Engine::Camera* cam() const { return m_Cam.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Counter { HC, SC, RaidSC };
    Engine::Routine Count(Counter which, int target, bool progressive);
    Engine::Routine TravelRoutine(bool coins, glm::vec3 screenOrigin);
    void Show(Counter which, int value);
    void OpenStore(StoreSection section);
    void OpenSettings();
    void SetEpicCamera(bool enabled, bool log);

    Engine::Ref<Engine::Camera> m_Cam;
    Engine::EventToken m_FlightToken = 0;
    Engine::EventToken m_ScShortcutToken = 0, m_HcShortcutToken = 0, m_SettingsToken = 0;
};
DV_RECORD(CurrencyUI, epicCoins_Presentation, epicDiamonds_Presentation, camEpicCurrencies, containerSC, containerHC,
          containerSettings, btnAddSc, btnAddHc, btnSettings, textHc, trickstersUI, pivotSc, pivotHc, pregressSc, textDice,
          Pref_UIParticle_SC_DropOverBuilding, Pref_UIParticle_SC_FallFromPanel)

}  // namespace DV::ViewController
