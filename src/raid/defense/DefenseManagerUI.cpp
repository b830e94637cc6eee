/*
 * Builds the bar of owned capos, keeps it and the power text current, and turns button clicks into
 * events for the screen's controller. CreateCaposUI fills the bar from the player state through a
 * portrait pool and registers the draggable portraits with the arena. The apply click compares the
 * arena's guardians with the stored list of the other place and either raises the finish event or
 * opens the confirmation first. Clean hands the portraits back, so the bar has to be created again
 * afterwards.
 */
#include "src/raid/defense/DefenseManagerUI.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/battle/drag/Capo2dArenaComp.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/defense/DefenseChange.h"

namespace DV::ViewController {

using Capos::CapoIconComponent;
using ServerMediation::GameStateService;

namespace {
// Null without a live service, so callers check the pointer before each use.
const Model::GameState* State() {
    return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
}
}  // namespace

void DefenseManagerUI::Awake() {
    AnimatedWindow::Awake();
    Start();
}

// Runs its body once, however often it is reached: Awake, CreateCaposUI and OpenVisuals all call
// it. Without the guard each button would get a second listener and one click would raise its
// event twice.
void DefenseManagerUI::Start() {
    if (m_Started) return;
    m_Started = true;
    if (Engine::Button* apply = btnContinue.Get()) apply->onClick.Add(this, [this] { OnClickContinue(); });
    if (Engine::Button* close = btnClose.Get()) close->onClick.Add(this, [this] { OnFinishEditGuardians.Invoke(false); });
    if (BusinessManager_PopupConfirm* confirm = m_PopupConfirm.Get()) {
        confirm->OnConfirm.Add(this, [this] { OnFinishEditGuardians.Invoke(true); });
        confirm->OnReturn.Add(this, [this] { OnReturn.Invoke(); });
        confirm->OnOpenConfirmPopUp.Add(this, [this] { OnOpenConfirmPopUp.Invoke(); });
    }
}

CapoArenaSystem* DefenseManagerUI::Arena() const {
    if (m_Arena) return m_Arena;
    return CapoArenaSystem::IsAlive() ? CapoArenaSystem::Instance() : nullptr;
}

// Builds the pool on first need and keeps it for later openings. False means there is no template
// to copy, and CreateCaposUI then leaves the bar empty.
bool DefenseManagerUI::EnsurePool() {
    if (m_PoolCapoIcons.icons) return true;
    CapoIconComponent* original = prefCapoIcon.Get();
    if (!original) {
        Engine::Debug::LogError("[GUARDIANS] no capo portrait template; the bar stays empty");
        return false;
    }
    m_PoolCapoIcons.icons = std::make_unique<TemplatePool<CapoIconComponent>>(original->GetGameObject(), kPoolSize, container.Get());
    return true;
}

// The other place's list is stored and the old icon references dropped before the early return, so
// both are up to date even when no bar can be built.
void DefenseManagerUI::CreateCaposUI(const std::vector<std::string>& otherDefense) {
    if (!m_Started) Start();
    m_CaposInOtherDefense = otherDefense;
    deployedIcons.clear();
    const Model::GameState* state = State();
    if (!state || !state->CapoStates || !EnsurePool()) return;
    for (const auto& capo : *state->CapoStates) {
        if (!capo) continue;
        const std::string id(Model::TextOrEmpty(capo->CapoID));
        if (id.empty()) continue;
        CapoIconComponent* icon = m_PoolCapoIcons.icons->Pick();
        // The bar ends here when the pool has no portrait to give; the remaining capos get none.
        if (!icon) break;
        // Portraits are reused between openings, so scale, data and the dead mark are set anew on
        // each pick.
        icon->GetTransform()->SetLocalScale(glm::vec3(1.0f));
        // With otherDefense {"a", "b"} and owned capos "a" and "c", "a" is marked busy and "c" is
        // not.
        const bool busy = std::find(otherDefense.begin(), otherDefense.end(), id) != otherDefense.end();
        icon->FillData(id, capo->Energy, true, busy, nullptr);
        icon->ShowCapoDead(false);
        if (auto* drag = icon->GetGameObject()->GetComponent<Capo2dArenaComp>()) {
            drag->m_IconIsAsBsnsManager = true;
            drag->SetCapoAvailable(true);
            drag->InitStatusAsGuardian(busy);
            if (CapoArenaSystem* arena = Arena()) arena->AddCapoIconToList(id, drag);
        }
        deployedIcons.emplace_back(icon);
        // One busy portrait is enough to make OnClickContinue check the layout before applying it.
        if (busy) m_ShowPopupConfirm = true;
    }
}

// Updates the portraits in place, without touching the pool. A capo that the state no longer knows
// keeps the values shown last.
void DefenseManagerUI::RefreshIcons() {
    const Model::GameState* state = State();
    if (!state) return;
    for (const auto& held : deployedIcons) {
        CapoIconComponent* icon = held.Get();
        if (!icon) continue;
        if (Model::Ref<Model::CapoState> capo = state->GetCapoState(icon->CapoId)) {
            icon->UpdateEnergy(capo->Energy);
            icon->UpdateLevel(capo->Level);
        }
    }
}

void DefenseManagerUI::UpdateCombatPower(int power) {
    if (Engine::Text* text = txPower.Get()) text->SetText(std::to_string(power));
}

void DefenseManagerUI::EnableApplyButton(bool enable) {
    if (Engine::Button* apply = btnContinue.Get()) apply->SetInteractable(enable);
}

void DefenseManagerUI::AllowClose(bool allow) {
    if (Engine::Button* close = btnClose.Get()) close->GetGameObject()->SetActive(allow);
}

void DefenseManagerUI::AllowScrolling(bool allow) {
    if (Engine::ScrollRect* bar = scroll.Get()) bar->SetEnabled(allow);
}

void DefenseManagerUI::SetInitialPosition() {
    if (Engine::ScrollRect* bar = scroll.Get()) bar->SetHorizontalNormalizedPosition(0.0f);
}

// The portraits go back to the pool before their references are dropped. The pool itself stays for
// the next CreateCaposUI.
void DefenseManagerUI::Clean() {
    if (m_PoolCapoIcons.icons) m_PoolCapoIcons.icons->ReturnAllToPool();
    deployedIcons.clear();
    m_CaposInOtherDefense.clear();
}

void DefenseManagerUI::OnClickContinue() {
    if (m_ShowPopupConfirm) {
        CapoArenaSystem* arena = Arena();
        m_CaposInArenaAsManagers =
            arena ? DV::Raid::BusyInOtherDefense(arena->GetGuardiansInArena(), m_CaposInOtherDefense) : std::vector<std::string>{};
        if (!m_CaposInArenaAsManagers.empty()) {
            if (BusinessManager_PopupConfirm* confirm = m_PopupConfirm.Get()) {
                confirm->FillData(m_CaposInArenaAsManagers);
                confirm->Open();
                // Nothing is raised yet: the pop-up's OnConfirm, wired in Start, raises the finish
                // event with true, while its OnReturn only passes on the return event.
                return;
            }
            Engine::Debug::LogError("[GUARDIANS] no confirmation pop-up; the layout is applied without it");
        }
    }
    OnFinishEditGuardians.Invoke(true);
}

// Parent and window are activated before the base class opens the visuals, and the listeners are
// in place by then even if the window was inactive until now.
void DefenseManagerUI::OpenVisuals() {
    // The screen's canvas stays off over the board until the screen opens.
    if (Engine::Transform* parent = GetTransform()->GetParent()) parent->GetGameObject()->SetActive(true);
    GetGameObject()->SetActive(true);
    if (!m_Started) Start();
    AnimatedWindow::OpenVisuals();
}

// The base class starts the closing, and the routine then waits for its end.
void DefenseManagerUI::CloseVisuals() {
    AnimatedWindow::CloseVisuals();
    m_Routines.StartRoutine(HideRoutine());
}

// Open means fully open: a progress of 0.99 still gives false. A window without an animation
// player counts as open.
bool DefenseManagerUI::IsOpen() {
    const UIAnimationPlayer* live = player.Get();
    return !live || live->GetProgress01() == 1.0f;
}

// The parent canvas goes off only after the window reports closed; switching it off earlier would
// cut the closing animation short.
Engine::Routine DefenseManagerUI::HideRoutine() {
    co_await Engine::Wait::Until([this] { return IsClosed(); });
    if (Engine::Transform* parent = GetTransform()->GetParent()) parent->GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
