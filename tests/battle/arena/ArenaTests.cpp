// The arena: staging and cleaning the battle and guardians arenas with the lighting saved and
// restored, slots by template and level, stored guardians and the enemy team placed, and the loads
// that fail or never end.

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Settings.h"
#include "platform/render/Material.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/board/look/BoardLights.h"
#include "tests/battle/support/BattleFixtures.h"

namespace {

using DV::Model::CombatPosition;

// Without a requirement the entry's list stays unset rather than empty. With one it holds a single
// "role" entry, whose text GetSlotPosition(int) is matched against, so "1" is found by asking for
// 1.
std::shared_ptr<DV::Model::AttackSlotData> AttackEntry(int x, int y, const char* requirement = nullptr) {
    auto entry = std::make_shared<DV::Model::AttackSlotData>();
    entry->position = {x, y};
    if (requirement) {
        auto listed = std::make_shared<DV::Model::SlotRequirement>();
        listed->type = "role";
        listed->value = requirement;
        entry->requirements = DV::Model::RefList<DV::Model::SlotRequirement>{{listed}};
    }
    return entry;
}

// The minimum level is what the bank's level is measured against when the guardians arena decides
// which cells to open.
std::shared_ptr<DV::Model::DefenseSlotData> DefenseEntry(int x, int y, int minLevel) {
    auto entry = std::make_shared<DV::Model::DefenseSlotData>();
    entry->position = {x, y};
    entry->activationMinLevel = minLevel;
    return entry;
}

// The level is fixed at 2, since the tests only vary the id and the cell the guardian was stored
// on.
std::shared_ptr<DV::Model::DefenseData> Guardian(const char* id, int x, int y) {
    auto guardian = std::make_shared<DV::Model::DefenseData>();
    guardian->CapoId = id;
    guardian->Level = 2;
    guardian->Position = std::make_shared<CombatPosition>(x, y);
    return guardian;
}

// Answers the arena's questions about the game state from plain fields, which a test changes
// between stagings. The getters hand out the same shared objects, so a new bank level is seen
// without setting the source again.
class FixtureState : public IArenaStateSource {
public:
    DV::Model::Ref<DV::Model::CombatTileConfig> tile;
    DV::Model::Ref<DV::Model::BankState> bank = std::make_shared<DV::Model::BankState>();
    DV::Model::RefList<DV::Model::DefenseData> gate;

    DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view id) const override {
        // An id other than the held tile's gives null, which is how a test gets a guardians arena
        // refused for an unknown tile.
        return tile && tile->ID == std::string(id) ? tile : nullptr;
    }
    DV::Model::Ref<DV::Model::BankState> Bank() const override { return bank; }
    DV::Model::RefList<DV::Model::DefenseData> GateDefenses() const override { return gate; }
};

// Builds one arena on a hand-stepped player, with the board's light set beforehand so that a test
// can tell whether cleaning brought it back. The arena and camera pointers are plain views of
// components that belong to their game objects.
class ArenaTest : public ::testing::Test {
protected:
    // With the manual clock time passes only when a test steps or runs the player, so frame counts
    // and timeouts are exact. Declared first, the player is also destroyed after the other
    // members.
    Engine::Player player{Engine::ClockMode::Manual};
    BattleFixtures::FetchOnDemand fetch;
    ArenaBattleSetup battle;
    FixtureState state;
    CapoArenaSystem* arena = nullptr;
    Engine::Camera* camera = nullptr;
    // Arena events in the order they were raised, with "change" followed by the number of ids it
    // carried. Tests compare the whole list, so an extra or early event fails them too.
    std::vector<std::string> events;

    // The look before any arena is staged. The four values are distinct from each other, and
    // ExpectBoardLight checks that each returns to its own place.
    const Engine::Color boardAmbient{0.5f, 0.5f, 0.5f, 1.0f};
    const Engine::Color boardBackground{0.1f, 0.2f, 0.3f, 1.0f};
    const Engine::Color boardLight{0.9f, 0.9f, 1.0f, 1.0f};
    const glm::vec4 boardDir{0.0f, -1.0f, 0.0f, 0.0f};

