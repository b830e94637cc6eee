#pragma once
// The stat displays of both sides: two pools of 6, one display per capo and side, spawned when a
// capo is placed or the replay starts, updated with each state, released when the capo leaves the
// grid or faints, and all cleared at the formation's and the battle's end. It is the arena's HUD.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/battle/arena/ArenaSources.h"
#include "src/battle/hud/CombatantUI.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/services/CombatSeams.h"
#include "src/startup/containers/ContentRef.h"
#include "src/ui/pool/TemplatePool.h"

class CombatantUIManager : public SingletonAsComponent<CombatantUIManager>, public IArenaCombatantStats {
public:
    static constexpr int kPoolSize = 6;
    using Collection = std::vector<std::pair<std::string, Engine::Ref<CombatantUI>>>;

    // --- Authored ---
    DV::Data::TemplateRef m_CombatantUIPrefab;
    Engine::Ref<Engine::Transform> m_PoolCanvas;
    Engine::Ref<Engine::Transform> m_AlignerTexts, m_AlignerMods;

    // --- Neighbours ---
    const DV::ServerMediation::ICombatBoostSource* m_Boost = nullptr;
    // The figures' stat anchors (the arena's figures when not set).
    std::function<Engine::Transform*(int side, const std::string& capoId)> m_StatAnchor;

    const Collection& LocalCollection() const { return m_LocalCollection; }
    const Collection& EnemyCollection() const { return m_EnemyCollection; }
    CombatantUI* GetCombatantUI(int side, const std::string& capoId) const;

    void SpawnCombatantUI(int side, const DV::Model::CombatantState& state, glm::vec3 worldPosition) override;
    void SpawnCombatantUI(int side, const DV::Model::CombatantState& state);
    void SpawnCombatantsUI(int side, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& team);
    void UpdateCombatantState(int side, const DV::Model::CombatantState& state);
    void UpdateCombatantState(int side, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& states) override;
    void ReleaseCombatantUI(int side, const std::string& capoId) override;
    void OnBoostActived(const DV::Model::CombatBoostData* boost);
    void ReturnCollectionsToOrigen();
    void Clear() override;

    void SetDisplayTemplate(Engine::GameObject* original) { m_TemplateObject = original; }

protected:
    void Awake() override;

private:
    bool EnsurePools();
    CombatantUI* Take(int side, const DV::Model::CombatantState& state);
    Engine::Transform* StatAnchor(int side, const std::string& capoId) const;
    Collection& Side(int side) { return side == 1 ? m_EnemyCollection : m_LocalCollection; }
    const Collection& Side(int side) const { return side == 1 ? m_EnemyCollection : m_LocalCollection; }

    struct Pools {
        std::unique_ptr<TemplatePool<CombatantUI>> local, enemy;
        Pools() = default;
        Pools(const Pools&) {}
        Pools& operator=(const Pools&) { return *this; }
    };
    Pools m_Pools;
    Engine::Ref<Engine::GameObject> m_TemplateObject;
    Collection m_LocalCollection, m_EnemyCollection;
};
DV_RECORD(CombatantUIManager, m_CombatantUIPrefab, m_PoolCanvas, m_AlignerTexts, m_AlignerMods)
