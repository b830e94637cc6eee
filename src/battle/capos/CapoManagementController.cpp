/*
 * Resolves a capo id from the collection, the arena or a daily offer to a state record (the
 * player's own, the raid team's, or a fresh level-1 one) and pushes it through Refresh into the
 * pop-up, which shares it out among its panels. Refresh is the common path: it remembers the state
 * and the source, so the arrows, ManualRefresh and the upgrade answer can redraw without being
 * told where the pop-up was opened from. Each opening puts context, arrows and data in place
 * before the pop-up rises. Energy events reach the pop-up through a subscription that is dropped
 * again when the close button is pressed.
 */
#include "src/battle/capos/CapoManagementController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoDetailSeams.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/capounlock/CapoVoicesProvider.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::Capos {

namespace {
using ServerMediation::GameStateService;

// Null once the state service is gone, so the helpers below test it and fall back to false,
// nothing or zero.
Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }
bool InRaid() {
    auto* state = State();
    return state && state->InRaidMode;
}
bool InFTUE() {
    auto* state = State();
    return state && state->InFTUE;
}
// Hands out a copy instead of the shared record. An id without a record and an absent game state
// both give nullopt, so callers need a single test.
std::optional<Model::CapoState> Owned(const std::string& capoId) {
    auto* state = State();
    auto owned = state ? state->GetCapoState(capoId) : nullptr;
    if (!owned) return std::nullopt;
    Model::CapoState copy;
    copy.Clone(owned.get());
    return copy;
}
// Only used to decide on the arrows, which need at least two capos to browse between.
int OwnedCount() {
    auto* state = State();
    return state && state->CapoStates ? static_cast<int>(state->CapoStates->size()) : 0;
}
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(active);
}
// The object carrying the component is what gets switched, so a hidden panel takes its whole
// content with it.
template <class T>
void ShowPanel(const Engine::Ref<T>& panel, bool shown) {
    if (T* live = panel.Get()) live->GetGameObject()->SetActive(shown);
}
}  // namespace

// Built at first use and returned by reference, so a neighbour registered later is seen by the
// panels at once. Its pointers may be null and are tested where they are used.
CapoDetailNeighbourSet& CapoDetailNeighbours() {
    static CapoDetailNeighbourSet set;
    return set;
}

// --- Pop-up ---

void CapoManagementPopup::Awake() {
    PopUp::Awake();
    if (btnClose) btnClose->onClick.Add(this, [this] { CloseFromButton(); });
    // The controller is looked up at the press, not here, so it need not exist yet when the pop-up
    // awakes.
    if (btnNextCapo) btnNextCapo->onClick.Add(this, [] { CapoManagementController::Instance()->ShowNextCapo(); });
    if (btnPrevCapo) btnPrevCapo->onClick.Add(this, [] { CapoManagementController::Instance()->ShowPrevCapo(); });
}

// The collection's icons are redrawn first, because an upgrade made here may have changed what
// they show. The event raised after Close is what makes the controller end its energy
// subscription.
void CapoManagementPopup::CloseFromButton() {
    if (CapoCollectionController::IsAlive())
        if (CapoCollectionUI* collection = CapoCollectionController::Instance()->capoCollectionUI.Get()) collection->RefreshIcons();
    Close();
    OnCapoManagementClosed.Invoke();
}

