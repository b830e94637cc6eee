/*
 * Builds a small playable battle in memory, drives it with queued input and reads the outcome back
 * as short strings. SetUp wires the arena, bar, pick and panels by hand, waits until the arena
 * reports itself loaded and only then registers the portraits, so a test starts on an empty
 * formation. The drag helpers turn a capo id or slot into a screen point and swipe from there,
 * then let frames pass before the test looks. Placed, Slots and Figures read three separate
 * records of the same formation, so a test can catch them disagreeing.
 */
#pragma once
// A staged battle arena with two attack slots, a bar of three portraits (c1, c2 without energy, c3)
// on a screen canvas, the drag image, the event system, the pick and a recording stat HUD, under a
// camera looking down on the grid; fingers and the mouse go through the frame loop's input.

#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITest.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/ui/audio/AudioContent.h"
#include "src/ui/audio/AudioSources.h"
#include "tests/battle/capos/CapoFixture.h"
#include "tests/battle/support/BattleFixtures.h"

namespace DragRig {

// Every call to the stat panels, as text.
class RecordingStats : public IArenaCombatantStats {
public:
    // Kept in call order, because tests compare the whole sequence, such as release before spawn
    // in a swap. Tests clear it after their preparation so that the expected list covers one
    // action.
    std::vector<std::string> calls;
    void SpawnCombatantUI(int team, const DV::Model::CombatantState& state, glm::vec3) override {
        calls.push_back("spawn " + std::to_string(team) + " " + *state.CapoId);
    }
    void ReleaseCombatantUI(int team, const std::string& capoId) override { calls.push_back("release " + std::to_string(team) + " " + capoId); }
    // Each id is added with a leading space, so two states give "update 0 c1 c3" and an empty list
    // gives "update 0" with nothing trailing.
    void UpdateCombatantState(int team, const std::vector<DV::Model::Ref<DV::Model::CombatantState>>& states) override {
        std::string text = "update " + std::to_string(team);
        for (const auto& state : states) text += " " + *state->CapoId;
        calls.push_back(text);
    }
    void Clear() override { calls.push_back("clear"); }
};

// Only the raid flag and the raid team can be varied by a test; the tile config and bank are null
// and the gate defenses empty, so the arena has to take its layout from the battle setup.
class RaidState : public IArenaStateSource {
public:
    bool raid = false;
    DV::Model::RefList<DV::Model::RaidCapoState> raidCapos;
    DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view) const override { return nullptr; }
    DV::Model::Ref<DV::Model::BankState> Bank() const override { return nullptr; }
    DV::Model::RefList<DV::Model::DefenseData> GateDefenses() const override { return {}; }
    bool InRaidMode() const override { return raid; }
    DV::Model::RefList<DV::Model::RaidCapoState> RaidCapos() const override { return raidCapos; }
};

// The arena, bar, pick and camera pointers are borrowed from objects under roots and dangle after
// TearDown. The arena in turn borrows battle, state and stats from this fixture, which is why the
// objects go in TearDown, before the members do.
class StagedArena : public CapoTest::World {
protected:
    BattleFixtures::FetchOnDemand fetch;
    ArenaBattleSetup battle;
    RaidState state;
    RecordingStats stats;
    CapoArenaSystem* arena = nullptr;
    Capo2dController* bar = nullptr;
    ArenaPick* pick = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::GameObject* audio = nullptr;
    std::map<std::string, Capo2dArenaComp*> portraits;
    // One entry for each arena change, the ids joined by spaces. An emptied formation adds an
    // empty string, which differs from no entry at all.
    std::vector<std::string> changes;
    // The order is relied on by index: 0 camera, 1 event system, 2 canvas, 3 arena holder. Add new
    // objects at the end.
    std::vector<Engine::Ref<Engine::GameObject>> roots;

