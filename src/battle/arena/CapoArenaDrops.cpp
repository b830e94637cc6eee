// The arena's formation by hand: portraits dragged from the bar onto the slots, figures lifted and
// moved, swapped or taken off the grid, direct placements, and a tap that opens the capo's details.

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/audio/AudioManager.h"

namespace {

void PlaySound(QRV::Audio::P_SfxID id) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id);
}

// Returns the first entry with this id, or a shared null when the list is absent or has no match.
// The result is a reference into the list, and callers pass temporary lists, so they must copy it
// within the same statement, as "const auto capo = FindCapo(...)" does.
template <class List>
auto FindCapo(const List& list, const std::string& capoId) -> decltype(list->front()) {
    static const std::decay_t<decltype(list->front())> none;
    if (!list) return none;
    for (const auto& entry : *list) {
        if (entry && DV::Model::TextOrEmpty(entry->CapoID) == capoId) return entry;
    }
    return none;
}

}  // namespace

void CapoArenaSystem::Start() { ConnectDragParts(); }

// Can run again after the bar changes: a bar that is already connected is skipped, while a new one
// gets the three handlers and the old one loses them. Without that removal both bars would drive
// the same formation.
void CapoArenaSystem::ConnectDragParts() {
    if (Capo2dController* bar = m_Capo2DController.Get(); bar && bar != m_ConnectedBar.Get()) {
        // Another screen's bar takes over: the previous one relays no more.
        if (Capo2dController* previous = m_ConnectedBar.Get()) {
            previous->OnBeginDrag.Remove(m_BarTokens[0]);
            previous->OnEndDrag.Remove(m_BarTokens[1]);
            previous->OnCapoBtnPressed.Remove(m_BarTokens[2]);
        }
        m_ConnectedBar = bar;
        m_BarTokens[0] = bar->OnBeginDrag.Add(this, [this](const std::string& id) { OnCapoBeginDrag_ByUI(id); });
        m_BarTokens[1] = bar->OnEndDrag.Add(this, [this](const std::string& id) { OnCapoEndDrag_ByUI(id); });
        m_BarTokens[2] = bar->OnCapoBtnPressed.Add(this, [this](const std::string& id) { OnCapoBtnPressed(id); });
    }
    // The world picker is wired once only; a second pass would add its handlers twice and run each
    // drop twice.
    if (m_DragPartsConnected) return;
    m_DragPartsConnected = true;
    if (ArenaPick* pick = m_ArenaPick.Get()) {
        // A figure can't be lifted while the details pop-up holds AllowCapo3DDrag down or while a
        // portrait is being dragged. OnCapoBeginDrag_ByUI checks the reverse case, so one drag
        // runs at a time.
        pick->m_CanPick = [this] {
            const Capo2dController* bar = m_Capo2DController.Get();
            return AllowCapo3DDrag && !(bar && bar->DragSessionActive());
        };
        pick->OnPick.Add(this, [this](Capo3d* figure) { OnCapoBeginDrag_ByWorld(figure); });
        pick->OnDrop.Add(this, [this](Capo3d* figure) { OnCapoEndDrag_ByWorld(figure); });
        pick->OnTap.Add(this, [this](Capo3d* figure) { OnCapoTapped_ByWorld(figure); });
        // With no scene staged there is nothing to pick; OnSceneStaged switches the picker on
        // later.
        if (!m_SceneCombatLoaded && !m_SceneGuardiansLoaded) pick->SetEnabled(false);
    }
}

void CapoArenaSystem::EnablePick(bool enable) {
    if (ArenaPick* pick = m_ArenaPick.Get()) pick->SetEnabled(enable);
}

void CapoArenaSystem::AddCapoIconToList(const std::string& capoId, Capo2dArenaComp* portrait) {
    if (Capo2dController* bar = m_Capo2DController.Get()) bar->AddIcon(capoId, portrait);
}