void CapoManagementPopup::InjectData(const CapoData& data, CapoManagementSource source) {
    // Both values are kept because validateRevive reads them later, on energy events that bring no
    // capo data of their own.
    currentCapoData = data;
    currentDataSource = source;
    if (auto* info = panelCapoInfo.Get()) info->InjectData(data);
    if (auto* combat = panelCombatInfo.Get()) combat->InjectData(data);
    auto* upgrade = panelUpgradeInfo.Get();
    auto* restore = panelRestoreCapo.Get();
    auto* energy = moduleEnergy.Get();
    const std::string id = data.capoConfig.CapoId.value_or("");
    // A capo the player does not own (a daily offer's) shows the pop-up's own level-1 state.
    std::optional<Model::CapoState> standIn;
    // Stays empty for an owned capo: the energy module then reads the player's record afresh at
    // each energy change.
    if (!Owned(id)) standIn = data.capoState;
    const bool zeroEnergy = data.capoState.Energy <= 0;
    // The sources differ in what the player may do. The upgrade button is offered from the
    // collection and a local battle only, the buy panel from a daily offer only, and the restore
    // button can appear only in the two battle sources.
    switch (source) {
    case CapoManagementSource::capoCollection:
        ShowPanel(panelUpgradeInfo, true);
        if (upgrade) upgrade->InjectData(data, true);
        ShowPanel(panelBuyCapoDailyOffer, false);
        if (energy) energy->InjectData(id, standIn);
        if (restore) restore->InjectData(data, false);
        if (restore) restore->ActiveReviveBtn(false);
        break;
    case CapoManagementSource::dailyOffer:
        ShowPanel(panelUpgradeInfo, true);
        if (upgrade) upgrade->InjectData(data, false);
        ShowPanel(panelBuyCapoDailyOffer, true);
        if (energy) energy->InjectData(id, standIn);
        if (restore) restore->ActiveReviveBtn(false);
        break;
    case CapoManagementSource::guardians:
        ShowPanel(panelUpgradeInfo, true);
        if (upgrade) upgrade->InjectData(data, false);
        ShowPanel(panelBuyCapoDailyOffer, false);
        if (energy) energy->InjectData(id, standIn);
        if (restore) restore->ActiveReviveBtn(false);
        break;
    case CapoManagementSource::localBattle:
        ShowPanel(panelUpgradeInfo, true);
        if (upgrade) upgrade->InjectData(data, true);
        ShowPanel(panelBuyCapoDailyOffer, false);
        if (energy) energy->InjectData(id, standIn);
        if (restore) restore->InjectData(data, false);
        if (restore) restore->ActiveReviveBtn(zeroEnergy);
        break;
    // Death counts beside energy here: a dead raid capo with 3 energy left still gets the button,
    // while in a local battle only energy of 0 or less shows it. No upgrade is offered during a
    // raid.
    case CapoManagementSource::raidBattle:
        ShowPanel(panelUpgradeInfo, false);
        ShowPanel(panelBuyCapoDailyOffer, false);
        if (energy) energy->InjectData(id, standIn);
        if (restore) restore->InjectData(data, true);
        if (restore) restore->ActiveReviveBtn(zeroEnergy || data.isDead);
        break;
    // Only the restore button is settled; the other panels stay as the last opening left them.
    case CapoManagementSource::undefined:
        if (restore) restore->ActiveReviveBtn(false);
        break;
    }
}

void CapoManagementPopup::ShowArrow(bool show) {
    for (Engine::Button* arrow : {btnNextCapo.Get(), btnPrevCapo.Get()})
        if (arrow) arrow->GetGameObject()->SetActive(show);
}

void CapoManagementPopup::ShowClosePanel(bool show) {
    if (Engine::Button* close = btnClose.Get()) close->GetGameObject()->SetActive(show);
}

// The window is filled before it opens, so it never rises with the previous skill. The queue skip
// applies to the next opening and therefore has to be requested before Open; the detail pop-up
// beneath is still showing.
void CapoManagementPopup::OpenPopUpSkillInfo(const SkillData& skill, bool particles) {
    CapoManagmentUI_PopUp_SkillInfo* info = popUpSkillInfo.Get();
    if (!info) return;
    info->InjectData(skill, particles);
    info->SkipQueueInNextOpen();
    info->Open();
}

void CapoManagementPopup::SetDailyOfferData(const Model::DailyOfferData& offer, CapoManagmentUI_DailyOffer::Purchased callback) {
    if (auto* panel = panelBuyCapoDailyOffer.Get()) panel->InjectData(offer, std::move(callback));
}

// Kept apart from InjectData, which also runs for plain refreshes, where the level-up sound and
// the unlock windows would be out of place.
void CapoManagementPopup::OnUpgradeCapo(int32_t level) {
    if (auto* combat = panelCombatInfo.Get()) combat->OnUpgradeCapo(level);
}

