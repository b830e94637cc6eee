/*
 * Shows the raid lobby and turns candidates into pooled entries. A tab button changes the look at
 * once and then calls OnTab; the owner answers with RefreshTargetList, which empties the old list
 * and builds the new one. Entries with an avatar to fetch are filled later by a routine, the
 * others immediately. m_List numbers the lists and m_Pending counts the entries still waiting, so
 * a late routine can tell that its list is gone. A press on an entry travels out through OnPicked.
 */
#include "src/raid/lobby/RaidSocialUI.h"

#include "platform/routines/Wait.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/core/server/ServerComConstants.h"
#include "src/tutorial/tips/TutorialService.h"

namespace DV::ViewController {

namespace {

void Shown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(shown);
}

}  // namespace

void RaidSocialUI::Awake() {
    PopUp::Awake();
    if (Engine::Button* refresh = btnDebugRefreshList.Get())
        refresh->GetGameObject()->SetActive(!ServerCom::ServerComConstants::InProdEnv() && !ServerCom::ServerComConstants::InStagEnv());
    // Built once, and only when the template entry exists; without a pool RefreshTargetList leaves
    // the list empty.
    if (RaidSocial_Target* pref = prefTargetPlayer.Get(); pref && !*m_Pool)
        *m_Pool = std::make_unique<TemplatePool<RaidSocial_Target>>(pref->GetGameObject(), kPoolSize, container.Get());
    auto wire = [this](const Engine::Ref<Engine::Button>& button, std::function<void()> handler) {
        // Button and token are kept together because OnDestroy needs both to take the handler off
        // again.
        if (Engine::Button* live = button.Get()) m_Buttons->emplace_back(live, live->onClick.Add(this, std::move(handler)));
    };
    wire(btnVendetta, [this] { OnClickTabButton(TypeTargetList::Vendetta); });
    wire(btnRandom, [this] { OnClickTabButton(TypeTargetList::Random); });
    wire(btnFriends, [this] { OnClickTabButton(TypeTargetList::Friends); });
    wire(btnClose, [this] { CloseLobby(); });
    wire(btnClosePopupNotEnergy, [this] { Close(); });
    wire(btnDebugRefreshList, [this] {
        if (OnRefresh) OnRefresh();
    });
    Shown(lobbyPanel, false);
    Shown(notEnergyPanel, false);
}

void RaidSocialUI::OnDestroy() {
    for (auto& [button, token] : *m_Buttons) button->onClick.Remove(token);
    m_Buttons->clear();
}

void RaidSocialUI::TabsSectionDim(TypeTargetList type) {
    // Stored before anything is drawn: the controller's CurrentTab reads this field, so it also
    // decides the raid type that is reported.
    typeTargetList = type;
    Shown(imgVendettaOn, type == TypeTargetList::Vendetta);
    Shown(imgVendettaOff, type != TypeTargetList::Vendetta);
    Shown(imgRandomOn, type == TypeTargetList::Random);
    Shown(imgRandomOff, type != TypeTargetList::Random);
    Shown(imgFriendsOn, type == TypeTargetList::Friends);
    Shown(imgFriendsOff, type != TypeTargetList::Friends);
    const auto tab = static_cast<size_t>(type);
    // Tabs index the authored looks, Vendetta 0, Random 1, Friends 2. With only two looks
    // authored, Friends keeps the colours of the tab before.
    if (tab < scrollbarSprites.size()) {
        const ScrollBarSprites& look = scrollbarSprites[tab];
        if (Engine::Image* list = listBackground.Get(); list && look.background) list->SetSprite(look.background);
        if (Engine::Image* back = scrollBackground.Get()) back->SetColor(look.bgColor);
        if (Engine::Image* bar = scrollBar.Get()) bar->SetColor(look.handleColor);
    }
    for (const auto& image : {scrollBackground, scrollBar})
        if (Engine::Image* live = image.Get()) live->GetGameObject()->SetActive(true);
}

void RaidSocialUI::ReturnAll() {
    // A new number makes each fill routine still waiting give up, so the pending count can restart
    // at zero without them.
    ++m_List;
    m_Pending = 0;
    // Entries give their guardian icons back before they return to the pool themselves, so a
    // reused entry does not start with the icons of its former candidate.
    for (auto& entry : *m_Shown)
        if (RaidSocial_Target* live = entry.Get()) live->ReturnGuardians();
    m_Shown->clear();
    if (*m_Pool) (*m_Pool)->ReturnAllToPool();
}

