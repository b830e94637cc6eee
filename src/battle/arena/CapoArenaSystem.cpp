/*
 * Stages a battle or guardians arena by loading its environment scene on top of the running one,
 * then spawning slots, figures and lighting, and later takes it all down again. CreateBattleArena
 * and CreateGuardiansArena check their data and start LoadSceneRoutine, which ends in
 * OnSceneStaged or, on failure or timeout, in CleanArena. The formation in m_PlayerCaposInArena is
 * the shared record that placements, drags, stats and the saved layout work from. CleanArena
 * raises m_Generation, which is how late scene callbacks learn that their arena is gone.
 */
#include "src/battle/arena/CapoArenaSystem.h"

#include <fmt/format.h>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/prefs/Settings.h"
#include "platform/render/Material.h"
#include "platform/routines/Wait.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/board/look/BoardLights.h"

namespace {
constexpr const char* kLightColor = "_GlobalLightColor";
constexpr const char* kLightDir = "_GlobalLightDir";

// A missing position gives the default cell instead of a null access.
Engine::Vector2Int CellOf(const DV::Model::Ref<DV::Model::CombatPosition>& position) {
    return position ? Engine::Vector2Int{position->x, position->y} : Engine::Vector2Int{};
}
}  // namespace

// --- Creation ---

void CapoArenaSystem::Awake() {
    SingletonAsComponent::Awake();
    _Instance(this);
    // An authored reference wins, then a component on the same object, and only then is a new one
    // added; the same holds for the slots controller below.
    if (!m_Capo3DController.Get()) {
        Capo3dController* own = GetComponent<Capo3dController>();
        m_Capo3DController = own ? own : GetGameObject()->AddComponent<Capo3dController>();
    }
    if (!m_SlotsController.Get()) {
        SlotsController* own = GetComponent<SlotsController>();
        m_SlotsController = own ? own : GetGameObject()->AddComponent<SlotsController>();
    }
    m_DictionaryArenaLayouts.clear();
    for (const ArenaLayout& layout : m_ArenaLayouts) {
        // Layouts are matched by scene, so a duplicate would be unreachable; it is logged and the
        // first one stays.
        if (FindLayout(layout.combatScene)) {
            Engine::Debug::LogError(fmt::format("[ARENA] two layouts for {}; the first is kept", CombatSceneName(layout.combatScene)));
            continue;
        }
        m_DictionaryArenaLayouts.emplace_back(layout.combatScene, layout);
    }
}

void CapoArenaSystem::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // The pop-up controller may already be gone during shutdown, so it is touched only while
    // alive. The token is set only if the details were ever opened from here.
    if (m_ManagementClosedToken && DV::Capos::CapoManagementController::IsAlive())
        DV::Capos::CapoManagementController::Instance()->OnCapoManagementClosed.Remove(m_ManagementClosedToken);
    m_ArenaRoutines.StopAllRoutines();
    // Puts the board's light back if the arena is destroyed while still staged.
    if (m_SavedLight) RestoreBoardLight();
    SetGlobalLightParams::PausePush(false);
}

// Returns a pointer into the stored layouts, or null; SelectCombatEnv copies the layout, so the
// choice doesn't depend on that pointer.
const ArenaLayout* CapoArenaSystem::FindLayout(CombatScenes scene) const {
    for (const auto& [key, layout] : m_DictionaryArenaLayouts) {
        if (key == scene) return &layout;
    }
    return nullptr;
}

// An injected source takes precedence over the built-in default, both here and in State().
IArenaBattleSetup& CapoArenaSystem::Battle() { return m_BattleSetup ? *m_BattleSetup : m_DefaultBattleSetup; }

IArenaStateSource& CapoArenaSystem::State() const {
    return m_StateSource ? *m_StateSource : const_cast<ServicesArenaStateSource&>(m_DefaultStateSource);
}

// The layout goes both to this class, for lighting and enemy pivots, and to the slots controller,
// for spawning slots. An unknown scene leaves the previous choice untouched.
bool CapoArenaSystem::SelectCombatEnv(CombatScenes scene) {
    const ArenaLayout* layout = FindLayout(scene);
    if (!layout) {
        Engine::Debug::LogError(fmt::format("[ARENA] {} has no arena layout; the arena is not staged", CombatSceneName(scene)));
        return false;
    }
    m_CurrentArenaLayout = *layout;
    if (SlotsController* slots = m_SlotsController.Get()) slots->m_ArenaLayout = *layout;
    return true;
}