// Decides on the restore button again after an energy change. The energy comes from the module,
// not from currentCapoData, whose figure dates from the last injection; death still comes from the
// injected data. When a local battle's capo goes from 0 to 1 energy, the button disappears.
// Outside the two battle sources the button stays hidden as InjectData left it.
void CapoManagementPopup::validateRevive(bool isRaid) {
    auto* restore = panelRestoreCapo.Get();
    auto* energy = moduleEnergy.Get();
    if (!restore || !energy || currentDataSource == CapoManagementSource::undefined) return;
    if (currentDataSource != CapoManagementSource::localBattle && currentDataSource != CapoManagementSource::raidBattle) return;
    restore->ActiveReviveBtn(energy->curEnergy <= 0 || (isRaid && currentCapoData.isDead));
}

void CapoManagementPopup::PopInVisuals() {
    SetActive(dimmer, true);
    if (UIAnimationPlayer* player = animationPlayer.Get()) player->PlayForward();
}

// Clearing the energy module empties its capo id, so an energy event that arrives after closing
// returns early there. Played backwards, the animation ends at progress 0, which is the value
// IsClosed tests for.
void CapoManagementPopup::PopOutVisuals() {
    if (auto* energy = moduleEnergy.Get()) energy->Clear();
    SetActive(dimmer, false);
    if (UIAnimationPlayer* player = animationPlayer.Get()) player->PlayBackwards();
    if (auto* upgrade = panelUpgradeInfo.Get())
        if (auto* particles = upgrade->upgradeParticles.Get()) particles->Stop();
}

// Refuses while the opening or closing animation runs. Without a player there is nothing to wait
// for.
bool CapoManagementPopup::CanBeClosed() {
    UIAnimationPlayer* player = animationPlayer.Get();
    return !player || !player->isPlaying;
}

// Exactly 0 is the fully rewound animation; a pop-up halfway through closing still counts as open.
bool CapoManagementPopup::IsClosed() {
    UIAnimationPlayer* player = animationPlayer.Get();
    return !player || player->GetProgress01() == 0.0f;
}

// --- Controller ---

void CapoManagementController::Awake() {
    SingletonAsComponent::Awake();
    // This is how the close button reaches the controller: the pop-up raises its own event and the
    // handler passes it on.
    if (CapoManagementPopup* popup = capoManagementUI.Get())
        m_ClosedToken = popup->OnCapoManagementClosed.Add(this, [this] { Handle_OnCapoManagementClosed(); });
}

// The energy listener finds the controller through Instance(), so it has to be removed before the
// singleton goes.
void CapoManagementController::OnDestroy() {
    UnsubscribeEnergy();
    SingletonAsComponent::OnDestroy();
}

// Any earlier listener is dropped first, so opening twice without a close in between still handles
// each energy change once.
void CapoManagementController::SubscribeEnergy() {
    UnsubscribeEnergy();
    auto* container = GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
    if (!container) return;
    const auto token = container->OnEnergyChanged.Add([] { CapoManagementController::Instance()->Handle_OnEnergyChanged(); });
    // The remover remembers which container it subscribed to. If the service has another one by
    // now, the captured pointer may no longer be valid, so it is only compared and not
    // dereferenced.
    m_EnergyRemover = [container, token] {
        if (GameStateService::IsAlive() && GameStateService::Instance()->Container() == container) container->OnEnergyChanged.Remove(token);
    };
}

// Does nothing when no subscription is held. Emptying the function keeps a second call from
// removing the same token again.
void CapoManagementController::UnsubscribeEnergy() {
    if (m_EnergyRemover) m_EnergyRemover();
    m_EnergyRemover = nullptr;
}

void CapoManagementController::Open() {
    CapoManagementPopup* popup = capoManagementUI.Get();
    if (!popup) return;
    popup->SkipQueueInNextOpen();
    popup->Open();
}