// The raid is checked first and uses the raid team's energy and death flag, whatever the arena
// mode. Outside a raid, energy counts only for battles, so a capo with 0 energy can still be set
// as a guardian. A capo missing from the list consulted is unavailable.
bool CapoArenaSystem::IsCapoAvailable(const std::string& capoId) const {
    if (State().InRaidMode()) {
        const auto raid = FindCapo(State().RaidCapos(), capoId);
        return raid && raid->Energy >= 1 && !raid->Dead;
    }
    if (!ArenaCombatMode) return true;
    const auto capo = FindCapo(State().CapoStates(), capoId);
    return capo && capo->Energy > 0;
}

// The pointer leads into the formation itself, so read it before entries are added or erased; null
// means the capo has no recorded cell.
const Engine::Vector2Int* CapoArenaSystem::CellInArena(const std::string& capoId) const {
    for (const auto& [key, cell] : m_PlayerCaposInArena) {
        if (key == capoId) return &cell;
    }
    return nullptr;
}

void CapoArenaSystem::RemoveFromArena(const std::string& capoId) {
    std::erase_if(m_PlayerCaposInArena, [&](const auto& entry) { return entry.first == capoId; });
}

// --- Bar drags ---

void CapoArenaSystem::OnCapoBeginDrag_ByUI(const std::string& capoId) {
    const ArenaPick* pick = m_ArenaPick.Get();
    if (pick && pick->Carrying()) {
        // The id is remembered so that the matching end-drag event is swallowed instead of placing
        // a capo whose drag never began.
        m_RefusedBarDrag = capoId;
        return;
    }
    if (!IsCapoAvailable(capoId)) {
        PlaySound(QRV::Audio::P_SfxID::CAPO_NOT_AVAILABLE);
        return;
    }
    PlaySound(QRV::Audio::P_SfxID::CAPO_DRAG);
    // A capo already in the formation can't be added twice; its figure has to be moved instead.
    if (CellInArena(capoId)) return;
    if (Capo2dController* bar = m_Capo2DController.Get()) {
        // The portrait counts as added from the start of the drag; the end handler takes this back
        // with CapoDeleted if no slot accepts the drop.
        bar->CapoAdded(capoId);
        bar->StartDrag(capoId);
    }
}

void CapoArenaSystem::OnCapoEndDrag_ByUI(const std::string& capoId) {
    Capo2dController* bar = m_Capo2DController.Get();
    SlotsController* slots = m_SlotsController.Get();
    if (m_RefusedBarDrag == capoId) {
        m_RefusedBarDrag.clear();
        return;
    }
    if (!IsCapoAvailable(capoId)) return;
    // No drag was started for a capo that already stands in the arena, so only the drag visuals
    // are closed and no change is raised.
    if (CellInArena(capoId)) {
        if (bar) bar->EndDrag();
        if (slots) slots->EndDrag();
        return;
    }
    Slot* slot = nullptr;
    const bool cancelled = bar && bar->DragCancelled();
    // The slot stays null for a cancelled drag, which then follows the same path as a drop beside
    // the grid.
    if (!cancelled && slots && bar) slots->GetSlotHovered(bar->PointerPosition(), slot);
    if (!slot) {
        if (bar) bar->CapoDeleted(capoId);
    } else if (slot->HasCapo() && slot->capoId != capoId) {
        // With replacing locked the occupant stays and the dragged portrait returns to the bar, so
        // the formation is unchanged and no event is raised. Otherwise the occupant is taken out
        // before the newcomer is placed.
        if (!AllowCapoReplace) {
            if (bar) bar->CapoDeleted(capoId);
            if (slots) slots->EndDrag();
            return;
        }
        TakeOut(slot->capoId);
    }
    if (slot) PlaceOnSlot(capoId, slot);
    if (bar) bar->EndDrag();
    if (slots) slots->EndDrag();
    RaiseArenaChange();
}

// Undoes what PlaceOnSlot did in every part: figure, slot, portrait, formation entry and stat
// panel. It raises no change event, leaving that to the caller once the whole move is finished.
void CapoArenaSystem::TakeOut(const std::string& capoId) {
    const std::string id = capoId;  // the slot's own copy changes below
    if (Capo3dController* figures = m_Capo3DController.Get()) figures->CapoDeleted(id);
    if (SlotsController* slots = m_SlotsController.Get()) slots->CapoDeleted(id);
    if (Capo2dController* bar = m_Capo2DController.Get()) {
        if (Capo2dArenaComp* portrait = bar->GetPortrait(id)) portrait->SetCapoAvailable(true);
    }
    RemoveFromArena(id);
    if (m_CombatantStats) m_CombatantStats->ReleaseCombatantUI(kPlayerTeam, id);
}