// --- Staging ---

bool CapoArenaSystem::CreateBattleArena(CombatScenes scene) {
    // The tile is kept because OnSceneStaged spawns the attack slots from it and GetSlotPosition
    // searches it for requirements. Returning true means only that loading has begun; a later
    // failure arrives through OnArenaLoadFailed.
    m_StagedTile = Battle().CachedCombatTileConfig();
    if (!m_StagedTile) {
        Engine::Debug::LogError(fmt::format("[ARENA] the battle has no combat tile; {} is not staged", CombatSceneName(scene)));
        return false;
    }
    if (!SelectCombatEnv(scene)) return false;
    ArenaCombatMode = true;
    AllowCapo3DDrag = true;
    m_ArenaRoutines.StartRoutine(LoadSceneRoutine(std::string(CombatSceneName(scene)), true));
    return true;
}

bool CapoArenaSystem::CreateGuardiansArena(CombatScenes scene, std::string_view combatTileId, bool bank) {
    // The tile comes from the configuration by id, not from the battle set-up, and is stored only
    // after the layout is found, so a refused call keeps the earlier tile and mode.
    DV::Model::Ref<DV::Model::CombatTileConfig> tile = State().GetCombatTileConfig(combatTileId);
    if (!tile) {
        Engine::Debug::LogError(fmt::format("[ARENA] no combat tile \"{}\"; the guardians arena is not staged", combatTileId));
        return false;
    }
    if (!SelectCombatEnv(scene)) return false;
    AllowCapo3DDrag = true;
    ArenaCombatMode = false;
    CachedCombatTileConfig = std::move(tile);
    isABank = bank;
    m_ArenaRoutines.StartRoutine(LoadSceneRoutine(std::string(CombatSceneName(scene)), false));
    return true;
}

// The scene name is taken by value because the coroutine outlives the call that started it.
Engine::Routine CapoArenaSystem::LoadSceneRoutine(std::string scene, bool battle) {
    co_await Engine::Wait::Frame();
    m_LoadFailed = false;
    const uint64_t generation = m_Generation;
    Engine::Ref<CapoArenaSystem> self(this);
    m_LoadOperation = Engine::SceneManager::LoadSceneAsync(scene, Engine::LoadSceneMode::Additive);
    // The callback can fire after this object is destroyed or cleaned, so it checks the reference
    // and then the generation. If loading began at generation 4 and CleanArena raised it to 5, the
    // arriving scene no longer matches and is unloaded at once instead of lingering without an
    // owner.
    m_LoadOperation->OnCompleted([self, generation, scene](Engine::SceneOperation& operation) {
        CapoArenaSystem* arena = self.Get();
        if (!arena || arena->m_Generation != generation) {
            // The arena was cleaned meanwhile: the late scene goes again.
            if (operation.Succeeded()) Engine::SceneManager::UnloadSceneAsync(scene);
            return;
        }
        if (operation.Succeeded()) {
            arena->m_LoadedScene = scene;
            arena->EnvSceneLoaded = true;
        } else {
            arena->m_LoadFailed = true;
        }
    });
    // Measured in real time, so a paused or slowed game clock doesn't stretch the timeout.
    const double start = Engine::Time::RealtimeSinceStartup();
    // Declared on first use with a default of 30 seconds; an existing declaration is kept.
    if (!Engine::Settings::IsDeclared(kLoadTimeoutSetting))
        Engine::Settings::Declare(kLoadTimeoutSetting, Engine::SettingType::Float, "30");
    const double timeout = Engine::Settings::GetFloat(kLoadTimeoutSetting);
    // Waits for whichever comes first: the loaded scene, a reported failure or the timeout.
    co_await Engine::Wait::Until([this, start, timeout] {
        return EnvSceneLoaded || m_LoadFailed || Engine::Time::RealtimeSinceStartup() - start >= timeout;
    });
    // Success is tested first, so a scene that finishes in the same frame as the timeout is still
    // used.
    if (!EnvSceneLoaded) {
        const CombatScenes failed = m_CurrentArenaLayout ? m_CurrentArenaLayout->combatScene : CombatScenes::CombatEnv_Boss;
        Engine::Debug::LogError(m_LoadFailed ? fmt::format("[ARENA] {} failed to load; the arena is cleaned", scene)
                                             : fmt::format("[ARENA] {} did not load within {} s; the arena is cleaned", scene, timeout));
        // Cleaning also raises the generation, so a scene that turns up after the timeout is
        // unloaded by the callback above. Listeners get OnArenaEnd from the cleaning first and
        // OnArenaLoadFailed after it.
        CleanArena();
        OnArenaLoadFailed.Invoke(failed);
        co_return;
    }
    OnSceneStaged(battle);
}

