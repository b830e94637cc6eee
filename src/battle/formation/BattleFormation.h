#pragma once
// The formation panel: the strip of portraits of the capos that may fight (the player's sorted by
// rarity then level, or the raid team in raid order), the start button that waits for the minimum
// of placed capos, the one-time cancel button and the boost offer or the boost in force.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/battle/formation/FormationSeams.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/configs/CapoConfigs.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/pool/TemplatePool.h"

class BattleFormation : public Engine::Component {
public:
    static constexpr int kPoolSize = 9;
    static constexpr float kEnemySpawnDelay = 1.0f;
    static constexpr const char* KEY_BOOST_APPLIED = "btn_BoostApplied";
    static constexpr const char* KEY_BOOST_HP = "btn_BoostHP";
    static constexpr const char* KEY_BOOST_ATK = "btn_BoostATK";

    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animationPlayer;
    Engine::Ref<DV::Capos::CapoIconComponent> prefCapoIcon;  // an inactive portrait of the strip
    Engine::Ref<Engine::Transform> container;
    Engine::Ref<Engine::Button> btnStartBattle;
    Engine::Ref<Engine::Button> btnCancelBattle;
    Engine::Ref<DV::ViewController::ButtonComp> btnBoost;
    Engine::Ref<DV::ViewController::ButtonComp> viewBoosted;
    Engine::Ref<Engine::ScrollRect> caposIconScroll;
    int m_DefaultMinAttackers = 1;

    // --- Neighbours ---
    CapoArenaSystem* m_Arena = nullptr;  // the arena singleton when not set
    IFormationBattle* m_Battle = nullptr;

    // --- State ---
    std::vector<Engine::Ref<DV::Capos::CapoIconComponent>> deployedIcons;
    std::vector<DV::Model::Ref<DV::Model::CapoConfig>> capoConfig;
    bool isOpen = false;
    bool showBtnCancelCombat = true;
    int m_MinAttackers = 1;

    Engine::Event<> OnStartBattle;
    Engine::Event<> OnCancelBattle;

    void Open();
    void Close();
    void CreateCaposUI(const DV::Model::RefList<DV::Model::CapoState>& capos);
    void CreateCaposUI(const DV::Model::RefList<DV::Model::RaidCapoState>& raidCapos);
    void RefreshIcons();
    void OnArenaChange(const std::vector<std::string>& ids);
    void OnBoost(const DV::Model::CombatBoostData& boost);
    void OverwriteMinAttackerValue(int value) { m_MinAttackers = value; }
    void ResetMinAttackerValue() { m_MinAttackers = m_DefaultMinAttackers; }
    void HideBtnCancelCombat() { showBtnCancelCombat = false; }
    // The arena whose portraits the strip registers; its formation changes drive the start button.
    void JoinArena(CapoArenaSystem* arena);

    // A template object used in place of the authored portrait.
    void SetPortraitTemplate(Engine::GameObject* original) { m_TemplateObject = original; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    class DefaultBattle;
    bool EnsurePool();
    void ReturnPortraits();
    DV::Capos::CapoIconComponent* TakePortrait(const std::string& capoId, int32_t energy);
    void Register(DV::Capos::CapoIconComponent* portrait);
    Engine::Routine SpawnEnemiesRoutine();
    Engine::Routine HideRoutine(float seconds);
    CapoArenaSystem* Arena() const;
    IFormationBattle& Battle();

    struct Pool {
        std::unique_ptr<TemplatePool<DV::Capos::CapoIconComponent>> icons;
        Pool() = default;
        Pool(const Pool&) {}
        Pool& operator=(const Pool&) { return *this; }
    };
    Pool m_PoolCapoIcons;
    Engine::Ref<Engine::GameObject> m_TemplateObject;
    std::shared_ptr<IFormationBattle> m_DefaultBattle;
    Engine::RoutineOwner m_Routines;
    bool m_Started = false;
    Engine::Ref<CapoArenaSystem> m_JoinedArena;
    Engine::EventToken m_ArenaToken = 0;
};
DV_RECORD(BattleFormation, animationPlayer, prefCapoIcon, container, btnStartBattle, btnCancelBattle, btnBoost, viewBoosted,
          caposIconScroll, m_DefaultMinAttackers)
