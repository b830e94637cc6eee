#pragma once
// The guardians screen's window: the bar of the player's capos (those guarding the other place marked
// busy), the guardians' combat power, the apply and close buttons, and the confirmation that lists
// the capos of the new layout already guarding the other place.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/board/popups/BusinessManager_PopupConfirm.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/popups/Window.h"

namespace DV::ViewController {

class DefenseManagerUI : public AnimatedWindow {
public:
    static constexpr int kPoolSize = 9;

    // --- Authored ---
    Engine::Ref<Capos::CapoIconComponent> prefCapoIcon;  // an inactive bar portrait
    Engine::Ref<BusinessManager_PopupConfirm> m_PopupConfirm;
    Engine::Ref<Engine::Transform> container;
    Engine::Ref<Engine::ScrollRect> scroll;
    Engine::Ref<Engine::Text> txPower;
    Engine::Ref<Engine::Button> btnClose;
    Engine::Ref<Engine::Button> btnContinue;  // apply
    Engine::Ref<Engine::Text> txBtnContinue, txBtnReturn, txGuardiansHeader, txGuardiansDescription;
    Engine::Ref<Capo2dController> m_Bar;  // relays the bar's drags to the arena while the screen is open

    // --- Neighbours ---
    CapoArenaSystem* m_Arena = nullptr;  // the arena singleton when not set

    // --- State ---
    std::vector<std::string> m_CaposInOtherDefense;
    std::vector<std::string> m_CaposInArenaAsManagers;
    bool m_ShowPopupConfirm = false;
    std::vector<Engine::Ref<Capos::CapoIconComponent>> deployedIcons;

    // True: apply the arena's layout; false: leave without it.
    Engine::Event<bool> OnFinishEditGuardians;
    Engine::Event<> OnReturn;
    Engine::Event<> OnOpenConfirmPopUp;

    // One portrait per owned capo, in the player state's order; those in `otherDefense` marked busy.
    void CreateCaposUI(const std::vector<std::string>& otherDefense);
    void RefreshIcons();
    void UpdateCombatPower(int power);
    void EnableApplyButton(bool enable);
    void AllowClose(bool allow);
    void AllowScrolling(bool allow);
    void SetInitialPosition();
    void Clean();
    void OnClickContinue();

    void OpenVisuals() override;
    void CloseVisuals() override;
    bool IsOpen();

protected:
    void Awake() override;
    void Start() override;

private:
    bool EnsurePool();
    CapoArenaSystem* Arena() const;
    Engine::Routine HideRoutine();

    struct Pool {
        std::unique_ptr<TemplatePool<Capos::CapoIconComponent>> icons;
        Pool() = default;
        Pool(const Pool&) {}
        Pool& operator=(const Pool&) { return *this; }
    };
    Pool m_PoolCapoIcons;
    bool m_Started = false;
    Engine::RoutineOwner m_Routines;
};
DV_RECORD(DefenseManagerUI, aWindowToGetBackWhenClosing, player, prefCapoIcon, m_PopupConfirm, container, scroll, txPower, btnClose,
          btnContinue, txBtnContinue, txBtnReturn, txGuardiansHeader, txGuardiansDescription, m_Bar)

}  // namespace DV::ViewController