// Listeners of OnArenaStart run before any slot exists; the arena change raised at the end is the
// first event that sees the stored guardians in place.
void CapoArenaSystem::OnSceneStaged(bool battle) {
    if (battle) {
        m_SceneCombatLoaded = true;
    } else {
        m_SceneGuardiansLoaded = true;
    }
    OnArenaStart.Invoke();
    EnablePick(true);
    SetLight();
    SlotsController* slots = m_SlotsController.Get();
    if (battle) {
        if (slots && m_StagedTile && m_StagedTile->AttackTemplate) {
            for (const auto& entry : *m_StagedTile->AttackTemplate) {
                if (entry) slots->SpawnSlot(entry->position, true);
            }
        }
    } else {
        DV::Model::Ref<DV::Model::BankState> bank = isABank ? State().Bank() : nullptr;
        if (isABank && !bank) Engine::Debug::LogWarning("[ARENA] the player has no bank; its guardian slots open at level 0");
        // The level decides which defense slots open. A bank at level 3 opens entries with
        // activationMinLevel 3 or lower and leaves those at 4 closed, a missing bank counts as
        // level 0, and the gate uses level 1.
        const int32_t level = isABank ? (bank ? bank->Level : 0) : 1;
        if (slots && CachedCombatTileConfig && CachedCombatTileConfig->DefenseTemplate) {
            for (const auto& entry : *CachedCombatTileConfig->DefenseTemplate) {
                if (entry && entry->activationMinLevel <= level) slots->SpawnSlot(entry->position, false);
            }
        }
        // Guardians are placed only after the slots are spawned, since each one looks for its slot
        // by cell.
        const DV::Model::RefList<DV::Model::DefenseData> guardians = isABank ? (bank ? bank->Guardians : std::nullopt) : State().GateDefenses();
        if (guardians) {
            for (const auto& guardian : *guardians) {
                if (guardian) PlaceStoredGuardian(*guardian);
            }
        }
    }
    RaiseArenaChange();
}

// Tries the stored cell first, then the first free slot in the controller's order. Order matters:
// if guardian A has no slot at its own cell and is moved to a free (0, 0), guardian B stored at
// (0, 0) finds it held and moves on in turn.
void CapoArenaSystem::PlaceStoredGuardian(const DV::Model::DefenseData& guardian) {
    const std::string capoId(DV::Model::TextOrEmpty(guardian.CapoId));
    const Engine::Vector2Int cell = CellOf(guardian.Position);
    SlotsController* slots = m_SlotsController.Get();
    Slot* slot = slots ? slots->GetSlotByPosition(cell) : nullptr;
    if (!slot || slot->HasCapo()) {
        slot = nullptr;
        if (slots) {
            for (const auto& [key, held] : slots->CurrentSlots()) {
                if (held.Get() && !held->HasCapo()) {
                    slot = held.Get();
                    break;
                }
            }
        }
        if (!slot) {
            Engine::Debug::LogWarning(fmt::format("[ARENA] guardian {} at ({}, {}) has no free slot; it stays in the layout", capoId,
                                                  cell.x, cell.y));
            // With no slot left the guardian gets no figure, but its entry keeps the stored cell,
            // so GetGuardiansInArena still returns it and saving the layout doesn't drop it.
            SetInArena(capoId, cell);
            return;
        }
        Engine::Debug::LogWarning(fmt::format("[ARENA] guardian {} at ({}, {}) has no slot there; placed at ({}, {})", capoId, cell.x,
                                              cell.y, slot->coords.x, slot->coords.y));
    }
    CapoAlreadySpawned(slot, capoId);
}

// The quieter counterpart of PlaceOnSlot for guardians that were stored earlier: it leaves the bar
// and the stat panels alone, announces the anchor for stats, and relies on OnSceneStaged to raise
// one change for the whole group.
void CapoArenaSystem::CapoAlreadySpawned(Slot* slot, const std::string& capoId) {
    if (Capo3dController* figures = m_Capo3DController.Get()) figures->CapoAdded(capoId, slot);
    if (SlotsController* slots = m_SlotsController.Get()) slots->CapoAdded(slot->coords, capoId);
    SetInArena(capoId, slot->coords);
    OnCombatantStatsAnchor.Invoke(kPlayerTeam, capoId, slot->pivotUI.Get() ? slot->pivotUI.Get() : slot->GetTransform());
}