    void SetUp() override {
        World::SetUp();
        Engine::Input::Reset();
        // The tests use fixed pixel points such as (270, 900) for a drop off the grid. They hold
        // only for this size and the camera pose set below.
        Engine::Screen::SetSize(540, 960);
        std::string error;
        QRV::Audio::RegisterAudioContent();
        ASSERT_TRUE(Engine::Catalogue::LoadFile(DV_SOURCE_DIR "/content/ui/audio/catalogue.json", &error)) << error;
        audio = Engine::Object::Instantiate(Engine::Catalogue::Template("ui/audio/AudioManager"));
        Engine::Layers::Define(10, "DragCapo");
        // Each combat scene gets a builder that adds nothing, so whichever scene the arena loads
        // is found and stays empty.
        for (int i = 0; i < kCombatSceneCount; ++i)
            Engine::SceneManager::RegisterBuilder(std::string(CombatSceneName(static_cast<CombatScenes>(i))), [](Engine::Scene&) {});
        Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
        roots.push_back(cameraObject);
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Engine::Camera>();
        // From here to the target is 6 forward and 7 down, a pitch of about 49 degrees, so slots
        // and figures project to separate screen points.
        cameraObject->GetTransform()->SetPosition({0.0f, 7.0f, -7.0f});
        cameraObject->GetTransform()->LookAt(glm::vec3(0.0f, 0.0f, -1.0f));
        roots.push_back(Engine::GameObject::Create("EventSystem"));
        roots.back()->AddComponent<Engine::EventSystem>();

        Own("c1", 1, 4);
        Own("c2", 2, 0);
        Own("c3", 3, 4);
        fetch.fetched = {"c1", "c2", "c3"};

        Engine::GameObject* canvas = Engine::GameObject::Create("Formation");
        canvas->AddComponent<Engine::Canvas>();
        // Created inactive and switched on only after all references are set, so that no component
        // becomes active half wired.
        Engine::GameObject* holder = Engine::GameObject::Create("Arena", nullptr, false);
        roots.push_back(canvas);
        roots.push_back(holder);
        holder->AddComponent<SlotsController>()->SetSlotTemplate(BattleFixtures::SlotTemplate());
        holder->AddComponent<Capo3dController>()->m_Prefabs = &fetch;
        bar = holder->AddComponent<Capo2dController>();
        Engine::GameObject* image = Engine::GameObject::Create("DragImage", canvas->GetTransform());
        Engine::RectTransform::Of(image)->SetSizeDelta({90, 90});
        bar->m_CapoIconDrag = image->AddComponent<Engine::Image>();
        // The image follows the finger, so as a raycast target it would be hit in place of
        // whatever lies beneath.
        bar->m_CapoIconDrag->SetRaycastTarget(false);
        pick = holder->AddComponent<ArenaPick>();
        arena = holder->AddComponent<CapoArenaSystem>();
        arena->m_ArenaLayouts = {BattleFixtures::TwoSlotLayout(CombatScenes::CombatEnv_Bsn_Table)};
        arena->m_BattleSetup = &battle;
        arena->m_StateSource = &state;
        arena->m_CombatantStats = &stats;
        arena->m_Capo2DController = bar;
        arena->m_ArenaPick = pick;
        holder->SetActive(true);
        arena->OnArenaChange.Add([this](const std::vector<std::string>& ids) {
            std::string text;
            for (const auto& id : ids) text += (text.empty() ? "" : " ") + id;
            changes.push_back(text);
        });
        battle.tile = std::make_shared<DV::Model::CombatTileConfig>();
        battle.tile->ID = "tile_1";
        battle.tile->AttackTemplate.emplace();
        // The cells are (0, 0) and (1, 0), the two that SlotPoint(0) and SlotPoint(1) look up.
        for (int x : {0, 1}) {
            auto entry = std::make_shared<DV::Model::AttackSlotData>();
            entry->position = {x, 0};
            battle.tile->AttackTemplate->push_back(entry);
        }
        int index = 0;
        for (const char* id : {"c1", "c2", "c3"}) {
            Engine::GameObject* object = Engine::GameObject::Create(std::string("Portrait_") + id, canvas->GetTransform());
            auto* rect = Engine::RectTransform::Of(object);
            rect->SetSizeDelta({90, 90});
            // The centres fall at x -120, 0 and 120. With a width of 90 that leaves gaps of 30, so
            // a press at a portrait's centre meets that portrait alone.
            rect->SetAnchoredPosition({-120.0f + 120.0f * index++, -400.0f});
            object->AddComponent<Engine::Image>();
            auto* icon = object->AddComponent<DV::Capos::CapoIconComponent>();
            icon->CapoId = id;
            auto* check = Engine::GameObject::Create("Check", object->GetTransform());
            check->SetActive(false);
            auto* portrait = object->AddComponent<Capo2dArenaComp>();
            portrait->m_CapoIcon = icon;
            portrait->m_IconCheckCapoInArena = check;
            portraits[id] = portrait;
        }
        ASSERT_TRUE(arena->CreateBattleArena(CombatScenes::CombatEnv_Bsn_Table));
        // Creating the arena only starts the staging; the load ends in a later frame, so frames
        // are run until the flag is set.
        ASSERT_TRUE(RunUntil([this] { return arena->m_SceneCombatLoaded; }, "the arena staged"));
        for (const auto& [id, portrait] : portraits) arena->AddCapoIconToList(id, portrait);
        changes.clear();
        player.Step();
    }
    // Also called in the middle of a test, where a table runs TearDown and SetUp for each row, so
    // whatever SetUp fills must be emptied here. The arena is cleaned first, while its objects
    // still exist.
    void TearDown() override {
        arena->CleanArena();
        // A root may already be gone, destroyed by the test or together with its parent, as with a
        // panel under the canvas. The handle then gives null and is skipped.
        for (auto& root : roots)
            if (root.Get()) Engine::Object::DestroyImmediate(root.Get());
        roots.clear();
        portraits.clear();
        changes.clear();
        stats.calls.clear();
        Engine::Object::DestroyImmediate(audio);
        Engine::SceneManager::ClearSimulation();
        Engine::Input::Reset();
        Engine::Screen::Reset();
        World::TearDown();
    }

