#pragma once
// One capo's stat display over its figure: HP and attack with icons and colours telling a raise, a
// cut, a shield, a stun or the combat boost. Its icon part and text part follow the figure; once
// placed they move under the manager's shared parents a frame later, keeping where they are.

#include <memory>
#include <vector>

#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/CombatRecords.h"
#include "src/ui/canvas/WorldUIComp.h"

class CombatantUI : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<WorldUIComp> m_WorldUIComp, m_WorldUIComp_Texts;
    Engine::Ref<Engine::Transform> m_Aligner, alignerIcons, alignerTxts;
    Engine::Ref<Engine::Text> m_TxHP, m_TxATK;
    Engine::Ref<Engine::Image> m_IconHP, m_IconATK;
    Engine::Color col_neutral{0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Color col_debuff{0.0f, 0.0f, 1.0f, 1.0f};
    Engine::Color col_buff{1.0f, 0.0f, 0.0f, 1.0f};
    Engine::Color col_shield{0.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color col_boost{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    std::shared_ptr<Engine::Sprite> sp_neutralHP, sp_buffHP, sp_debuffHP, sp_shieldHP;
    std::shared_ptr<Engine::Sprite> sp_neutralATK, sp_buffATK, sp_debuffATK, sp_stunATK;

    // --- State ---
    int baseHP = 0, baseATK = 0, extraHP = 0, extraATK = 0;
    bool hasShield = false, hasStun = false, hasBoost = false, isEnemy = false, isMoved = false;
    bool battleBoostActive = false;  // the battle's boost is in play (set by the manager)
    // Where the parts go a frame after placing (the manager's shared parents).
    Engine::Ref<Engine::Transform> m_SharedMods, m_SharedTexts;

    void SetWorldPosition(glm::vec3 position, bool applyAuxOffset);
    void SetWorldPosition(Engine::Transform* target);
    void SetupBaseData(int hp, int atk, bool enemy);
    void RefreshStats();
    void SetMods(const DV::Model::RefList<DV::Model::CombatantMod>& mods);
    void SetBoostMod(const DV::Model::CombatantMod& mod);
    void ReturnParentStats();

protected:
    void OnDisable() override;

private:
    void ClearMods();
    void ApplyMod(const DV::Model::CombatantMod& mod);
    void Placed();
    Engine::Routine MoveToSharedRoutine();

    Engine::RoutineOwner m_Moves;
};
DV_RECORD(CombatantUI, m_WorldUIComp, m_WorldUIComp_Texts, m_Aligner, alignerIcons, alignerTxts, m_TxHP, m_TxATK, m_IconHP, m_IconATK,
          col_neutral, col_debuff, col_buff, col_shield, col_boost, sp_neutralHP, sp_buffHP, sp_debuffHP, sp_shieldHP, sp_neutralATK,
          sp_buffATK, sp_debuffATK, sp_stunATK)
