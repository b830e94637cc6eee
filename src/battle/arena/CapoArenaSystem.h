#pragma once
// The arena in which capos stand on a grid of slots: the battle arena (the attack team against the
// enemy team, then the replay) and the guardians arena (the bank's or the gate's guardians).
//
// Staging loads the arena's environment scene additively over the gameplay scene, relights for it
// (saving the board's ambient, camera background and global light values), makes the slots of the
// combat tile's template and places the stored guardians or, later, the enemy team. Cleaning unloads
// the scene, takes every figure, slot and routine of the arena down and writes the saved lighting back.
//
// Failures: a scene without a layout or a battle without a combat tile is not staged (error log,
// false); a scene load that fails or has not ended after the "battle.arenaLoadTimeoutSeconds" setting (real seconds, 30 unless set) cleans the
// arena and raises OnArenaLoadFailed. A stored guardian whose cell has no slot takes the first free
// defense slot; with none free it stays in the layout without a figure.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SceneManager.h"
#include "platform/json/Vector2Int.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "src/battle/arena/ArenaSources.h"
#include "src/battle/drag/ArenaPick.h"
#include "src/battle/drag/Capo2dController.h"
#include "src/battle/preview/CombatantStatsSimulator.h"
#include "src/battle/figures/Capo3dController.h"
#include "src/battle/slots/ArenaLayout.h"
#include "src/battle/slots/SlotsController.h"
#include "src/core/foundation/SingletonAsComponent.h"

class CapoArenaSystem : public SingletonAsComponent<CapoArenaSystem> {
public:
    static constexpr int kPlayerTeam = 0;
    static constexpr int kEnemyTeam = 1;

    // --- Authored ---
    Engine::Ref<Capo3dController> m_Capo3DController;
    Engine::Ref<SlotsController> m_SlotsController;
    std::vector<ArenaLayout> m_ArenaLayouts;
    static constexpr const char* kLoadTimeoutSetting = "battle.arenaLoadTimeoutSeconds";
    Engine::Ref<Capo2dController> m_Capo2DController;
    Engine::Ref<ArenaPick> m_ArenaPick;

    // --- Neighbours (the services and a value set-up when not set) ---
    IArenaBattleSetup* m_BattleSetup = nullptr;
    IArenaStateSource* m_StateSource = nullptr;
    IArenaCombatantStats* m_CombatantStats = nullptr;
    CombatantStatsSimulator m_StatsSimulator;

    // --- State ---
    using CaposInArena = std::vector<std::pair<std::string, Engine::Vector2Int>>;
    const CaposInArena& PlayerCaposInArena() const { return m_PlayerCaposInArena; }
    const std::optional<ArenaLayout>& CurrentArenaLayout() const { return m_CurrentArenaLayout; }
    bool EnvSceneLoaded = false;
    bool m_SceneCombatLoaded = false;
    bool m_SceneGuardiansLoaded = false;
    bool ArenaCombatMode = false;
    bool isABank = false;
    DV::Model::Ref<DV::Model::CombatTileConfig> CachedCombatTileConfig;
    bool AllowCapo3DDrag = false;
    bool AllowCapoReplace = true;
    bool AllowClickCapo2d = true;

    Engine::Event<> OnArenaStart;
    Engine::Event<> OnArenaEnd;
    Engine::Event<const std::vector<std::string>&> OnArenaChange;
    // The arena's scene failed to load or did not finish in time; the arena is cleaned.
    Engine::Event<CombatScenes> OnArenaLoadFailed;
    // A combatant's stat panel belongs at this anchor (team, capo id, anchor) once it is known.
    Engine::Event<int, const std::string&, Engine::Transform*> OnCombatantStatsAnchor;

    // --- Staging ---
    bool CreateBattleArena(CombatScenes scene);
    bool CreateGuardiansArena(CombatScenes scene, std::string_view combatTileId, bool bank);
    void CreateBattle_EnemyTeam();
    std::vector<DV::Model::LayoutCapo> GetGuardiansInArena() const;
    void EndBattleFormation();
    void CleanArena();
    const ArenaLayout* FindLayout(CombatScenes scene) const;

    // --- Figures ---
    Capo3d* GetCapo3d(int team, std::string_view capoId) const;
    Capo3d* GetTargetCapo(DV::Model::CombatPosition source, bool attackTeam) const;
    std::vector<Capo3d*> GetAllEnemyCapos() const;
    void ReportCapoAnimation(float seconds);
    bool AnimationsDone() const;