void RaidSocialUI::RefreshTargetList(const Model::RefList<Model::RaidCandidate>& candidates, TypeTargetList type) {
    ReturnAll();
    const bool empty = !candidates || candidates->empty();
    // Judged by the tab on display, not by the type argument; an absent list counts as empty.
    Shown(goTextNotTagetsVendetta, typeTargetList == TypeTargetList::Vendetta && empty);
    if (empty || !*m_Pool) return;
    for (const auto& candidate : *candidates) {
        if (!candidate) continue;
        RaidSocial_Target* entry = (*m_Pool)->Pick();
        // When the pool hands out nothing more, the rest of the candidates is left out.
        if (!entry) break;
        // The pool keeps its objects in creation order; the list's order is the answer's.
        entry->GetTransform()->SetAsLastSibling();
        entry->OnPicked = [this](Model::Ref<Model::RaidCandidate> picked) {
            if (OnPicked) OnPicked(std::move(picked));
        };
        m_Shown->emplace_back(entry);
        // A candidate without a profile gets "none" and is filled at once. This also means
        // FillWhenFetched can read the profile without a check.
        const std::string avatar = candidate->profile ? std::string(Model::TextOrEmpty(candidate->profile->avatar)) : std::string("none");
        if (avatar == "none" || !Capos::CapoFetchController::IsAlive()) {
            entry->FillData(candidate, type);
        } else {
            // Counted before the routine starts, so EntriesFilled cannot report a finished list
            // while this entry still waits.
            ++m_Pending;
            StartRoutine(FillWhenFetched(this, entry, candidate, type, m_List));
        }
    }
}

Engine::Routine RaidSocialUI::FillWhenFetched(RaidSocialUI* self, RaidSocial_Target* entry, Model::Ref<Model::RaidCandidate> candidate,
                                              TypeTargetList type, int list) {
    // The entry may be destroyed during the waits, so it is held by a reference that can be asked
    // again afterwards instead of by the raw pointer.
    Engine::Ref<RaidSocial_Target> kept(entry);
    Capos::CapoFetchController* fetch = Capos::CapoFetchController::Instance();
    fetch->FetchSpecificCapo2D(std::string(Model::TextOrEmpty(candidate->profile->avatar)));
    co_await Engine::Wait::Frame();
    // Also ends when the fetch controller goes away; the entry is then filled without waiting for
    // the capo.
    co_await Engine::Wait::Until([] { return !Capos::CapoFetchController::IsAlive() || Capos::CapoFetchController::Instance()->ready(); });
    co_await Engine::Wait::Frame();
    // A newer list took the entry back meanwhile.
    if (list != self->m_List || !kept.Get()) co_return;
    --self->m_Pending;
    kept->FillData(std::move(candidate), type);
}

bool RaidSocialUI::EntriesFilled() const {
    // Waiting entries have not begun their attack count, so they are ruled out first; after that
    // each live entry must have finished its own.
    if (m_Pending > 0) return false;
    for (const auto& entry : *m_Shown)
        if (RaidSocial_Target* live = entry.Get(); live && !live->AttackCounted()) return false;
    return true;
}

std::vector<RaidSocial_Target*> RaidSocialUI::Entries() const {
    std::vector<RaidSocial_Target*> entries;
    for (const auto& entry : *m_Shown)
        if (RaidSocial_Target* live = entry.Get()) entries.push_back(live);
    return entries;
}

void RaidSocialUI::OnClickTabButton(TypeTargetList type) {
    TabsSectionDim(type);
    if (OnTab) OnTab(type);
}

void RaidSocialUI::CloseLobby() {
    // Empties the list before closing, which also cancels the fills still waiting for an avatar.
    ReturnAll();
    Close();
}

void RaidSocialUI::PopInVisuals() {
    // Set in both branches: the no-energy panel counts as open too, so it can be closed and the
    // controller does not open the pop-up a second time.
    shown = true;
    if (!canOpenLobby) {
        Shown(lobbyPanel, false);
        Shown(notEnergyPanel, true);
        return;
    }
    if (ServerMediation::TutorialService::IsAlive()) ServerMediation::TutorialService::Instance()->TryShowTutorial("ft_lobby");
    Shown(notEnergyPanel, false);
    Shown(lobbyPanel, true);
}

void RaidSocialUI::PopOutVisuals() {
    shown = false;
    Shown(lobbyPanel, false);
    Shown(notEnergyPanel, false);
}

}  // namespace DV::ViewController
