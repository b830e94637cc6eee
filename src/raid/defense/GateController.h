#pragma once
// The gate's guardians: the menu bar's defense button opens the guardians screen for the gate. The
// tutorial's switches (close button, scrolling, interaction) are reset at each board start.

#include <string>
#include <vector>

#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/configs/BoardConfigs.h"
#include "src/raid/defense/DefenseController.h"

namespace DV::ViewController {

class GateController : public SingletonAsComponent<GateController> {
public:
    // --- Authored ---
    Engine::Ref<DefenseController> m_defenseController;  // the scene's defense controller when not set
    Engine::Ref<DefenseManagerUI> defenseManagerUI;       // its window when not set

    // --- State ---
    bool allowInteraction = true;
    std::vector<std::string> guardiansInGateDefense;
    std::vector<std::string> temp_gateDefense;
    Model::Ref<Model::BoardConfig> m_BoardConfig;

    void CustomStart();
    bool Open();
    bool IsOpen() const;
    bool isOpenArena() const;
    void AllowClose(bool allow);
    void AllowInteraction(bool allow) { allowInteraction = allow; }
    void AllowScrolling(bool allow);
    void GetRosterIconAvailable() {}
    void RefreshIconsOverBusiness();

protected:
    void Start() override;

private:
    DefenseController* Defense() const;
    DefenseManagerUI* Window() const;
};
DV_RECORD(GateController, m_defenseController, defenseManagerUI)

}  // namespace DV::ViewController
