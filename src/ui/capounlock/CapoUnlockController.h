#pragma once
// Presents the capos the player has come to own: a check compares the player's capo list with the
// capos known before; when it grew, one analytics event goes out per new capo and a routine presents
// them one after another in a window (waiting while NeedPause is set and while a reward reveal
// shows, with the menu buttons locked), then takes the live list as known. A scene singleton.

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/ui/capounlock/CapoUnlockUI.h"
#include "src/ui/capounlock/CapoUnlockView.h"
#include "src/ui/particles/UIParticlesImage.h"

namespace DV::ViewController {

class CapoUnlockController : public SingletonAsComponent<CapoUnlockController> {
public:
    static constexpr double FetchWaitSeconds = 5.0;
    static constexpr double RevealDelaySeconds = 0.3;

    // --- Authored ---
    Engine::Ref<UIParticlesImage> rareParticles, commonParticles, epicParticles;
    Engine::Color colorUncommon{0.3f, 0.8f, 0.3f, 1.0f};
    Engine::Color colorRare{0.3f, 0.5f, 1.0f, 1.0f};
    Engine::Color coloraEpic{0.7f, 0.3f, 0.9f, 1.0f};
    Engine::Ref<CapoUnlockUI> capoUnlockUI;
    ICapoUnlockView* unlockView = nullptr;  // a plugged window, used when none is authored

    // --- State ---
    bool checkContinue = false;
    bool done = false;
    bool newCapo = false;
    bool nextCheckManually = false;
    DV::Model::RewardDataSource CacheSource = DV::Model::RewardDataSource::StorePurchase;
    std::vector<DV::Model::CapoState> lastCapos;
    std::vector<DV::Model::CapoState> currentCapos;
    std::vector<DV::Model::CapoConfig> unlockedCapos;
    std::vector<DV::Model::CapoConfig> capoConfigs;
    Engine::Ref<Window> backWindow;

    bool NeedPause() const { return needPause; }
    void NeedPause(bool pause) { needPause = pause; }

    void CustomStart();
    void CheckForNewCapos(Window* backWindow);
    void ShowSpecificCapoUnlock(const std::string& capoId);
    void NextCheckCapoManually() { nextCheckManually = true; }
    // The stats page's continue button.
    void Continue() { checkContinue = true; }
    Engine::Color GetRarityColor(int rarity) const;

protected:
    void Awake() override;

private:
    Engine::Routine Present();
    ICapoUnlockView* View() const;
    std::vector<DV::Model::CapoState> LiveCapos() const;
    const DV::Model::CapoConfig* ConfigOf(const std::string& capoId) const;
    bool needPause = false;
    Engine::RunningRoutine presentation;
};
DV_RECORD(CapoUnlockController, capoUnlockUI, rareParticles, commonParticles, epicParticles, colorUncommon, colorRare, coloraEpic)

}  // namespace DV::ViewController
