#pragma once
// The figures of the arena: spawned once their battle asset is fetched, kept by capo id per side
// (0 the player's, 1 the enemy's), placed, given the combat boost's look, made undraggable when the
// formation is confirmed, and taken down with the arena. It keeps the arena's animation clock: the
// latest end of the figures' reported animations.
//
// Spawn routines wait for the fetch without a limit, but they belong to the staged arena: cleaning
// the figures stops them, so a routine of a cleaned arena never spawns into a later one.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/routines/Routine.h"
#include "src/battle/figures/BattleCapoPrefabs.h"
#include "src/battle/figures/Capo3d.h"
#include "src/battle/slots/Slot.h"
#include "src/core/model/SharedRecords.h"

// The target of a capo at `source` among `candidates` (map order): the first living one in the same
// column, else the living one nearest to the mirrored source (x, -y - 1) after sorting by x (ascending
// for the attack team, descending otherwise) then y ascending, a later one winning a tie; null when
// none lives.
Capo3d* GetCloseTarget(DV::Model::CombatPosition source, const std::vector<Capo3d*>& candidates, bool attackTeam);

class Capo3dController : public Engine::Component, public ICapoAnimationClock {
public:
    static constexpr const char* kFigureLayer = "DragCapo";
    using FigureMap = std::vector<std::pair<std::string, Engine::Ref<Capo3d>>>;

    Engine::Ref<Engine::Transform> m_ContainerCapos3d;
    float m_LastValidAnimWait = 0.0f;
    // Where fetched figures come from (the content containers when not set).
    IBattleCapoPrefabs* m_Prefabs = nullptr;

    const FigureMap& CurrentPlayerCapos3d() const { return m_PlayerCapos; }
    const FigureMap& CurrentEnemyCapos3d() const { return m_EnemyCapos; }

    void SpawnCapo3d(const DV::Model::CombatBotInfo& info, glm::vec3 position, float rotation, bool playerTeam);
    void CapoEnemyAdded(const DV::Model::CombatBotInfo& info, glm::vec3 position, float rotation) {
        SpawnCapo3d(info, position, rotation, false);
    }
    // A player figure on the slot (nothing without one).
    void CapoAdded(std::string_view capoId, Slot* slot);
    void CapoDeleted(std::string_view capoId);
    void SetCapoWorldPosition(Capo3d* figure, glm::vec3 position, float rotation);

    Capo3d* GetPlayerCapo3d(std::string_view id) const;
    Capo3d* GetEnemyCapo3d(std::string_view id) const;
    std::vector<Capo3d*> GetAllPlayerCapos() const;
    std::vector<Capo3d*> GetAllEnemyCapos() const;
    Capo3d* GetTargetCapo(DV::Model::CombatPosition source, bool attackTeam) const;

    // The boost's look on the figure: the given boost, else the battle's active one, else nothing.
    void ApplyBoostVisuals(Capo3d* figure, const DV::Model::CombatBoostData* boost);
    void ApplyBoostVisuals(const std::vector<Capo3d*>& figures, const DV::Model::CombatBoostData* boost);

    void ReportCapoAnimation(float seconds) override;
    bool AnimationsDone() const;

    void CleanCapos3d();
    // Spawns still waiting for their figure's asset.
    int PendingSpawns() const;

    // --- Battle events ---
    // The formation is confirmed: the player's figures can no longer be dragged.
    void OnFormationCompleted();
    // A boost was bought or re-raised: the battle's active boost, shown on every player figure.
    void OnBoostActived(const DV::Model::CombatBoostData& boost);
    void ClearBoost() { m_ActiveBoost.reset(); }

protected:
    void OnDestroy() override;

private:
    Engine::Routine SpawnRoutine(DV::Model::CombatBotInfo info, glm::vec3 position, float rotation, bool playerTeam);
    void Place(Capo3d* figure, FigureMap& map);

    FigureMap m_PlayerCapos;
    FigureMap m_EnemyCapos;
    std::optional<DV::Model::CombatBoostData> m_ActiveBoost;
    ContainerBattleCapoPrefabs m_ContainerPrefabs;
    Engine::RoutineOwner m_Spawns;  // a copy owns no routines
};
DV_RECORD(Capo3dController, m_ContainerCapos3d)
