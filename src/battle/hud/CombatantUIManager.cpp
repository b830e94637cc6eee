/*
 * Keeps one pooled stat display per capo and side in two lists of id and display pairs; side 1 is
 * the enemy and any other value the local side. A spawn takes a display from the side's pool,
 * files it under the capo's id, places it and then gives it its numbers. Updates and releases find
 * it by that id, so the spawn has to come first; without one they only log.
 */
#include "src/battle/hud/CombatantUIManager.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/battle/arena/CapoArenaSystem.h"

void CombatantUIManager::Awake() {
    SingletonAsComponent::Awake();
    _Instance(this);
    EnsurePools();
}

// Builds both pools on first need and tries again at the next spawn if no template was set yet. A
// template given through SetDisplayTemplate wins over the authored prefab, but only until the
// pools exist. Testing the local pool is enough, because the two are made together.
bool CombatantUIManager::EnsurePools() {
    if (m_Pools.local) return true;
    Engine::GameObject* original = m_TemplateObject.Get() ? m_TemplateObject.Get() : m_CombatantUIPrefab.Get();
    if (!original) {
        Engine::Debug::LogError("[STATS] no stat display template; no stats are shown");
        return false;
    }
    Engine::Transform* parent = m_PoolCanvas.Get() ? m_PoolCanvas.Get() : GetTransform();
    m_Pools.local = std::make_unique<TemplatePool<CombatantUI>>(original, kPoolSize, parent);
    m_Pools.enemy = std::make_unique<TemplatePool<CombatantUI>>(original, kPoolSize, parent);
    return true;
}

CombatantUI* CombatantUIManager::GetCombatantUI(int side, const std::string& capoId) const {
    for (const auto& [id, display] : Side(side)) {
        if (id == capoId) return display.Get();
    }
    return nullptr;
}

// Appends without looking for an existing entry, so callers check GetCombatantUI first. The shared
// parents and the boost flag are set here because the callers place and fill the display right
// after.
CombatantUI* CombatantUIManager::Take(int side, const DV::Model::CombatantState& state) {
    if (!EnsurePools()) return nullptr;
    CombatantUI* display = (side == 1 ? m_Pools.enemy : m_Pools.local)->Pick();
    if (!display) return nullptr;
    display->m_SharedMods = m_AlignerMods.Get();
    display->m_SharedTexts = m_AlignerTexts.Get();
    display->battleBoostActive = m_Boost && m_Boost->BoostActive();
    Side(side).emplace_back(std::string(DV::Model::TextOrEmpty(state.CapoId)), display);
    return display;
}

void CombatantUIManager::SpawnCombatantUI(int side, const DV::Model::CombatantState& state, glm::vec3 worldPosition) {
    // A repeated spawn keeps the display already there, with its place and numbers unchanged.
    if (GetCombatantUI(side, std::string(DV::Model::TextOrEmpty(state.CapoId)))) return;
    CombatantUI* display = Take(side, state);
    if (!display) return;
    display->SetWorldPosition(worldPosition, false);
    display->SetupBaseData(state.MaxHP, state.MaxATK, side == 1);
}

// A set m_StatAnchor decides alone: if it gives null, the arena is not asked. Otherwise the
// figure's pivot for its side is used, or the figure's own transform when that pivot is empty.
Engine::Transform* CombatantUIManager::StatAnchor(int side, const std::string& capoId) const {
    if (m_StatAnchor) return m_StatAnchor(side, capoId);
    if (!CapoArenaSystem::IsAlive()) return nullptr;
    Capo3d* figure = CapoArenaSystem::Instance()->GetCapo3d(side, capoId);
    if (!figure) return nullptr;
    Engine::Transform* anchor = (side == 1 ? figure->pivotStatsEnemy : figure->pivotStatsLocal).Get();
    return anchor ? anchor : figure->GetTransform();
}

// Wraps a copy of the state in a list of one, so that the anchor lookup and the duplicate check
// are shared with the team spawn.
void CombatantUIManager::SpawnCombatantUI(int side, const DV::Model::CombatantState& state) {
    SpawnCombatantsUI(side, {std::make_shared<DV::Model::CombatantState>(state)});
}

