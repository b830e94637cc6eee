#pragma once
// The HP-change labels: one per combatant at the screen point over its figure (fixed there), popping
// the HP lost or gained or a skill's amount by its effect type; a change of 0 shows nothing.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/ui/Graphic.h"
#include "src/battle/figures/SkillEffect.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/CombatRecords.h"
#include "src/startup/containers/ContentRef.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/pool/TemplatePool.h"

class HPDeltaInstance : public Engine::Component {
public:
    Engine::Ref<Engine::Text> textDeltaPositive, textDeltaNegative, textDeltaShield, textDeltaBuff, textDeltaDebuff;
    Engine::Ref<UIAnimationPlayer> animPlayer;

    void Pop(int delta);
    void PopSkill(int delta, SkillEffect type);

protected:
    void Awake() override;

private:
    void HideAll();
    // Shows the one text with the value and hides the others; a text shown again is not toggled off
    // and on (null: all hidden).
    void ShowOnly(Engine::Text* shown, int value);
};
DV_RECORD(HPDeltaInstance, textDeltaPositive, textDeltaNegative, textDeltaShield, textDeltaBuff, textDeltaDebuff, animPlayer)

class HPDeltas : public SingletonAsComponent<HPDeltas> {
public:
    static constexpr int kPoolSize = 16;
    using Labels = std::vector<std::pair<std::string, Engine::Ref<HPDeltaInstance>>>;

    DV::Data::TemplateRef m_PrefHPDeltaInstance;
    Engine::Ref<Engine::Transform> m_Container;
    Engine::Ref<Engine::Camera> m_CachedCamera;

    // Each combatant's label over its figure's HP anchor (`anchor` gives it by side and capo id).
    void SpawnHPDeltas(int side, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& team,
                       const std::function<Engine::Transform*(int, const std::string&)>& anchor);
    void SpawnHpDelta(int side, const std::string& capoId, glm::vec3 worldPosition);
    void PopHPDelta(int side, const std::string& capoId, int delta, SkillEffect type);
    void Clear();
    Engine::Camera* CachedCamera();
    HPDeltaInstance* GetLabel(int side, const std::string& capoId) const;

    void SetLabelTemplate(Engine::GameObject* original) { m_TemplateObject = original; }

protected:
    void Awake() override;

private:
    bool EnsurePool();

    struct Pool {
        std::unique_ptr<TemplatePool<HPDeltaInstance>> labels;
        Pool() = default;
        Pool(const Pool&) {}
        Pool& operator=(const Pool&) { return *this; }
    };
    Pool m_Pool;
    Engine::Ref<Engine::GameObject> m_TemplateObject;
    Labels m_HpDeltasLocalTeam, m_HpDeltasEnemyTeam;
};
DV_RECORD(HPDeltas, m_PrefHPDeltaInstance, m_Container)
