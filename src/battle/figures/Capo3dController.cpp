/*
 * Puts battle figures into the arena and finds them again. A spawn request starts a routine that
 * waits for the prefab, instantiates it, fills the figure in and files it in the map of its side;
 * look-ups, target choice and boost looks read those two maps. An entry's ref may no longer
 * resolve to a figure, so readers check it each time. Figures report their clips back through
 * ReportCapoAnimation, and AnimationsDone compares the latest end with the scaled time.
 */
#include "src/battle/figures/Capo3dController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/routines/Wait.h"

namespace {
// Gives null both for an unknown id and for an entry whose figure no longer exists.
Capo3d* Find(const Capo3dController::FigureMap& map, std::string_view id) {
    for (const auto& [key, figure] : map) {
        if (key == id) return figure.Get();
    }
    return nullptr;
}

// Keeps the map's order, on which the first pass of GetCloseTarget depends, and drops entries
// without a figure, so callers may dereference each result unchecked.
std::vector<Capo3d*> All(const Capo3dController::FigureMap& map) {
    std::vector<Capo3d*> figures;
    figures.reserve(map.size());
    for (const auto& [key, figure] : map) {
        if (Capo3d* live = figure.Get()) figures.push_back(live);
    }
    return figures;
}

// The figure's own Destroy runs first, while the object still exists, because it only stops the
// faint routine and leaves the object to the caller.
void DestroyFigure(Capo3d* figure) {
    if (!figure) return;
    figure->Destroy();
    Engine::Object::Destroy(figure->GetGameObject());
}
}  // namespace