// Keeps one entry for each capo. A capo that moves has its cell overwritten and keeps its place in
// the order, so moving the first of two from (0, 0) to (2, 0) leaves it first.
void CapoArenaSystem::SetInArena(const std::string& capoId, Engine::Vector2Int cell) {
    for (auto& [key, held] : m_PlayerCaposInArena) {
        if (key == capoId) {
            held = cell;
            return;
        }
    }
    m_PlayerCaposInArena.emplace_back(capoId, cell);
}

void CapoArenaSystem::RaiseArenaChange() {
    // The ids are copied so that a listener may change the formation while the event runs. Cells
    // aren't included, so a move between slots reports the same ids as before.
    std::vector<std::string> ids;
    ids.reserve(m_PlayerCaposInArena.size());
    for (const auto& [key, cell] : m_PlayerCaposInArena) ids.push_back(key);
    OnArenaChange.Invoke(ids);
}

void CapoArenaSystem::CreateBattle_EnemyTeam() {
    if (!m_SceneCombatLoaded || !m_CurrentArenaLayout) {
        Engine::Debug::LogWarning("[ARENA] no battle arena is staged; the enemy team is not placed");
        return;
    }
    Capo3dController* figures = m_Capo3DController.Get();
    const DV::Model::RefList<DV::Model::CombatBotInfo> bots = Battle().CachedGuardians();
    if (!figures || !bots) return;
    for (const auto& bot : *bots) {
        if (!bot) continue;
        // Enemies get no slots; their pose comes straight from the layout's pivots, and only the
        // turn about the vertical axis is passed on.
        const DV::Data::SlotPivotData pivot = m_CurrentArenaLayout->GetSlotPivotsData(CellOf(bot->Position), false);
        figures->SpawnCapo3d(*bot, pivot.posRot.position, pivot.posRot.rotation.y, false);
        // Each bot gets its own routine, because its panel has to wait until its figure can be
        // found.
        m_ArenaRoutines.StartRoutine(SpawnStatsRoutine(kEnemyTeam, std::string(DV::Model::TextOrEmpty(bot->CapoId))));
    }
}

Engine::Routine CapoArenaSystem::SpawnStatsRoutine(int team, std::string capoId) {
    co_await Engine::Wait::Frame();
    Capo3d* figure = GetCapo3d(team, capoId);
    // Has no time limit of its own: if the figure never appears, the wait ends when CleanArena or
    // OnDestroy stops the routines.
    while (!figure || figure->capoID != capoId) {
        co_await Engine::Wait::Frame();
        figure = GetCapo3d(team, capoId);
    }
    Engine::Debug::Log("[STATS] capo3D obtained: " + figure->capoID);
    co_await Engine::Wait::Frame();
    // Looked up again because the figure may have been removed during the frame just waited.
    figure = GetCapo3d(team, capoId);
    if (!figure) co_return;
    Engine::Transform* anchor = (team == kEnemyTeam ? figure->pivotStatsEnemy : figure->pivotStatsLocal).Get();
    // Without a stats pivot the figure's own transform serves as the anchor.
    OnCombatantStatsAnchor.Invoke(team, capoId, anchor ? anchor : figure->GetTransform());
    if (team == kEnemyTeam) SpawnEnemyStats(capoId, (anchor ? anchor : figure->GetTransform())->GetPosition());
}

// The simulator gets the whole enemy team, though only the state matching capoId is shown. With
// three bots, each of the three routines simulates all three and opens one panel.
void CapoArenaSystem::SpawnEnemyStats(const std::string& capoId, glm::vec3 position) {
    const DV::Model::RefList<DV::Model::CombatBotInfo> bots = Battle().CachedGuardians();
    if (!m_CombatantStats || !bots) return;
    CombatantStatsSimulator::CellMap enemies;
    for (const auto& bot : *bots) {
        if (bot) enemies.emplace_back(std::string(DV::Model::TextOrEmpty(bot->CapoId)), CellOf(bot->Position));
    }
    for (const auto& state : m_StatsSimulator.SimulateMods(enemies, bots)) {
        if (!state || DV::Model::TextOrEmpty(state->CapoId) != capoId) continue;
        m_CombatantStats->SpawnCombatantUI(kEnemyTeam, *state, position);
        m_CombatantStats->UpdateCombatantState(kEnemyTeam, {state});
    }
}

