#pragma once
// The raid lobby pop-up: the Vendetta, Random and Friends tabs, the list of candidates (a growing pool
// of entries), the text of an empty vendetta list, the developer's list refresh, and the panel shown
// instead of the lobby when no capo has energy left.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/RaidRecords.h"
#include "src/raid/lobby/CopiedEmpty.h"
#include "src/raid/lobby/RaidSocial_Target.h"
#include "src/raid/lobby/TypeTargetList.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

// A tab's list look.
struct ScrollBarSprites {
    std::shared_ptr<Engine::Sprite> background;
    Engine::Color bgColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color handleColor{1.0f, 1.0f, 1.0f, 1.0f};
};
DV_RECORD(ScrollBarSprites, background, bgColor, handleColor)

class RaidSocialUI : public PopUp {
public:
    static constexpr int kPoolSize = 15;

    // --- Authored ---
    Engine::Ref<Engine::GameObject> lobbyPanel;
    Engine::Ref<Engine::GameObject> notEnergyPanel;
    Engine::Ref<Engine::Button> btnVendetta, btnRandom, btnFriends, btnClose;
    Engine::Ref<RaidSocial_Target> prefTargetPlayer;  // an inactive entry
    Engine::Ref<Engine::Transform> container;
    Engine::Ref<Engine::GameObject> goTextNotTagetsVendetta;
    Engine::Ref<Engine::GameObject> imgVendettaOn, imgVendettaOff, imgRandomOn, imgRandomOff, imgFriendsOn, imgFriendsOff;
    Engine::Ref<Engine::Button> btnDebugRefreshList;
    Engine::Ref<Engine::Image> scrollBackground, scrollBar, listBackground;
    std::vector<ScrollBarSprites> scrollbarSprites;  // by tab
    Engine::Ref<Engine::Button> btnClosePopupNotEnergy;

    // --- State ---
    TypeTargetList typeTargetList = TypeTargetList::Random;
    bool canOpenLobby = true;
    bool shown = false;

    // The tab buttons (the controller opens the tab's list).
    std::function<void(TypeTargetList)> OnTab;
    // An entry was pressed.
    std::function<void(Model::Ref<Model::RaidCandidate>)> OnPicked;
    // The developer's refresh asks for a new lobby.
    std::function<void()> OnRefresh;

    void TabsSectionDim(TypeTargetList type);
    void RefreshTargetList(const Model::RefList<Model::RaidCandidate>& candidates, TypeTargetList type);
    void OnClickTabButton(TypeTargetList type);
    void CanOpenLobby(bool can) { canOpenLobby = can; }
    void CloseLobby();
    // The entries in use, in the list's order.
    std::vector<RaidSocial_Target*> Entries() const;
    // Every entry's picture and guardian count is done.
    bool EntriesFilled() const;

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override { return shown; }
    bool IsClosed() override { return !shown; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Engine::Routine FillWhenFetched(RaidSocialUI* self, RaidSocial_Target* entry, Model::Ref<Model::RaidCandidate> candidate,
                                           TypeTargetList type, int list);
    void ReturnAll();

    CopiedEmpty<std::unique_ptr<TemplatePool<RaidSocial_Target>>> m_Pool;
    CopiedEmpty<std::vector<Engine::Ref<RaidSocial_Target>>> m_Shown;
    CopiedEmpty<std::vector<std::pair<Engine::Button*, Engine::EventToken>>> m_Buttons;
    int m_List = 0;     // the fills of an older list are dropped
    int m_Pending = 0;  // entries waiting for their avatar
};
DV_RECORD(RaidSocialUI, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, lobbyPanel, notEnergyPanel,
          btnVendetta, btnRandom, btnFriends, btnClose, prefTargetPlayer, container, goTextNotTagetsVendetta, imgVendettaOn, imgVendettaOff,
          imgRandomOn, imgRandomOff, imgFriendsOn, imgFriendsOff, btnDebugRefreshList, scrollBackground, scrollBar, listBackground,
          scrollbarSprites, btnClosePopupNotEnergy)

}  // namespace DV::ViewController
