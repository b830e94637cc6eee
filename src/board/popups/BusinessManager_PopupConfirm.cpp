/*
 * Runs a confirmation pop-up: FillData lays out one portrait per ID, and both buttons end in
 * Finish, which clears the portraits, closes and reports the choice.
 */
#include "src/board/popups/BusinessManager_PopupConfirm.h"

#include "platform/core/GameObject.h"

namespace DV::ViewController {

void BusinessManager_PopupConfirm::Awake() {
    PopUp::Awake();
    if (m_BtnConfirm) m_BtnConfirm->onClick.Add(this, [this] { Finish(true); });
    if (m_BtnClose) m_BtnClose->onClick.Add(this, [this] { Finish(false); });
}

// Adds to the portraits already out; only Finish takes them back. An ID for which the pool yields
// no slot is skipped.
void BusinessManager_PopupConfirm::FillData(const std::vector<std::string>& capoIds) {
    if (!m_Pool) m_Pool = std::make_shared<TemplatePool<CapoIconSlot>>(m_PrefCapoIcon.Get(), PoolSize, m_ContainerIcons.Get());
    for (const std::string& id : capoIds) {
        if (CapoIconSlot* icon = m_Pool->Pick()) icon->FillData(id, false, false, false);
    }
}

// The event comes last, so a listener that fills the pop-up again does not lose its new portraits
// to the return.
void BusinessManager_PopupConfirm::Finish(bool confirmed) {
    if (m_Pool) m_Pool->ReturnAllToPool();
    Close();
    if (confirmed) {
        OnConfirm.Invoke();
    } else {
        OnReturn.Invoke();
    }
}

void BusinessManager_PopupConfirm::PopInVisuals() {
    if (!m_AnimPlayer) {
        OnOpenConfirmPopUp.Invoke();
        return;
    }
    m_AnimPlayer->PlayForward();
    OnOpenConfirmPopUp.Invoke();
}

void BusinessManager_PopupConfirm::PopOutVisuals() {
    if (m_AnimPlayer) m_AnimPlayer->PlayBackwards();
}

// Mid-animation, at 0.5 say, the pop-up is neither closable nor closed. Without a player both are
// true.
bool BusinessManager_PopupConfirm::CanBeClosed() { return !m_AnimPlayer || m_AnimPlayer->GetProgress01() == 1.0f; }

bool BusinessManager_PopupConfirm::IsClosed() { return !m_AnimPlayer || m_AnimPlayer->GetProgress01() == 0.0f; }

}  // namespace DV::ViewController