// Puts the capo into figures, slots, bar and formation, then shows its panel. The stats are
// recalculated last because the simulator reads the formation, which must already hold the new
// cell. Callers clear an occupant and raise the change event themselves.
void CapoArenaSystem::PlaceOnSlot(const std::string& capoId, Slot* slot) {
    const Engine::Vector2Int cell = slot->coords;
    if (Capo3dController* figures = m_Capo3DController.Get()) figures->CapoAdded(capoId, slot);
    if (SlotsController* slots = m_SlotsController.Get()) slots->CapoAdded(cell, capoId);
    if (Capo2dController* bar = m_Capo2DController.Get()) bar->CapoAdded(capoId);
    SetInArena(capoId, cell);
    SpawnStats(capoId, slot);
    RecalculatePlayerStats();
}

void CapoArenaSystem::SpawnStats(const std::string& capoId, Slot* slot) {
    if (!m_CombatantStats) return;
    const auto capo = FindCapo(State().CapoStates(), capoId);
    DV::Model::Ref<DV::Model::CapoConfig> config =
        DV::ServerMediation::ConfigMediationService::IsAlive() ? DV::ServerMediation::ConfigMediationService::Instance()->GetCapoConfig(capoId)
                                                               : nullptr;
    DV::Model::Ref<DV::Model::CombatantState> state;
    // In a raid the raid entry supplies the level and state; a capo not found in the raid team
    // falls back to the player's own record.
    const auto raid = State().InRaidMode() ? FindCapo(State().RaidCapos(), capoId) : nullptr;
    if (raid) {
        state = DV::ServerMediation::FormulaService::BuildCombatantState(raid->Level, config.get());
        if (state) state->SetCombatantInfo(*raid, slot->coords);
    } else {
        state = DV::ServerMediation::FormulaService::BuildCombatantState(capo.get(), config.get());
        if (state) state->SetCombatantInfo(*capo, slot->coords);
    }
    if (!state) {
        Engine::Debug::LogError(fmt::format("[ARENA] {} has no state or configuration; its stat panel is not shown", capoId));
        return;
    }
    Engine::Transform* anchor = slot->pivotUI.Get() ? slot->pivotUI.Get() : slot->GetTransform();
    m_CombatantStats->SpawnCombatantUI(kPlayerTeam, *state, anchor->GetPosition());
}

// The whole formation is simulated again after each change, not just the capo that moved, so the
// panels of the others are refreshed too.
void CapoArenaSystem::RecalculatePlayerStats() {
    if (!m_CombatantStats) return;
    m_CombatantStats->UpdateCombatantState(kPlayerTeam, m_StatsSimulator.SimulateMods(m_PlayerCaposInArena, State().CapoStates()));
}

// --- Figures lifted ---

void CapoArenaSystem::OnCapoBeginDrag_ByWorld(Capo3d* figure) {
    // Lifting frees the slot and hides the panel but keeps the formation entry, because
    // OnCapoEndDrag_ByWorld needs the former cell to find the way home.
    if (!figure) return;
    const std::string id = figure->capoID;
    if (SlotsController* slots = m_SlotsController.Get()) slots->CapoDeleted(id);
    if (m_CombatantStats) m_CombatantStats->ReleaseCombatantUI(kPlayerTeam, id);
}