    void SetUp() override {
        Engine::Layers::Define(10, "DragCapo");
        for (int i = 0; i < kCombatSceneCount; ++i) {
            // Every combat scene gets a builder that adds nothing, so a load succeeds without real
            // content. A test that needs a failing load registers its own builder over this one.
            Engine::SceneManager::RegisterBuilder(std::string(CombatSceneName(static_cast<CombatScenes>(i))), [](Engine::Scene&) {});
        }
        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->backgroundColor = boardBackground;
        Engine::RenderSettings::SetAmbientLight(boardAmbient);
        Engine::Shader::SetGlobalColor("_GlobalLightColor", boardLight);
        Engine::Shader::SetGlobalVector("_GlobalLightDir", boardDir);

        // The holder is created inactive and switched on only after the slots, figures, layouts
        // and sources are set, so the components do not wake with empty fields.
        Engine::GameObject* holder = Engine::GameObject::Create("Arena", nullptr, false);
        auto* slots = holder->AddComponent<SlotsController>();
        slots->SetSlotTemplate(BattleFixtures::SlotTemplate());
        auto* figures = holder->AddComponent<Capo3dController>();
        figures->m_Prefabs = &fetch;
        arena = holder->AddComponent<CapoArenaSystem>();
        // Only these three scenes have a layout. CombatEnv_Boss is left out, and the refusal test
        // relies on that.
        arena->m_ArenaLayouts = {BattleFixtures::TwoSlotLayout(CombatScenes::CombatEnv_Bsn_Table),
                                 BattleFixtures::TwoSlotLayout(CombatScenes::CombatEnv_Bank),
                                 BattleFixtures::TwoSlotLayout(CombatScenes::CombatEnv_Gate)};
        arena->m_BattleSetup = &battle;
        arena->m_StateSource = &state;
        holder->SetActive(true);
        arena->OnArenaStart.Add([this] { events.push_back("start"); });
        arena->OnArenaEnd.Add([this] { events.push_back("end"); });
        arena->OnArenaChange.Add([this](const std::vector<std::string>& ids) {
            events.push_back("change " + std::to_string(ids.size()));
        });

        battle.tile = std::make_shared<DV::Model::CombatTileConfig>();
        battle.tile->ID = "tile_1";
        // Two attack cells, of which only (1, 0) lists a requirement. A look-up by requirement can
        // therefore be told apart from the fall-back to the first slot.
        battle.tile->AttackTemplate = DV::Model::RefList<DV::Model::AttackSlotData>{{AttackEntry(0, 0), AttackEntry(1, 0, "1")}};
        // The minimum levels 1, 3 and 4 make the number of open cells depend on the bank's level:
        // none at 0, two at 3, all three at 4.
        battle.tile->DefenseTemplate = DV::Model::RefList<DV::Model::DefenseSlotData>{
            {DefenseEntry(0, 0, 1), DefenseEntry(1, 0, 3), DefenseEntry(2, 0, 4)}};
        // Battle and state share one tile object, but through separate pointers: clearing
        // battle.tile leaves the state's tile in place.
        state.tile = battle.tile;
        player.Step();
    }
    // Simulated load lengths and failures are kept by the scene manager, not by the fixture, so
    // they are cleared here to keep them out of the next test.
    void TearDown() override { Engine::SceneManager::ClearSimulation(); }

    // False means either that staging was refused at once or that the scene was not ready within
    // two seconds of player time.
    bool Stage(CombatScenes scene) {
        if (!arena->CreateBattleArena(scene)) return false;
        return player.RunUntil([this] { return arena->m_SceneCombatLoaded; }, 2.0);
    }

    // All four values are compared because staging replaces each of them: ambient light, camera
    // background, light colour and light direction.
    void ExpectBoardLight() {
        EXPECT_EQ(boardAmbient, Engine::RenderSettings::ambientLight());
        EXPECT_EQ(boardBackground, camera->backgroundColor);
        EXPECT_EQ(boardLight, Engine::Shader::GetGlobalColor("_GlobalLightColor"));
        EXPECT_EQ(boardDir, Engine::Shader::GetGlobalVector("_GlobalLightDir"));
    }
};

