#pragma once
// The guardians screen's confirmation: lists the capos of the new layout that already guard another
// place and asks to confirm. Confirm and Close return the portraits to the pool and close the pop-up;
// then Confirm raises OnConfirm and Close OnReturn. The portrait pool (8 to start) is made at the
// first fill.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"
#include "src/board/worldpopup/PageIconsComp.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

class BusinessManager_PopupConfirm : public PopUp {
public:
    static constexpr int PoolSize = 8;

    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> m_AnimPlayer;
    Engine::Ref<Engine::GameObject> m_PrefCapoIcon;  // a portrait template carrying a CapoIconSlot
    Engine::Ref<Engine::Transform> m_ContainerIcons;
    Engine::Ref<Engine::Button> m_BtnConfirm, m_BtnClose;

    Engine::Event<> OnConfirm, OnReturn, OnOpenConfirmPopUp;

    void FillData(const std::vector<std::string>& capoIds);
    int PoolCount() const { return m_Pool ? m_Pool->LenghtPool() : 0; }

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Awake() override;

private:
    void Finish(bool confirmed);
    std::shared_ptr<TemplatePool<CapoIconSlot>> m_Pool;
};
DV_RECORD(BusinessManager_PopupConfirm, m_AnimPlayer, m_PrefCapoIcon, m_ContainerIcons, m_BtnConfirm, m_BtnClose)

}  // namespace DV::ViewController