// An id the player does not own is an error here, and it leaves the capo shown before, the arrows
// and the subscription untouched.
void CapoManagementController::InjectDataFromCapoCollection(const std::string& capoId) {
    CapoManagementPopup* popup = capoManagementUI.Get();
    auto owned = Owned(capoId);
    if (!popup || !owned) {
        Engine::Debug::LogError("CapoManagementController: no pop-up or no owned capo " + capoId);
        return;
    }
    curCapoId = capoId;
    popup->ShowArrow(OwnedCount() > 1);
    SubscribeEnergy();
    popup->SetContext(GameContext::board);
    Refresh(*owned, CapoManagementSource::capoCollection, false);
    Open();
}

// The raid path needs both the raid flag and a registered raid team; otherwise the player's own
// record is shown, and guardiansMode only picks the context and the source. The arrows count the
// list that will be browsed: the raid team in a raid, the player's capos elsewhere.
void CapoManagementController::InjectDataFromArena(const std::string& capoId, bool guardiansMode) {
    CapoManagementPopup* popup = capoManagementUI.Get();
    if (!popup) return;
    curCapoId = capoId;
    if (InRaid() && CapoDetailNeighbours().raid) {
        popup->ShowArrow(CapoDetailNeighbours().raid->CapoStates().size() > 1);
        SubscribeEnergy();  // the raid's own energy event is the raid service's to give
        popup->SetContext(GameContext::raidBattle);
        if (auto raid = RaidCapo(capoId)) Refresh(*raid, CapoManagementSource::raidBattle);
    } else {
        auto owned = Owned(capoId);
        if (!owned) return;
        popup->ShowArrow(OwnedCount() > 1);
        SubscribeEnergy();
        popup->SetContext(guardiansMode ? GameContext::guardians : GameContext::battle);
        Refresh(*owned, guardiansMode ? CapoManagementSource::guardians : CapoManagementSource::localBattle, false);
    }
    Open();
}

void CapoManagementController::InjectDataFromDailyOffer(const Model::DailyOfferData& offer, Purchased callback) {
    CapoManagementPopup* popup = capoManagementUI.Get();
    if (!popup) return;
    curCapoId = offer.capoId.value_or("");
    popup->SetContext(GameContext::board);
    Model::CapoState state;
    // An owner sees the capo as it stands. For anyone else a level-1 state is made up, so that the
    // panels have values to show.
    if (auto owned = Owned(curCapoId)) {
        state = *owned;
    } else if (auto fresh = ServerMediation::FormulaService::GetNewCapo(curCapoId, 1, true)) {
        state.Clone(fresh.get());
    }
    // An offer concerns one capo, so there is nothing to browse. The offer goes to its panel
    // separately because CapoData does not carry it; Refresh then makes that panel visible.
    popup->ShowArrow(false);
    popup->SetDailyOfferData(offer, std::move(callback));
    Refresh(state, CapoManagementSource::dailyOffer, false);
    Open();
}

void CapoManagementController::Refresh(const Model::CapoState& state, CapoManagementSource source, bool isDead) {
    // Cached before the configuration is looked up, so a capo without one is remembered but not
    // drawn, and curSource keeps its old value. ManualRefresh may pass the cached state itself, in
    // which case this assigns the record to itself.
    cachedCapoState = state;
    const std::string id = state.CapoID.value_or("");
    auto config = ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(id);
    if (!config) {
        Engine::Debug::LogWarning("CapoManagementController: capo " + id + " has no configuration");
        return;
    }
    curSource = source;
    focusedCapo.capoState.Clone(&state);
    focusedCapo.hasState = true;
    focusedCapo.capoConfig.Clone(config.get());
    // The pop-up and its panels take the capo's id from the configuration, so it is set here
    // explicitly.
    focusedCapo.capoConfig.CapoId = config->CapoId;
    focusedCapo.isDead = isDead;
    if (CapoManagementPopup* popup = capoManagementUI.Get()) popup->InjectData(focusedCapo, source);
    // On the common path, so the voice is also requested after an upgrade, a revive or an arrow
    // press.
    ViewController::CapoVoicesProvider::PlayCapoVoice(id);
}