void CapoArenaSystem::OnCapoEndDrag_ByWorld(Capo3d* figure) {
    if (!figure) return;
    const std::string id = figure->capoID;
    SlotsController* slots = m_SlotsController.Get();
    const ArenaPick* pick = m_ArenaPick.Get();
    const Engine::Vector2Int* former = CellInArena(id);
    Slot* home = former && slots ? slots->GetSlotByPosition(*former) : nullptr;
    // A home slot that another capo has taken meanwhile can no longer receive the figure.
    if (home && home->HasCapo() && home->capoId != id) home = nullptr;
    Slot* slot = nullptr;
    if (pick && pick->DropCancelled()) {
        slot = home;  // a carry that ended without a drop goes back where it came from
    } else if (slots) {
        slots->GetSlotHovered(pick ? pick->PointerPosition() : glm::vec2(0.0f), slot);
    }
    // For example, a figure lifted from (1, 2) and dropped on an occupied (3, 0) takes that slot
    // when replacing is allowed, and the occupant returns to the bar. With replacing locked it
    // goes back to (1, 2), or leaves the arena if that home is gone. Dropped on its own slot, it
    // skips this step.
    if (slot && slot->HasCapo() && slot->capoId != id) {
        if (AllowCapoReplace) {
            TakeOut(slot->capoId);
        } else {
            // Replacing is locked: the figure goes back to its former slot.
            slot = home;
        }
    }
    if (slot) {
        if (Capo3dController* figures = m_Capo3DController.Get()) figures->SetCapoWorldPosition(figure, slot->position, slot->rotation);
        if (slots) slots->CapoAdded(slot->coords, id);
        SetInArena(id, slot->coords);
        figure->PlayIdle();
        SpawnStats(id, slot);
    } else {
        // No slot means the figure was dropped off the grid: it leaves the arena and its portrait
        // becomes available again. Its slot and panel were already released when it was lifted.
        if (Capo3dController* figures = m_Capo3DController.Get()) figures->CapoDeleted(id);
        if (Capo2dController* bar = m_Capo2DController.Get()) {
            if (Capo2dArenaComp* portrait = bar->GetPortrait(id)) portrait->SetCapoAvailable(true);
        }
        RemoveFromArena(id);
    }
    RecalculatePlayerStats();
    if (slots) slots->EndDrag();
    RaiseArenaChange();
}

// --- Direct placement and taps ---

void CapoArenaSystem::SpawnAttackerInPosition(const std::string& capoId, Engine::Vector2Int cell) {
    // Places a capo without a drag. Energy isn't checked here, unlike in the bar's handlers, so
    // that decision belongs to the caller.
    SlotsController* slots = m_SlotsController.Get();
    Slot* slot = slots ? slots->GetSlotByPosition(cell) : nullptr;
    if (!slot) {
        Engine::Debug::LogWarning(fmt::format("[ARENA] no slot at ({}, {}); {} is not placed", cell.x, cell.y, capoId));
        return;
    }
    PlaceOnSlot(capoId, slot);
    if (Capo2dController* bar = m_Capo2DController.Get()) bar->EndDrag();
    slots->EndDrag();
    RaiseArenaChange();
}

void CapoArenaSystem::OnCapoBtnPressed(const std::string& capoId) {
    const Capo2dController* bar = m_Capo2DController.Get();
    // The end of a drag must not count as a click, so presses are ignored while either kind of
    // drag is under way.
    if ((bar && (bar->m_IsDragging || bar->DragSessionActive())) || !AllowClickCapo2d) return;
    if (const ArenaPick* pick = m_ArenaPick.Get(); pick && pick->Carrying()) return;
    auto* details = DV::Capos::CapoManagementController::Instance();
    // Subscribed once, at the first opening, and removed in OnDestroy; closing the pop-up is what
    // lets figures be lifted again.
    if (!m_ManagementClosedToken) {
        m_ManagementClosedToken = details->OnCapoManagementClosed.Add(this, [this] { AllowCapo3DDrag = true; });
    }
    details->InjectDataFromArena(capoId, m_SceneGuardiansLoaded);
    // Figures stay still while the details show; a pop-up that did not open leaves them free.
    if (details->panelShowing()) AllowCapo3DDrag = false;
}

// In a battle arena a tap on a figure does nothing; only the guardians arena opens the details
// this way.
void CapoArenaSystem::OnCapoTapped_ByWorld(Capo3d* figure) {
    if (!figure || !m_SceneGuardiansLoaded || figure->capoID.empty()) return;
    OnCapoBtnPressed(figure->capoID);
}