// Turns the formation into layout records, including guardians that found no free slot. Each
// record gets a position object of its own, so changing the result doesn't touch the arena.
std::vector<DV::Model::LayoutCapo> CapoArenaSystem::GetGuardiansInArena() const {
    std::vector<DV::Model::LayoutCapo> layout;
    layout.reserve(m_PlayerCaposInArena.size());
    for (const auto& [capoId, cell] : m_PlayerCaposInArena) {
        DV::Model::LayoutCapo entry;
        entry.CapoId = capoId;
        entry.Position = std::make_shared<DV::Model::CombatPosition>(cell.x, cell.y);
        layout.push_back(std::move(entry));
    }
    return layout;
}

// Ends the editing but not the arena: the scene, the figures and the formation stay for the fight,
// and CleanArena removes them later.
void CapoArenaSystem::EndBattleFormation() {
    EnablePick(false);
    if (Capo2dController* bar = m_Capo2DController.Get()) bar->CleanCapos2d();
    if (m_CombatantStats) m_CombatantStats->Clear();
    if (SlotsController* slots = m_SlotsController.Get()) slots->EndBattleFormation();
}

// --- Cleaning ---

void CapoArenaSystem::CleanArena() {
    // Raised before anything else, so that a load still under way is recognised as outdated when
    // it completes.
    ++m_Generation;
    if (!m_LoadedScene.empty()) {
        Engine::Ref<CapoArenaSystem> self(this);
        const uint64_t generation = m_Generation;
        Engine::SceneManager::UnloadSceneAsync(m_LoadedScene)->OnCompleted([self, generation](Engine::SceneOperation&) {
            CapoArenaSystem* arena = self.Get();
            // EnvSceneLoaded stays true until the unload is finished, and a further cleaning in
            // the meantime makes this callback void.
            if (arena && arena->m_Generation == generation) arena->EnvSceneLoaded = false;
        });
        m_LoadedScene.clear();
    }
    m_SceneCombatLoaded = false;
    m_SceneGuardiansLoaded = false;
    // A carried figure is let go while the figures and slots still exist; both are cleaned further
    // down.
    if (ArenaPick* pick = m_ArenaPick.Get()) pick->Release();
    EnablePick(false);
    if (Capo2dController* bar = m_Capo2DController.Get()) bar->CleanCapos2d();
    if (m_CombatantStats) m_CombatantStats->Clear();
    m_RefusedBarDrag.clear();
    m_PlayerCaposInArena.clear();
    // Stops pending load waits and stat routines, which would otherwise keep looking for figures
    // that are about to go.
    m_ArenaRoutines.StopAllRoutines();
    if (Capo3dController* figures = m_Capo3DController.Get()) figures->CleanCapos3d();
    if (SlotsController* slots = m_SlotsController.Get()) slots->CleanSlots();
    RestoreBoardLight();
    // Raised last, so listeners find the formation empty and the board's light restored.
    OnArenaEnd.Invoke();
}

// --- Lighting ---

void CapoArenaSystem::SetLight() {
    if (!m_CurrentArenaLayout) return;
    Engine::Camera* camera = Engine::Camera::main();
    // The current values are read before any of them is overwritten; RestoreBoardLight has only
    // this copy to go back to.
    SavedLight saved;
    saved.ambient = Engine::RenderSettings::ambientLight();
    saved.background = camera ? camera->backgroundColor : Engine::Color{0.0f};
    saved.lightColor = Engine::Shader::GetGlobalColor(kLightColor);
    saved.lightDir = Engine::Shader::GetGlobalVector(kLightDir);
    m_SavedLight = saved;
    // Paired with PausePush(false) in RestoreBoardLight, so every path out of the arena has to go
    // through there or OnDestroy.
    SetGlobalLightParams::PausePush(true);
    const ArenaLayout& layout = *m_CurrentArenaLayout;
    Engine::RenderSettings::SetAmbientLight(layout.ambientColor);
    if (camera) camera->backgroundColor = layout.ambientColor;
    // The fourth component is 0 because this is a direction, not a point.
    Engine::Shader::SetGlobalVector(kLightDir, glm::vec4(layout.lightSetup.lightDirection, 0.0f));
    Engine::Shader::SetGlobalColor(kLightColor, layout.lightSetup.directionalLightColor);
}