// Lays the raid's figures over the player's record: the level and shards are the owned ones,
// energy and death are the raid's. With 5 energy owned and 0 in the raid, the pop-up shows 0 and
// offers the restore button.
void CapoManagementController::Refresh(const Model::RaidCapoState& raidState, CapoManagementSource source) {
    const std::string id = raidState.CapoID.value_or("");
    Model::CapoState state;
    if (auto owned = Owned(id)) state = *owned;
    state.CapoID = id;
    state.Energy = raidState.Energy;
    state.NextEnergyAtStr = std::string();
    Refresh(state, source, raidState.Dead);
}

// Does nothing until a first Refresh has cached a state. The capo is drawn as alive, in the source
// it was opened from.
void CapoManagementController::ManualRefresh() {
    if (!cachedCapoState) return;
    // The player's record is the current one (a revive or a refill may have changed it).
    auto owned = Owned(cachedCapoState->CapoID.value_or(""));
    Refresh(owned ? *owned : *cachedCapoState, curSource, false);
}

std::optional<Model::RaidCapoState> CapoManagementController::RaidCapo(const std::string& capoId) const {
    IRaidTeam* raid = CapoDetailNeighbours().raid;
    if (!raid) return std::nullopt;
    for (const auto& capo : raid->CapoStates())
        if (capo.CapoID.value_or("") == capoId) return capo;
    return std::nullopt;
}

// Goes by the source of the opening, not by the current raid flag, so browsing stays within the
// list the pop-up started from.
std::vector<std::string> CapoManagementController::Roster() const {
    std::vector<std::string> ids;
    if (curSource == CapoManagementSource::raidBattle && CapoDetailNeighbours().raid) {
        for (const auto& capo : CapoDetailNeighbours().raid->CapoStates()) ids.push_back(capo.CapoID.value_or(""));
        return ids;
    }
    auto* state = State();
    if (state && state->CapoStates)
        for (const auto& capo : *state->CapoStates)
            if (capo) ids.push_back(capo->CapoID.value_or(""));
    return ids;
}

// Keeps the source, so the panels stay laid out as they were opened. The id becomes current even
// when no record is found and nothing is redrawn; the next press then steps on from it.
void CapoManagementController::ShowCapo(const std::string& capoId) {
    curCapoId = capoId;
    if (curSource == CapoManagementSource::raidBattle) {
        if (auto raid = RaidCapo(capoId)) Refresh(*raid, curSource);
        return;
    }
    if (auto owned = Owned(capoId)) Refresh(*owned, curSource, false);
}

void CapoManagementController::ShowNextCapo() {
    const std::vector<std::string> roster = Roster();
    if (roster.empty()) return;
    // With the order A, B, C and C showing, the index is 2 and (2 + 1) % 3 = 0 wraps round to A. A
    // capo that is not in the order leads to its first entry.
    if (orderByDictionary && !dictionaryCaposOrder.empty()) {
        auto at = std::find(dictionaryCaposOrder.begin(), dictionaryCaposOrder.end(), curCapoId);
        const size_t next = at == dictionaryCaposOrder.end() ? 0 : (static_cast<size_t>(at - dictionaryCaposOrder.begin()) + 1) % dictionaryCaposOrder.size();
        ShowCapo(dictionaryCaposOrder[next]);
        return;
    }
    auto at = std::find(roster.begin(), roster.end(), curCapoId);
    // An unknown capo gives -1, so adding 1 lands on the first entry.
    const long index = at == roster.end() ? -1 : static_cast<long>(at - roster.begin());
    ShowCapo(roster[static_cast<size_t>(index + 1) % roster.size()]);
}

void CapoManagementController::ShowPrevCapo() {
    const std::vector<std::string> roster = Roster();
    if (roster.empty()) return;
    auto at = std::find(roster.begin(), roster.end(), curCapoId);
    const long index = at == roster.end() ? -1 : static_cast<long>(at - roster.begin());
    const long size = static_cast<long>(roster.size());
    // The remainder of a negative number is negative in C++, hence the added size and the signed
    // type. With 4 capos and the first showing: -1 % 4 = -1, plus 4 is 3, the last one.
    ShowCapo(roster[static_cast<size_t>(((index - 1) % size + size) % size)]);
}