void CombatantUIManager::SpawnCombatantsUI(int side, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& team) {
    for (const auto& state : team) {
        if (!state) continue;
        const std::string id(DV::Model::TextOrEmpty(state->CapoId));
        if (GetCombatantUI(side, id)) continue;
        Engine::Transform* anchor = StatAnchor(side, id);
        if (!anchor) {
            Engine::Debug::LogWarning(fmt::format("[STATS] {} has no figure on side {}; no stats shown", id, side));
            continue;
        }
        CombatantUI* display = Take(side, *state);
        // Ends the whole loop, unlike the skips above: the remaining capos would draw on the same
        // pool.
        if (!display) return;
        display->SetWorldPosition(anchor);
        display->SetupBaseData(state->MaxHP, state->MaxATK, side == 1);
    }
}

void CombatantUIManager::UpdateCombatantState(int side, const DV::Model::CombatantState& state) {
    const std::string id(DV::Model::TextOrEmpty(state.CapoId));
    CombatantUI* display = GetCombatantUI(side, id);
    if (!display) {
        Engine::Debug::Log(fmt::format("COMSTATS-> Error: Trying to update missing combatantUI [{}]:[{}]", side, id));
        return;
    }
    // The HP base is the current HP here but the maximum at spawn: with MaxHP 120 and CurrentHP
    // 45, the spawn passes 120 and this passes 45. Attack is MaxATK in both.
    display->SetupBaseData(state.CurrentHP, state.MaxATK, side == 1);
    display->SetMods(state.Mods);
}

void CombatantUIManager::UpdateCombatantState(int side, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& states) {
    for (const auto& state : states) {
        if (state) UpdateCombatantState(side, *state);
    }
}

// The parts are handed back before the display is switched off. An entry whose display is already
// gone is still erased, and returning right after the erase means the invalidated iterator is not
// used again.
void CombatantUIManager::ReleaseCombatantUI(int side, const std::string& capoId) {
    Collection& collection = Side(side);
    for (auto it = collection.begin(); it != collection.end(); ++it) {
        if (it->first != capoId) continue;
        if (CombatantUI* display = it->second.Get()) {
            display->ReturnParentStats();
            display->GetGameObject()->SetActive(false);
        }
        collection.erase(it);
        return;
    }
    Engine::Debug::Log(fmt::format("COMSTATS-> Error: Trying to release missing combatantUI [{}]:[{}]", side, capoId));
}

void CombatantUIManager::OnBoostActived(const DV::Model::CombatBoostData* boost) {
    Engine::Debug::Log("[Boost] Active boost add mods");
    // Declared outside the block so that the cached record stays alive while `boost` points into
    // it. A boost passed by the caller is used without asking m_Boost; null means the active one
    // is fetched.
    DV::Model::Ref<DV::Model::CombatBoostData> cached;
    if (!boost) {
        if (!m_Boost || !m_Boost->BoostActive()) return;
        cached = m_Boost->CacheBoostData();
        boost = cached.get();
        if (!boost) return;
    }
    DV::Model::CombatantMod mod;
    mod.stat = boost->stat;
    mod.turns = boost->turns;
    mod.amount = boost->amount;
    // Only the local side's displays get the boost mod.
    for (const auto& [id, display] : m_LocalCollection) {
        if (CombatantUI* shown = display.Get()) shown->SetBoostMod(mod);
    }
}

// Leaves the lists and pools as they are, so the displays can still be found by id afterwards.
void CombatantUIManager::ReturnCollectionsToOrigen() {
    for (Collection* collection : {&m_LocalCollection, &m_EnemyCollection}) {
        for (const auto& [id, display] : *collection) {
            if (CombatantUI* shown = display.Get()) shown->ReturnParentStats();
        }
    }
}

// The order matters: the first step walks the lists, so they must still be filled, and it runs
// before the pools take the displays back.
void CombatantUIManager::Clear() {
    Engine::Debug::Log("[STATS] clear stats!!");
    ReturnCollectionsToOrigen();
    if (m_Pools.local) m_Pools.local->ReturnAllToPool();
    if (m_Pools.enemy) m_Pools.enemy->ReturnAllToPool();
    m_LocalCollection.clear();
    m_EnemyCollection.clear();
}
