/*
 * Brings up a business arena with six enemies and a chosen number of player figures for the battle
 * benchmarks, and cleans it up afterwards. Stage works in a fixed order: catalogues, camera,
 * arena, battle data, scene load, then figures, since each step uses what the earlier ones made.
 * It returns an empty string on success and a message at the first failure. The arena keeps a
 * pointer to the battle data inside the caller's StagedArena, so that object must outlive the
 * arena's use of it, up to and including Unstage.
 */
#include "bench/battle/StagedArena.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "src/battle/arena/ArenaContent.h"

namespace BattleBench {

// Pads to two digits, so 7 gives capo_07 and 12 gives capo_12.
std::string CapoId(int capo) { return std::string(capo < 10 ? "capo_0" : "capo_") + std::to_string(capo); }

// Keep placed between 0 and 6: the attack template has six positions, and a seventh figure would
// take capo_07, which is already an enemy's id.
std::string Stage(Engine::Player& player, StagedArena& staged, int placed, std::initializer_list<const char*> extraCatalogues) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Screen::SetSize(540, 960);
    RegisterArenaContent();
    // Emptying the catalogue first lets Stage run repeatedly in one process without entries left
    // from the previous run.
    Engine::Catalogue::Clear();
    std::string error;
    for (std::initializer_list<const char*> list : {std::initializer_list<const char*>{"/content/engine/catalogue.json", "/content/art/catalogue.json",
                                                                                      "/content/battle/catalogue.json"},
                                                    extraCatalogues})
        for (const char* catalogue : list)
            if (!Engine::Catalogue::LoadFile(std::string(DV_SOURCE_DIR) + catalogue, &error)) return error;
    Engine::ContentLoader::RegisterCatalogueScenes();
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    staged.camera = camera->AddComponent<Engine::Camera>();
    Engine::GameObject* original = Engine::Catalogue::Template(kArenaTemplate, &error);
    if (!original) return error;
    Engine::Object::Instantiate(original);
    CapoArenaSystem* arena = staged.arena = CapoArenaSystem::Instance();

    ArenaBattleSetup& battle = staged.battle;
    battle.tile = std::make_shared<DV::Model::CombatTileConfig>();
    battle.tile->AttackTemplate.emplace();
    battle.guardians.emplace();
    for (int i = 0; i < 6; ++i) {
        auto entry = std::make_shared<DV::Model::AttackSlotData>();
        // Fills a grid of three columns and two rows, row by row: i = 4 gives {1, 1}.
        entry->position = {i % 3, i / 3};
        battle.tile->AttackTemplate->push_back(entry);
        auto bot = std::make_shared<DV::Model::CombatBotInfo>();
        bot->CapoId = CapoId(7 + i);
        bot->Level = 1;
        bot->Position = std::make_shared<DV::Model::CombatPosition>(i % 3, i / 3);
        battle.guardians->push_back(bot);
    }
    arena->m_BattleSetup = &battle;
    if (!arena->CreateBattleArena(CombatScenes::CombatEnv_Bsn_Table)) return "the arena was refused";
    // The scene finishes loading over later frames, so the player is stepped until the flag is
    // set; figures are added only after that.
    if (!player.RunUntil([&] { return arena->m_SceneCombatLoaded; }, 5.0)) return "the arena's scene did not load";
    arena->CreateBattle_EnemyTeam();
    for (int i = 0; i < placed; ++i) {
        Slot* slot = arena->m_SlotsController->GetSlotByPosition({i % 3, i / 3});
        // Both controllers are told about each figure, so that the 3D figures and the slots'
        // record of who stands where agree.
        arena->m_Capo3DController->CapoAdded(CapoId(1 + i), slot);
        arena->m_SlotsController->CapoAdded(slot->coords, CapoId(1 + i));
    }
    player.StepFrames(10);
    // Checked after ten frames, which give the figures time to appear. With placed = 3 the total
    // must be 9.
    const size_t figures = arena->m_Capo3DController->GetAllPlayerCapos().size() + arena->GetAllEnemyCapos().size();
    if (figures != static_cast<size_t>(6 + placed)) return "the figures did not all spawn";
    return {};
}

void Unstage(Engine::Player& player, StagedArena& staged) {
    if (staged.arena) staged.arena->CleanArena();
    // A few frames run after the clean-up so that work it leaves for later frames can finish
    // before the caller goes on.
    player.StepFrames(3);
}

}  // namespace BattleBench