TEST_F(ArenaTest, ABattleArenaIsStagedWithItsLightAndCleanedTwice) {
    Engine::SceneManager::SimulateLoadFrames("CombatEnv_Bsn_Table", 3);
    ASSERT_TRUE(arena->CreateBattleArena(CombatScenes::CombatEnv_Bsn_Table));
    // Two of the load's three frames have passed, so neither the loaded flag nor the start event
    // may show yet.
    player.StepFrames(2);
    EXPECT_FALSE(arena->EnvSceneLoaded);
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(player.RunUntil([this] { return arena->m_SceneCombatLoaded; }, 2.0));
    EXPECT_TRUE(arena->EnvSceneLoaded);
    EXPECT_TRUE(arena->ArenaCombatMode);
    EXPECT_TRUE(arena->AllowCapo3DDrag);
    ASSERT_NE(nullptr, Engine::SceneManager::GetSceneByName("CombatEnv_Bsn_Table"));
    // The start comes before the first change, and that change carries no ids because no capo has
    // been placed.
    EXPECT_EQ((std::vector<std::string>{"start", "change 0"}), events);

    const ArenaLayout& layout = *arena->CurrentArenaLayout();
    EXPECT_EQ(layout.ambientColor, Engine::RenderSettings::ambientLight());
    EXPECT_EQ(layout.ambientColor, camera->backgroundColor);
    EXPECT_EQ(layout.lightSetup.directionalLightColor, Engine::Shader::GetGlobalColor("_GlobalLightColor"));
    EXPECT_EQ(glm::vec4(layout.lightSetup.lightDirection, 0.0f), Engine::Shader::GetGlobalVector("_GlobalLightDir"));
    EXPECT_TRUE(SetGlobalLightParams::PushPaused());

    const auto& slots = arena->m_SlotsController->CurrentSlots();
    ASSERT_EQ(2u, slots.size());
    EXPECT_EQ("P_Slot_(0, 0) - Attack", slots[0].second->GetGameObject()->GetName());
    // Attack cells lie on the near side, at z -2. The guardian and enemy figures checked further
    // down stand on the same cell at z 2.
    EXPECT_EQ(glm::vec3(1, 0, -2), slots[1].second->position);

    events.clear();
    arena->CleanArena();
    // The light is back as soon as CleanArena returns, whereas the scene itself needs more frames
    // to unload. EnvSceneLoaded turns false only then, so it is waited for below.
    ExpectBoardLight();
    EXPECT_FALSE(SetGlobalLightParams::PushPaused());
    EXPECT_FALSE(arena->m_SceneCombatLoaded);
    EXPECT_TRUE(arena->m_SlotsController->CurrentSlots().empty());
    ASSERT_TRUE(player.RunUntil([this] { return !arena->EnvSceneLoaded; }, 2.0));
    EXPECT_EQ(nullptr, Engine::SceneManager::GetSceneByName("CombatEnv_Bsn_Table"));

    Engine::ScopedLogCapture log;
    arena->CleanArena();  // nothing to unload, the same light again
    player.StepFrames(3);
    ExpectBoardLight();
    EXPECT_EQ(0u, log.Sink().Count(Engine::LogLevel::Error));
    // Each clean raises its own end event, even the second one, which found nothing staged.
    // Listeners must accept a repeated end.
    EXPECT_EQ((std::vector<std::string>{"end", "end"}), events);
}

TEST_F(ArenaTest, AScenesWithoutLayoutOrABattleWithoutTileIsNotStaged) {
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(arena->CreateBattleArena(CombatScenes::CombatEnv_Boss));
    EXPECT_TRUE(log.Sink().ContainsSubstring("CombatEnv_Boss has no arena layout"));
    // Only the battle loses its tile. The guardians arena below asks the state instead, and is
    // refused because the id matches nothing.
    battle.tile = nullptr;
    EXPECT_FALSE(arena->CreateBattleArena(CombatScenes::CombatEnv_Bank));
    EXPECT_FALSE(arena->CreateGuardiansArena(CombatScenes::CombatEnv_Bank, "no_such_tile", true));
    // A few frames are run so that a load wrongly started by a refused call would have time to
    // show up.
    player.StepFrames(3);
    EXPECT_EQ(nullptr, Engine::SceneManager::GetSceneByName("CombatEnv_Bank"));
    EXPECT_TRUE(events.empty());
    ExpectBoardLight();
}

