/*
 * Turns drags and clicks on one portrait into events that carry its capo id, and shows the
 * portrait's availability and guardian state. The events are shared by all portraits, so a
 * listener has to sort out by id which ones concern it. SetCapoAvailable builds on the flag that
 * InitStatusAsGuardian stores, so the guardian status has to be set first.
 */
#include "src/battle/drag/Capo2dArenaComp.h"

namespace {
// Lets CapoId return a reference even when there is no icon.
const std::string kNoCapo;
}

// The function-local static is created on first use, so subscribers do not depend on the
// initialization order of static objects.
Engine::Event<const std::string&, const Engine::PointerEventData&>& Capo2dArenaComp::OnCapoBeginDrag() {
    static Engine::Event<const std::string&, const Engine::PointerEventData&> event;
    return event;
}
Engine::Event<const std::string&, const Engine::PointerEventData&>& Capo2dArenaComp::OnCapoDrag() {
    static Engine::Event<const std::string&, const Engine::PointerEventData&> event;
    return event;
}
Engine::Event<const std::string&, const Engine::PointerEventData&>& Capo2dArenaComp::OnCapoEndDrag() {
    static Engine::Event<const std::string&, const Engine::PointerEventData&> event;
    return event;
}
Engine::Event<const std::string&>& Capo2dArenaComp::OnCapoBtnPressed() {
    static Engine::Event<const std::string&> event;
    return event;
}

void Capo2dArenaComp::Awake() {
    if (!m_CapoIcon.Get()) m_CapoIcon = GetComponent<DV::Capos::CapoIconComponent>();
    if (Engine::Button* button = m_BtnSelection.Get()) {
        // The click handler holds a checked reference, so a click that arrives after the portrait
        // is gone raises nothing.
        Engine::Ref<Capo2dArenaComp> self(this);
        m_ClickToken = button->onClick.Add([self] {
            if (Capo2dArenaComp* comp = self.Get()) OnCapoBtnPressed().Invoke(comp->CapoId());
        });
    }
}

void Capo2dArenaComp::OnDestroy() {
    if (Engine::Button* button = m_BtnSelection.Get(); button && m_ClickToken) button->onClick.Remove(m_ClickToken);
    m_ClickToken = 0;
}

const std::string& Capo2dArenaComp::CapoId() const {
    const DV::Capos::CapoIconComponent* icon = m_CapoIcon.Get();
    return icon ? icon->CapoId : kNoCapo;
}

void Capo2dArenaComp::OnBeginDrag(Engine::PointerEventData& e) { OnCapoBeginDrag().Invoke(CapoId(), e); }
void Capo2dArenaComp::OnDrag(Engine::PointerEventData& e) { OnCapoDrag().Invoke(CapoId(), e); }
void Capo2dArenaComp::OnEndDrag(Engine::PointerEventData& e) { OnCapoEndDrag().Invoke(CapoId(), e); }

// DimImages gets the opposite flag: dimming passes false.
void Capo2dArenaComp::Dim(bool dimmed) {
    if (DV::Capos::CapoIconComponent* icon = m_CapoIcon.Get()) icon->DimImages(!dimmed);
}

void Capo2dArenaComp::SetCapoAvailable(bool available) {
    m_Available = available;
    Dim(!available);
    if (Engine::GameObject* check = m_IconCheckCapoInArena.Get()) check->SetActive(!available);
    // Portraits outside the guardians bar are finished here; the rest concerns guardian markers.
    if (!m_IconIsAsBsnsManager) return;
    if (Engine::GameObject* markers = m_ContainerIconsAlreadyManager.Get()) markers->SetActive(m_IsWorkingInAnotherBusiness);
    if (Engine::Image* image = m_ImgInAnotherBsns.Get()) image->SetEnabled(true);
    if (!m_IsWorkingInAnotherBusiness) return;
    // A capo that guards the other place stays dimmed even when available: Dim(false) ran above,
    // and this dims it again. When it is unavailable, the check mark shows and m_Working is
    // hidden.
    if (available) Dim(true);
    if (Engine::GameObject* working = m_Working.Get()) working->SetActive(available);
}

void Capo2dArenaComp::InitStatusAsGuardian(bool workingInAnotherBusiness) {
    m_IsWorkingInAnotherBusiness = workingInAnotherBusiness;
    if (Engine::GameObject* markers = m_ContainerIconsAlreadyManager.Get()) markers->SetActive(workingInAnotherBusiness);
    Dim(false);
    if (!workingInAnotherBusiness) return;
    Dim(true);
    if (Engine::GameObject* working = m_Working.Get()) working->SetActive(true);
    if (Engine::Image* image = m_ImgInAnotherBsns.Get()) image->SetEnabled(true);
}
