/*
 * Forwards the gate's guardians requests to the shared defense controller and its window. Both are
 * looked up on each call, the authored reference first, so nothing is cached that could go stale.
 * With neither at hand, opening fails with an error log, the queries answer false and the switches
 * do nothing.
 */
#include "src/raid/defense/GateController.h"

#include "platform/core/Debug.h"
#include "src/board/buildings/Business.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ViewController {

DefenseController* GateController::Defense() const {
    if (DefenseController* own = m_defenseController.Get()) return own;
    return DefenseController::IsAlive() ? DefenseController::Instance() : nullptr;
}

// Falls back to the window of whichever controller Defense() finds, so an authored window works
// even without a controller.
DefenseManagerUI* GateController::Window() const {
    if (DefenseManagerUI* own = defenseManagerUI.Get()) return own;
    DefenseController* defense = Defense();
    return defense ? defense->defenseManagerUI.Get() : nullptr;
}

void GateController::Start() {
    using ServerMediation::GameStateService;
    const Model::GameState* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    // Read once, for the board that is current at start; without a player state m_BoardConfig is
    // left as it was.
    if (state) m_BoardConfig = ServerMediation::ConfigMediationService::Instance()->GetBoardConfig(state->CurrentBoardID);
}

// Undoes whatever the switches were set to before, so a board never starts with a locked close
// button or bar.
void GateController::CustomStart() {
    allowInteraction = true;
    AllowClose(true);
    AllowScrolling(true);
}

bool GateController::Open() {
    DefenseController* defense = Defense();
    if (!defense) {
        Engine::Debug::LogError("[GUARDIANS] no defense controller: the gate's guardians screen is not opened");
        return false;
    }
    // False selects the gate, true would select the bank. The controller's own refusal is passed
    // on to the caller.
    return defense->Open(false);
}

bool GateController::IsOpen() const {
    const DefenseController* defense = Defense();
    return defense && defense->IsOpen();
}

bool GateController::isOpenArena() const {
    const DefenseController* defense = Defense();
    return defense && defense->isOpenArena;
}

void GateController::AllowClose(bool allow) {
    if (DefenseManagerUI* window = Window()) window->AllowClose(allow);
}

void GateController::AllowScrolling(bool allow) {
    if (DefenseManagerUI* window = Window()) window->AllowScrolling(allow);
}

void GateController::RefreshIconsOverBusiness() {
    if (BusinessController::IsAlive()) BusinessController::Instance()->RefreshBusiness3dStatusVisuals();
}

}  // namespace DV::ViewController