TEST_F(ArenaTest, ALoadThatNeverEndsOrFailsCleansTheArena) {
    std::vector<CombatScenes> failures;
    arena->OnArenaLoadFailed.Add([&](CombatScenes scene) { failures.push_back(scene); });
    Engine::Settings::Override(CapoArenaSystem::kLoadTimeoutSetting, "5");
    // The override outlives the test unless it is cleared, and a failed ASSERT returns early, so
    // the clearing is left to a destructor.
    struct Restore { ~Restore() { Engine::Settings::ClearOverride(CapoArenaSystem::kLoadTimeoutSetting); } } restore;
    Engine::SceneManager::SimulateLoadNeverCompletes("CombatEnv_Bank");
    ASSERT_TRUE(arena->CreateBattleArena(CombatScenes::CombatEnv_Bank));
    // Four seconds stay under the timeout of 5. The further 1.5 bring the total to 5.5, past it,
    // and the failure must then be reported once.
    player.RunFor(4.0);
    EXPECT_TRUE(failures.empty());
    player.RunFor(1.5);
    EXPECT_EQ(std::vector<CombatScenes>{CombatScenes::CombatEnv_Bank}, failures);
    EXPECT_FALSE(arena->EnvSceneLoaded);
    // No routine may be left waiting for the scene that never arrives.
    EXPECT_EQ(0, arena->ArenaRoutineCount());
    ExpectBoardLight();

    // A builder that returns false makes the load itself fail. That is reported within a few
    // frames, without waiting for the timeout, and brings the count of failures to two.
    Engine::SceneManager::RegisterBuilder("CombatEnv_Gate", Engine::SceneManager::Builder([](Engine::Scene&) { return false; }));
    ASSERT_TRUE(arena->CreateBattleArena(CombatScenes::CombatEnv_Gate));
    player.StepFrames(4);
    EXPECT_EQ(2u, failures.size());
    EXPECT_FALSE(arena->m_SceneCombatLoaded);
}

TEST_F(ArenaTest, ALoadEndingAfterTheCleanIsUnloadedAgain) {
    Engine::SceneManager::SimulateLoadFrames("CombatEnv_Bank", 10);
    ASSERT_TRUE(arena->CreateBattleArena(CombatScenes::CombatEnv_Bank));
    player.StepFrames(3);
    arena->CleanArena();  // the battle was given up while loading
    // With the 3 frames before the clean this makes 18, well past the 10 the load takes. The scene
    // has thus finished loading after the clean, and must have been removed again.
    player.StepFrames(15);
    EXPECT_EQ(nullptr, Engine::SceneManager::GetSceneByName("CombatEnv_Bank"));
    EXPECT_FALSE(arena->EnvSceneLoaded);
    EXPECT_FALSE(arena->m_SceneCombatLoaded);
}