void CapoManagementController::UpdateDictionaryOrder(const std::vector<std::string>& arenaOrder) {
    dictionaryCaposOrder = arenaOrder;
    orderByDictionary = true;
}

// With the flag and the list both cleared, the next arrow follows the roster again.
void CapoManagementController::Handle_OnArenaEnd() {
    orderByDictionary = false;
    dictionaryCaposOrder.clear();
}

// Asks for the level after the given one, so a capo at level 4 requests 5. Input is blocked before
// the request goes out, which keeps a second press from sending another.
void CapoManagementController::CommandUpgradeCapo(const Model::CapoState& state) {
    ViewController::ButtonProtectorController::Instance()->Protect();
    m_UpgradeInFlight = true;
    // The answer may arrive after the controller is destroyed; the reference then yields null,
    // where a captured this would dangle.
    Engine::Ref<CapoManagementController> self(this);
    ServerMediation::ClientAPIService::Instance()->UpgradeCapo(
        state, state.Level + 1, [self](Model::Ref<Model::UpgradeCapoResponse> answer) {
            // Done before the controller is checked, because the currency display does not depend
            // on this pop-up being there.
            if (ViewController::CurrencyController::IsAlive()) ViewController::CurrencyController::Instance()->Refresh();
            CapoManagementController* controller = self.Get();
            if (controller) controller->m_UpgradeInFlight = false;
            // While InFTUE holds, a good answer leaves the input blocked. A missing answer
            // releases it in either case, so a failed request does not lock the player out.
            if (!InFTUE() || !answer) ViewController::ButtonProtectorController::Instance()->Unprotect();
            if (!controller || !answer || !answer->CapoState) return;
            // Refresh has to come first: it hands the combat panel the activation levels that
            // OnUpgradeCapo compares with the new level. Listeners of OnUpgradeDone then find the
            // pop-up already redrawn.
            controller->Refresh(*answer->CapoState, controller->curSource, false);
            if (CapoManagementPopup* popup = controller->capoManagementUI.Get()) popup->OnUpgradeCapo(answer->CapoState->Level);
            controller->OnUpgradeDone.Invoke();
        });
}

// While InFTUE holds no skill window opens, neither from an info button nor from a level-up.
void CapoManagementController::OpenPopUpSkillInfo(const Model::CapoConfig& capo, Model::SkillIndex skill, bool showParticles) {
    if (InFTUE()) return;
    const std::string skillId = capo.GetSkillId(static_cast<int32_t>(skill)).value_or("");
    CapoManagementPopup* popup = capoManagementUI.Get();
    if (!popup) return;
    popup->OpenPopUpSkillInfo(CapoSkillsProvider::Instance()->GetSkillData(skillId), showParticles);
}

void CapoManagementController::Handle_OnEnergyChanged() {
    CapoManagementPopup* popup = capoManagementUI.Get();
    if (!popup) return;
    // The module goes first, because validateRevive reads the energy it has just worked out; the
    // other way round the button would follow the old figure.
    if (auto* energy = popup->moduleEnergy.Get()) energy->OnEnergyChanged();
    popup->validateRevive(InRaid());
}

void CapoManagementController::Handle_OnCapoManagementClosed() {
    OnCapoManagementClosed.Invoke();
    UnsubscribeEnergy();
}

void CapoManagementController::ShowClosePanel(bool show) {
    if (CapoManagementPopup* popup = capoManagementUI.Get()) popup->ShowClosePanel(show);
}

bool CapoManagementController::panelIsOpen() {
    CapoManagementPopup* popup = capoManagementUI.Get();
    return popup && !popup->IsClosed();
}

// The first two tests cover the time before the animation has moved off 0, when IsClosed still
// answers true.
bool CapoManagementController::panelShowing() {
    CapoManagementPopup* popup = capoManagementUI.Get();
    return popup && (popup->openCalledBefore || popup->IsQueued() || !popup->IsClosed());
}

}  // namespace DV::Capos
