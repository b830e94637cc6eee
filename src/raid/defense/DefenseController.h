#pragma once
// The guardians screen: stages the bank's or the gate's arena with the stored guardians, lets the
// player drag owned capos onto its defense slots, shows their combat power, and sends the new layout
// (set-defense) only when the guardians or their cells changed. Closing goes behind the loading
// curtain, which holds until the answer (or the skip) has been handled and the arena is gone.
//
// Failures: an arena that cannot be staged (no combat tile, no scene) closes the screen again at once
// with an error log; a failed set-defense keeps the stored layout (a layout is stored only from an
// answer) and the screen closes when the facade calls back.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/Vector2Int.h"
#include "platform/routines/Routine.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/configs/BoardConfigs.h"
#include "src/raid/defense/DefenseManagerUI.h"

namespace DV::ViewController {

class DefenseController : public SingletonAsComponent<DefenseController> {
public:
    static constexpr float kOpenSettle = 0.3f;

    // --- Authored ---
    Engine::Ref<DefenseManagerUI> defenseManagerUI;

    // --- Neighbours ---
    CapoArenaSystem* m_Arena = nullptr;  // the arena singleton when not set

    // --- State ---
    bool isOpenArena = false;
    std::vector<std::string> allGuardiansInDefense;
    Model::Ref<Model::BoardConfig> m_BoardConfig;
    std::vector<std::string> guardiansInBank, guardiansInGate;
    bool isABank = false;
    std::vector<Engine::Vector2Int> initialPositions;
    bool wasChanges = false;

    // Raised when the screen has closed: the set-defense answer (null when nothing was sent or the
    // request failed).
    Engine::Event<const Model::SetDefenseResponse*> OnGuardiansClosed;

    // Refused (false, logged) while the screen is open or without a player state.
    bool Open(bool bank);
    bool IsOpen() const;
    void AllowCapoDrag(bool allow);
    void RefreshBtnApplyAndCombtPower(const std::vector<std::string>& caposInArena);
    void CloseGuardiansManagement(bool changed);
    // Set-defense requests sent since the scene started (tests and diagnostics).
    int SetDefenseRequests() const { return m_Requests; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    CapoArenaSystem* Arena() const;
    Engine::Routine OpenRoutine();
    void ResponseCommandSetGuardians(Model::Ref<Model::SetDefenseResponse> answer);
    void Abort(const std::string& why);
    std::vector<Engine::Vector2Int> CurrentCells() const;
    void UseOwnBar(bool own);

    bool m_Started = false;
    bool m_Closing = false;
    int m_Requests = 0;
    Engine::EventToken m_ArenaToken = 0, m_UpgradeToken = 0;
    Engine::Ref<CapoArenaSystem> m_JoinedArena;
    Engine::Ref<Capo2dController> m_PreviousBar;  // the arena's bar before the screen took it over
    Engine::RoutineHandle m_OpenHandle;
};
DV_RECORD(DefenseController, defenseManagerUI)

}  // namespace DV::ViewController