TEST_F(ArenaTest, TheGuardiansArenaOpensSlotsByLevelAndPlacesTheStoredGuardians) {
    struct Case { bool bank; int level; size_t slots; };
    // The gate opens one slot even though the bank's level is 9, so that level does not count
    // there. The bank opens 2 slots at level 3, 3 at level 4 and none at level 0.
    for (const Case c : {Case{false, 9, 1}, Case{true, 3, 2}, Case{true, 4, 3}, Case{true, 0, 0}}) {
        state.bank->Level = c.level;
        state.bank->Guardians = std::nullopt;
        ASSERT_TRUE(arena->CreateGuardiansArena(c.bank ? CombatScenes::CombatEnv_Bank : CombatScenes::CombatEnv_Gate, "tile_1", c.bank));
        ASSERT_TRUE(player.RunUntil([this] { return arena->m_SceneGuardiansLoaded; }, 2.0));
        EXPECT_FALSE(arena->ArenaCombatMode);
        EXPECT_EQ(c.slots, arena->m_SlotsController->CurrentSlots().size()) << c.bank << " " << c.level;
        if (!arena->m_SlotsController->CurrentSlots().empty()) {
            EXPECT_EQ("P_Slot_(0, 0) - Defence", arena->m_SlotsController->CurrentSlots()[0].second->GetGameObject()->GetName());
        }
        EXPECT_TRUE(arena->GetGuardiansInArena().empty());
        arena->CleanArena();
        // The next case stages again, so the old scene has to be gone first.
        ASSERT_TRUE(player.RunUntil([this] { return !arena->EnvSceneLoaded; }, 2.0));
    }

    // Level 3: cells (0,0) and (1,0). A guardian at (2,0), not open, takes the first free slot; one
    // more finds none and stays in the layout.
    state.bank->Level = 3;
    // Order matters here. g1 takes its own cell (1, 0); g2 cannot have (2, 0), which needs level
    // 4, and moves to (0, 0); g3 then finds its own cell (0, 0) taken and no other open.
    state.bank->Guardians = DV::Model::RefList<DV::Model::DefenseData>{{Guardian("g1", 1, 0), Guardian("g2", 2, 0), Guardian("g3", 0, 0)}};
    // All three are fetched, so a missing figure for g3 can only come from the lack of a slot.
    fetch.fetched = {"g1", "g2", "g3"};
    std::vector<std::string> anchors;
    arena->OnCombatantStatsAnchor.Add([&](int team, const std::string& id, Engine::Transform*) { anchors.push_back(std::to_string(team) + id); });
    events.clear();
    Engine::ScopedLogCapture log;
    ASSERT_TRUE(arena->CreateGuardiansArena(CombatScenes::CombatEnv_Bank, "tile_1", true));
    ASSERT_TRUE(player.RunUntil([this] { return arena->m_SceneGuardiansLoaded; }, 2.0));
    player.StepFrames(2);
    // The change counts three ids although only two figures are placed: g3 is still part of the
    // layout.
    EXPECT_EQ((std::vector<std::string>{"start", "change 3"}), events);
    EXPECT_EQ((std::vector<std::string>{"0g1", "0g2"}), anchors);
    EXPECT_EQ("g1", arena->m_SlotsController->GetSlotByPosition({1, 0})->capoId);
    EXPECT_EQ("g2", arena->m_SlotsController->GetSlotByPosition({0, 0})->capoId);
    EXPECT_TRUE(log.Sink().ContainsSubstring("guardian g3 at (0, 0) has no free slot"));
    ASSERT_TRUE(arena->GetCapo3d(0, "g1"));
    EXPECT_EQ(glm::vec3(1, 0, 2), arena->GetCapo3d(0, "g1")->GetTransform()->GetPosition());
    EXPECT_EQ(nullptr, arena->GetCapo3d(0, "g3"));
    const auto layout = arena->GetGuardiansInArena();
    ASSERT_EQ(3u, layout.size());
    EXPECT_EQ("g2", layout[1].CapoId);
    // g2's entry now carries the cell it was moved to, not the (2, 0) it was stored with.
    EXPECT_EQ(0, layout[1].Position->x);
    EXPECT_EQ("g3", layout[2].CapoId);  // kept where it was stored
    // True even though g3 has no figure, as the null from GetCapo3d above shows.
    EXPECT_TRUE(arena->WaitForCapoInArena("g3"));
    arena->CleanArena();
    EXPECT_TRUE(arena->GetGuardiansInArena().empty());
    EXPECT_EQ(nullptr, arena->GetCapo3d(0, "g1"));
}