void CapoArenaSystem::RestoreBoardLight() {
    // Lifted before the check below, so the pause ends even when no light was ever saved, as when
    // a load fails before SetLight ran.
    SetGlobalLightParams::PausePush(false);
    if (!m_SavedLight) return;
    Engine::RenderSettings::SetAmbientLight(m_SavedLight->ambient);
    if (Engine::Camera* camera = Engine::Camera::main()) camera->backgroundColor = m_SavedLight->background;
    Engine::Shader::SetGlobalColor(kLightColor, m_SavedLight->lightColor);
    Engine::Shader::SetGlobalVector(kLightDir, glm::vec4(glm::vec3(m_SavedLight->lightDir), 0.0f));
}

// --- Figures ---

Capo3d* CapoArenaSystem::GetCapo3d(int team, std::string_view capoId) const {
    Capo3dController* figures = m_Capo3DController.Get();
    if (!figures) return nullptr;
    // Every team number other than the player's is looked up among the enemies.
    return team == kPlayerTeam ? figures->GetPlayerCapo3d(capoId) : figures->GetEnemyCapo3d(capoId);
}

Capo3d* CapoArenaSystem::GetTargetCapo(DV::Model::CombatPosition source, bool attackTeam) const {
    Capo3dController* figures = m_Capo3DController.Get();
    return figures ? figures->GetTargetCapo(source, attackTeam) : nullptr;
}

std::vector<Capo3d*> CapoArenaSystem::GetAllEnemyCapos() const {
    Capo3dController* figures = m_Capo3DController.Get();
    return figures ? figures->GetAllEnemyCapos() : std::vector<Capo3d*>{};
}

void CapoArenaSystem::ReportCapoAnimation(float seconds) {
    if (Capo3dController* figures = m_Capo3DController.Get()) figures->ReportCapoAnimation(seconds);
}

bool CapoArenaSystem::AnimationsDone() const {
    Capo3dController* figures = m_Capo3DController.Get();
    // Without a figures controller there is nothing to wait for, so the answer is true and a
    // caller waiting on it isn't held up.
    return !figures || figures->AnimationsDone();
}

// --- Tutorial look-ups ---

std::optional<glm::vec3> CapoArenaSystem::GetSlotPosition(Engine::Vector2Int cell) const {
    // Gives the slot's place on the screen in pixels, or nothing when the slot or the main camera
    // is missing. Viewport coordinates run from 0 to 1, so (0.5, 0.25) on a 1920 by 1080 screen
    // becomes (960, 270); the depth is dropped.
    SlotsController* slots = m_SlotsController.Get();
    const std::optional<glm::vec3> world = slots ? slots->GetSlotPositionByCapoRequirets(cell) : std::nullopt;
    Engine::Camera* camera = Engine::Camera::main();
    if (!world || !camera) return std::nullopt;
    const glm::vec3 viewport = camera->WorldToViewportPoint(*world);
    return glm::vec3(viewport.x * static_cast<float>(Engine::Screen::Width()), viewport.y * static_cast<float>(Engine::Screen::Height()), 0.0f);
}

// Requirements are stored as text, so the number is compared as a string: 7 matches "7" but not
// "07". The first attack entry that lists it decides the cell, even if the result for that cell is
// empty.
std::optional<glm::vec3> CapoArenaSystem::GetSlotPosition(int requirement) const {
    const std::string wanted = std::to_string(requirement);
    if (m_StagedTile && m_StagedTile->AttackTemplate) {
        for (const auto& entry : *m_StagedTile->AttackTemplate) {
            if (!entry || !entry->requirements) continue;
            for (const auto& listed : *entry->requirements) {
                if (listed && listed->value == wanted) return GetSlotPosition(entry->position);
            }
        }
    }
    SlotsController* slots = m_SlotsController.Get();
    // Falls back to the first spawned slot when no entry matches, and gives nothing when there are
    // no slots at all.
    if (!slots || slots->CurrentSlots().empty()) return std::nullopt;
    Engine::Debug::Log(fmt::format("[ARENA] no attack slot lists requirement {}; the first slot is used", requirement));
    return GetSlotPosition(slots->CurrentSlots().front().first);
}

// Answers at once from the formation and doesn't wait, so a caller has to ask repeatedly. A figure
// being carried still counts, as its entry stays until it is dropped off the grid.
bool CapoArenaSystem::WaitForCapoInArena(std::string_view capoId) const {
    for (const auto& [key, cell] : m_PlayerCaposInArena) {
        if (key == capoId) return true;
    }
    return false;
}