    // --- The formation by hand (bar portraits and figures) ---
    // Listens to the bar and the pick (again after the bar was changed).
    void ConnectDragParts();
    void AddCapoIconToList(const std::string& capoId, Capo2dArenaComp* portrait);
    // Energy left (raid: energy and not fallen) in the battle arena or a raid; always in the guardians arena.
    bool IsCapoAvailable(const std::string& capoId) const;
    void OnCapoBeginDrag_ByUI(const std::string& capoId);
    void OnCapoEndDrag_ByUI(const std::string& capoId);
    void OnCapoBeginDrag_ByWorld(Capo3d* figure);
    void OnCapoEndDrag_ByWorld(Capo3d* figure);
    void OnCapoBtnPressed(const std::string& capoId);
    // A tap on a guardian's figure opens its details, as its portrait does.
    void OnCapoTapped_ByWorld(Capo3d* figure);
    // Places the capo on the cell's slot directly (tutorial battles); nothing without a slot there.
    void SpawnAttackerInPosition(const std::string& capoId, Engine::Vector2Int cell);
    // The simulated stats of the player's placed capos, handed to the stat panels.
    void RecalculatePlayerStats();

    // --- Tutorial look-ups ---
    // The screen position of the slot's pointer anchor; absent when the cell has no slot.
    std::optional<glm::vec3> GetSlotPosition(Engine::Vector2Int cell) const;
    // The attack slot whose template entry lists requirement n, else the first attack slot.
    std::optional<glm::vec3> GetSlotPosition(int requirement) const;
    bool WaitForCapoInArena(std::string_view capoId) const;
    void OverwriteAllowCapo2dClick(bool allow) { AllowClickCapo2d = allow; }

    // Routines of the staged arena still running (scene wait, stat anchors).
    int ArenaRoutineCount() const { return static_cast<int>(m_ArenaRoutines.RunningRoutineCount()); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool SelectCombatEnv(CombatScenes scene);
    Engine::Routine LoadSceneRoutine(std::string scene, bool battle);
    void OnSceneStaged(bool battle);
    void SetLight();
    void RestoreBoardLight();
    void PlaceStoredGuardian(const DV::Model::DefenseData& guardian);
    void CapoAlreadySpawned(Slot* slot, const std::string& capoId);
    void RaiseArenaChange();
    Engine::Routine SpawnStatsRoutine(int team, std::string capoId);
    // The enemy's stat panel with its side's passive mods.
    void SpawnEnemyStats(const std::string& capoId, glm::vec3 position);
    void SetInArena(const std::string& capoId, Engine::Vector2Int cell);
    IArenaBattleSetup& Battle();
    void PlaceOnSlot(const std::string& capoId, Slot* slot);
    void TakeOut(const std::string& capoId);
    void RemoveFromArena(const std::string& capoId);
    void SpawnStats(const std::string& capoId, Slot* slot);
    const Engine::Vector2Int* CellInArena(const std::string& capoId) const;
    void EnablePick(bool enable);
    IArenaStateSource& State() const;

    std::vector<std::pair<CombatScenes, ArenaLayout>> m_DictionaryArenaLayouts;
    std::optional<ArenaLayout> m_CurrentArenaLayout;
    CaposInArena m_PlayerCaposInArena;
    std::shared_ptr<Engine::SceneOperation> m_LoadOperation;
    bool m_LoadFailed = false;
    std::string m_LoadedScene;  // loaded and not yet unloading
    uint64_t m_Generation = 0;  // counts cleanings: a late load of a cleaned arena is unloaded
    DV::Model::Ref<DV::Model::CombatTileConfig> m_StagedTile;  // the battle's combat tile

    struct SavedLight {
        Engine::Color ambient{0.0f};
        Engine::Color background{0.0f};
        Engine::Color lightColor{0.0f};
        glm::vec4 lightDir{0.0f};
    };
    std::optional<SavedLight> m_SavedLight;

    std::string m_RefusedBarDrag;  // a bar drag refused at its begin: its end does nothing
    bool m_DragPartsConnected = false;
    Engine::Ref<Capo2dController> m_ConnectedBar;
    Engine::EventToken m_BarTokens[3] = {0, 0, 0};
    Engine::EventToken m_ManagementClosedToken = 0;
    ArenaBattleSetup m_DefaultBattleSetup;
    ServicesArenaStateSource m_DefaultStateSource;
    Engine::RoutineOwner m_ArenaRoutines;  // a copy owns no routines
};
DV_RECORD(CapoArenaSystem, m_Capo3DController, m_SlotsController, m_ArenaLayouts, m_Capo2DController, m_ArenaPick)