TEST_F(ArenaTest, TheEnemyTeamStandsOnTeamBPivotsAndItsRoutinesEndWithTheArena) {
    auto bot = [](const char* id, int x, int y) {
        auto info = std::make_shared<DV::Model::CombatBotInfo>();
        info->CapoId = id;
        info->Level = 1;
        info->Position = std::make_shared<CombatPosition>(x, y);
        return info;
    };
    // Three outcomes in one team: e1 has a pivot on its cell, e2 asks for a cell without one, and
    // the third is not fetched, so its routine is still waiting when the arena is cleaned.
    battle.guardians = DV::Model::RefList<DV::Model::CombatBotInfo>{{bot("e1", 1, 0), bot("e2", 5, 5), bot("never", 0, 0)}};
    fetch.fetched = {"e1", "e2"};
    std::vector<std::string> anchors;
    arena->OnCombatantStatsAnchor.Add([&](int team, const std::string& id, Engine::Transform* anchor) {
        anchors.push_back(std::to_string(team) + id);
        EXPECT_EQ("StatsEnemy", anchor->GetGameObject()->GetName());
    });
    ASSERT_TRUE(Stage(CombatScenes::CombatEnv_Bsn_Table));
    Engine::ScopedLogCapture log;
    arena->CreateBattle_EnemyTeam();
    player.StepFrames(4);
    EXPECT_EQ((std::vector<std::string>{"1e1", "1e2"}), anchors);
    EXPECT_TRUE(log.Sink().Contains("[STATS] capo3D obtained: e1"));
    EXPECT_EQ(glm::vec3(1, 0, 2), arena->GetCapo3d(1, "e1")->GetTransform()->GetPosition());
    // Turned half round, so that the enemy faces the attack slots across the arena.
    EXPECT_NEAR(180.0f, arena->GetCapo3d(1, "e1")->GetTransform()->GetEulerAngles().y, 1e-3f);
    // Without a pivot the figure is still created, and stands at the origin.
    EXPECT_EQ(glm::vec3(0), arena->GetCapo3d(1, "e2")->GetTransform()->GetPosition());  // no pivot
    EXPECT_TRUE(arena->PlayerCaposInArena().empty());
    EXPECT_EQ(2u, arena->GetAllEnemyCapos().size());

    arena->EndBattleFormation();
    player.RunFor(3.0);
    EXPECT_EQ(2u, arena->GetAllEnemyCapos().size());  // the figures stay for the replay
    // Ending the formation hides the slots but keeps them in the list, so CurrentSlots can still
    // be indexed here.
    EXPECT_FALSE(arena->m_SlotsController->CurrentSlots()[0].second->GetGameObject()->ActiveSelf());

    arena->CleanArena();
    ASSERT_TRUE(player.RunUntil([this] { return !arena->EnvSceneLoaded; }, 2.0));
    ASSERT_TRUE(Stage(CombatScenes::CombatEnv_Bsn_Table));
    // The enemy team is not created again after the second staging, so a figure appearing now
    // could only come from a routine left over from the first.
    fetch.fetched.insert("never");  // fetched only now: the cleaned arena's routines are gone
    player.StepFrames(4);
    EXPECT_EQ(nullptr, arena->GetCapo3d(1, "never"));
    EXPECT_EQ(2u, anchors.size());
}

TEST_F(ArenaTest, TheTutorialsSlotIsTheOneListingTheRequirementElseTheFirst) {
    ASSERT_TRUE(Stage(CombatScenes::CombatEnv_Bsn_Table));
    const auto byCell = arena->GetSlotPosition(Engine::Vector2Int{1, 0});
    ASSERT_TRUE(byCell);
    EXPECT_EQ(byCell, arena->GetSlotPosition(1));
    Engine::ScopedLogCapture log;
    // No slot lists 7, so the answer is that of the first slot, (0, 0), and the log says so.
    EXPECT_EQ(arena->GetSlotPosition(Engine::Vector2Int{0, 0}), arena->GetSlotPosition(7));
    EXPECT_TRUE(log.Sink().ContainsSubstring("no attack slot lists requirement 7"));
    // The two cells must differ, or the comparisons above would hold whichever slot was chosen.
    EXPECT_NE(*byCell, *arena->GetSlotPosition(Engine::Vector2Int{0, 0}));
    // A look-up by cell has no such fall-back: an unknown cell gives an empty result.
    EXPECT_FALSE(arena->GetSlotPosition(Engine::Vector2Int{4, 4}));
}

TEST_F(ArenaTest, TheBoardsLightPushWaitsWhileAnArenaIsStaged) {
    Engine::GameObject* board = Engine::GameObject::Create("BoardLight");
    auto* push = board->AddComponent<SetGlobalLightParams>();
    push->m_LightColor = {0.2f, 0.2f, 0.2f, 1.0f};
    player.Step();
    const Engine::Color pushed = Engine::Shader::GetGlobalColor("_GlobalLightColor");
    EXPECT_EQ(push->m_LightColor, pushed);
    ASSERT_TRUE(Stage(CombatScenes::CombatEnv_Bank));
    player.StepFrames(3);
    // The component stays active during these frames, yet the arena's colour holds because its
    // push is paused.
    EXPECT_EQ(arena->CurrentArenaLayout()->lightSetup.directionalLightColor, Engine::Shader::GetGlobalColor("_GlobalLightColor"));
    arena->CleanArena();
    // No frame runs between the clean and this check, so the colour comes from what staging saved,
    // not from a new push.
    EXPECT_EQ(pushed, Engine::Shader::GetGlobalColor("_GlobalLightColor"));
    // A new colour is needed to show that pushing has resumed; the old one would match from the
    // restore alone.
    push->m_LightColor = {0.4f, 0.4f, 0.4f, 1.0f};
    player.Step();
    EXPECT_EQ(push->m_LightColor, Engine::Shader::GetGlobalColor("_GlobalLightColor"));
}

}  // namespace