Capo3d* GetCloseTarget(DV::Model::CombatPosition source, const std::vector<Capo3d*>& candidates, bool attackTeam) {
    for (Capo3d* candidate : candidates) {
        if (candidate && candidate->combatPosition.x == source.x && candidate->IsCapoAlive()) return candidate;
    }
    // For an integer y, ~y equals -y - 1, so row 0 mirrors to -1 and row 1 to -2. From here on no
    // living candidate shares the source's column, since the first loop would have returned it.
    const DV::Model::CombatPosition mirrored(source.x, ~source.y);
    std::vector<Capo3d*> sorted;
    sorted.reserve(candidates.size());
    for (Capo3d* candidate : candidates) {
        if (candidate) sorted.push_back(candidate);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [attackTeam](const Capo3d* a, const Capo3d* b) {
        const auto& pa = a->combatPosition;
        const auto& pb = b->combatPosition;
        if (pa.x != pb.x) return attackTeam ? pa.x < pb.x : pa.x > pb.x;
        return pa.y < pb.y;
    });
    Capo3d* best = nullptr;
    float bestDistance = 0.0f;
    for (Capo3d* candidate : sorted) {
        if (!candidate->IsCapoAlive()) continue;
        const float dx = static_cast<float>(candidate->combatPosition.x - mirrored.x);
        const float dy = static_cast<float>(candidate->combatPosition.y - mirrored.y);
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The <= lets a later candidate win a tie, so the sort direction decides it. From source
        // (1, 0), mirrored to (1, -1), candidates at (0, -1) and (2, -1) are both 1 away: the
        // attack team sorts ascending and gets x = 2, the other side gets x = 0.
        if (!best || distance <= bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// --- Spawning ---

void Capo3dController::SpawnCapo3d(const DV::Model::CombatBotInfo& info, glm::vec3 position, float rotation,
                                   bool playerTeam) {
    // The routine can wait many frames, by which time the caller's info may be gone, so it owns a
    // copy.
    DV::Model::CombatBotInfo copy;
    copy.Clone(&info);
    m_Spawns.StartRoutine(SpawnRoutine(std::move(copy), position, rotation, playerTeam));
}

Engine::Routine Capo3dController::SpawnRoutine(DV::Model::CombatBotInfo info, glm::vec3 position, float rotation,
                                               bool playerTeam) {
    IBattleCapoPrefabs* prefabs = m_Prefabs ? m_Prefabs : &m_ContainerPrefabs;
    Engine::GameObject* prefab = prefabs->GetFetchedCapoPrefab(DV::Model::TextOrEmpty(info.CapoId));
    while (!prefab) {
        co_await Engine::Wait::Frame();
        // The source is chosen anew each frame, so a change of m_Prefabs during the wait takes
        // effect.
        prefabs = m_Prefabs ? m_Prefabs : &m_ContainerPrefabs;
        prefab = prefabs->GetFetchedCapoPrefab(DV::Model::TextOrEmpty(info.CapoId));
    }
    Engine::Transform* container = m_ContainerCapos3d.Get() ? m_ContainerCapos3d.Get() : GetTransform();
    // Nothing below waits, so stopping the routine can't leave a half-prepared figure behind.
    Engine::GameObject* made = Engine::Object::Instantiate(prefab, container);
    const int layer = Engine::Layers::NameToLayer(kFigureLayer);
    if (layer >= 0) {
        made->SetLayerRecursively(layer);
    } else {
        Engine::Debug::LogWarning(fmt::format("[BATTLE] the layer \"{}\" is not defined", kFigureLayer));
    }
    Capo3d* figure = made->GetComponent<Capo3d>();
    if (!figure) {
        Engine::Debug::LogError(fmt::format("[BATTLE] the battle figure of capo {} has no Capo3d", DV::Model::TextOrEmpty(info.CapoId)));
        Engine::Object::Destroy(made);
        co_return;
    }
    // The clock and capoID come before the rest: effects played below may report a clip, and Place
    // files the figure under its capoID.
    figure->clock = this;
    figure->capoID = std::string(DV::Model::TextOrEmpty(info.CapoId));
    if (info.Position) figure->combatPosition = *info.Position;
    figure->SetInteractable(playerTeam);
    SetCapoWorldPosition(figure, position, rotation);
    figure->ShowStylized();
    figure->ShowWeapon(true);
    if (playerTeam) {
        Place(figure, m_PlayerCapos);
        // A null boost means the active one, so a player figure that arrives after the boost was
        // activated still shows it.
        ApplyBoostVisuals(figure, nullptr);
    } else {
        Place(figure, m_EnemyCapos);
    }
    figure->SetScale(info.IsBoss);
}

// Keeps one figure per capo id and side. A second figure with the same id takes over the entry in
// place, which preserves the map order, and the earlier one is destroyed unless it is the same
// figure.
void Capo3dController::Place(Capo3d* figure, FigureMap& map) {
    for (auto& [key, held] : map) {
        if (key == figure->capoID) {
            if (held.Get() != figure) DestroyFigure(held.Get());
            held = Engine::Ref<Capo3d>(figure);
            return;
        }
    }
    map.emplace_back(figure->capoID, Engine::Ref<Capo3d>(figure));
}

void Capo3dController::CapoAdded(std::string_view capoId, Slot* slot) {
    if (!slot) return;
    DV::Model::CombatBotInfo info;
    info.CapoId = std::string(capoId);
    info.Position = std::make_shared<DV::Model::CombatPosition>(slot->coords.x, slot->coords.y);
    SpawnCapo3d(info, slot->position, slot->rotation, true);
}

void Capo3dController::CapoDeleted(std::string_view capoId) {
    for (auto it = m_PlayerCapos.begin(); it != m_PlayerCapos.end(); ++it) {
        if (it->first == capoId) {
            // The figure is destroyed before the erase drops its ref, and the return follows at
            // once because the erase invalidates the iterator.
            DestroyFigure(it->second.Get());
            m_PlayerCapos.erase(it);
            return;
        }
    }
}

void Capo3dController::SetCapoWorldPosition(Capo3d* figure, glm::vec3 position, float rotation) {
    if (!figure) return;
    Engine::Transform* container = m_ContainerCapos3d.Get() ? m_ContainerCapos3d.Get() : GetTransform();
    figure->GetTransform()->SetParent(container, true);
    figure->GetTransform()->SetPosition(position);
    figure->GetTransform()->SetEulerAngles({0.0f, rotation, 0.0f});
}

// --- Look-ups ---

Capo3d* Capo3dController::GetPlayerCapo3d(std::string_view id) const { return Find(m_PlayerCapos, id); }
Capo3d* Capo3dController::GetEnemyCapo3d(std::string_view id) const { return Find(m_EnemyCapos, id); }
std::vector<Capo3d*> Capo3dController::GetAllPlayerCapos() const { return All(m_PlayerCapos); }
std::vector<Capo3d*> Capo3dController::GetAllEnemyCapos() const { return All(m_EnemyCapos); }

Capo3d* Capo3dController::GetTargetCapo(DV::Model::CombatPosition source, bool attackTeam) const {
    return GetCloseTarget(source, attackTeam ? GetAllEnemyCapos() : GetAllPlayerCapos(), attackTeam);
}

// --- Boost ---

void Capo3dController::ApplyBoostVisuals(Capo3d* figure, const DV::Model::CombatBoostData* boost) {
    if (!figure) return;
    if (!boost) {
        if (!m_ActiveBoost) return;
        boost = &*m_ActiveBoost;
    }
    // Any stat other than "hp" gets the attack look.
    figure->Play_EffectAppliedAndSFX(boost->stat == "hp" ? "hpBuff" : "atkBuff", boost->turns);
    figure->Play_ParticlesBoost();
}

void Capo3dController::ApplyBoostVisuals(const std::vector<Capo3d*>& figures, const DV::Model::CombatBoostData* boost) {
    for (Capo3d* figure : figures) ApplyBoostVisuals(figure, boost);
}

void Capo3dController::OnBoostActived(const DV::Model::CombatBoostData& boost) {
    // Stored before it is shown, so that figures spawned later find it too.
    m_ActiveBoost = boost;
    ApplyBoostVisuals(GetAllPlayerCapos(), &*m_ActiveBoost);
}

void Capo3dController::OnFormationCompleted() {
    for (Capo3d* figure : GetAllPlayerCapos()) figure->SetInteractable(false);
}

// --- Clock ---

void Capo3dController::ReportCapoAnimation(float seconds) {
    // Only a later end moves the mark: a 2 s clip reported at 10 s sets 12, and a 0.5 s clip
    // reported at 11 s ends at 11.5 and leaves 12. AnimationsDone turns true once the time is past
    // 12.
    const float end = static_cast<float>(Engine::Time::ScaledTime()) + seconds;
    m_LastValidAnimWait = std::max(m_LastValidAnimWait, end);
}

bool Capo3dController::AnimationsDone() const { return static_cast<float>(Engine::Time::ScaledTime()) > m_LastValidAnimWait; }

// --- Cleaning ---

void Capo3dController::CleanCapos3d() {
    m_Spawns.StopAllRoutines();
    for (auto& [key, figure] : m_PlayerCapos) DestroyFigure(figure.Get());
    for (auto& [key, figure] : m_EnemyCapos) DestroyFigure(figure.Get());
    m_PlayerCapos.clear();
    m_EnemyCapos.clear();
}

int Capo3dController::PendingSpawns() const { return static_cast<int>(m_Spawns.RunningRoutineCount()); }

// Drops the refs without destroying the figures, unlike CleanCapos3d.
void Capo3dController::OnDestroy() {
    m_Spawns.StopAllRoutines();
    m_PlayerCapos.clear();
    m_EnemyCapos.clear();
}