    // Projects the slot's world position through the camera. The cell must exist, since the slot
    // is used unchecked.
    glm::vec2 SlotPoint(int x) const {
        const glm::vec3 world = arena->m_SlotsController->GetSlotByPosition({x, 0})->position;
        return glm::vec2(camera->WorldToScreenPoint(world));
    }
    // Aims 0.3 above the figure's origin, so the ray meets its body and not the ground point. The
    // capo must be placed on team 0.
    glm::vec2 FigurePoint(const std::string& id) const {
        Capo3d* figure = arena->GetCapo3d(0, id);
        return glm::vec2(camera->WorldToScreenPoint(figure->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.3f, 0.0f)));
    }
    glm::vec2 PortraitPoint(const std::string& id) const { return Engine::UITest::ScreenCentre(portraits.at(id)->GetGameObject()); }
    // A finger from the portrait (or figure) to the point, then the figures' spawn frames.
    void DragBar(const std::string& id, glm::vec2 to) {
        Engine::UITest::Swipe(player, PortraitPoint(id), to, 8);
        player.StepFrames(3);
    }
    void DragFigure(const std::string& id, glm::vec2 to) {
        Engine::UITest::Swipe(player, FigurePoint(id), to, 8);
        player.StepFrames(3);
    }
    // Cell digits are written without a separator, so "c1@10" is cell (1, 0). The entries keep the
    // arena's own order.
    std::string Placed() const {
        std::string text;
        for (const auto& [id, cell] : arena->PlayerCaposInArena())
            text += (text.empty() ? "" : " ") + id + "@" + std::to_string(cell.x) + std::to_string(cell.y);
        return text;
    }
    // Free slots show as "-", so "- c1" means the first is empty and c1 stands on the second.
    std::string Slots() const {
        std::string text;
        for (const auto& [cell, slot] : arena->m_SlotsController->CurrentSlots())
            text += (text.empty() ? "" : " ") + (slot->HasCapo() ? slot->capoId : std::string("-"));
        return text;
    }
    // Entries whose figure has been destroyed are left out, so the text names only figures that
    // still exist.
    std::string Figures() const {
        std::string text;
        for (const auto& [id, figure] : arena->m_Capo3DController->CurrentPlayerCapos3d())
            if (figure.Get()) text += (text.empty() ? "" : " ") + id;
        return text;
    }
    bool Available(const std::string& id) const { return portraits.at(id)->Available(); }
    bool DragImageShown() const { return bar->m_CapoIconDrag->GetGameObject()->ActiveSelf(); }
    // Looks in the audio source's current list, so it must be asked while the sound is still
    // listed there.
    static bool Played(QRV::Audio::P_SfxID id) {
        const auto& playing = QRV::Audio::AudioSources::Instance()->m_SFX_PlayingID;
        return std::find(playing.begin(), playing.end(), id) != playing.end();
    }
};

}  // namespace DragRig
