// One frame of a formation drag headless, over the staged business arena with three of the player's
// figures on the front slots and six enemies: a finger held on a figure (the pick's ray cast, the
// figure carried on the ground plane, the slots' hover) or on a bar portrait (the drag image following
// the pointer, the slots' hover), moving to and fro over the free slots. The allocations counter is
// per frame while the drag goes on: the drag's own code allocates nothing; the engine's touch batch
// (and, for a portrait, the event system's drag dispatch) a few.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/battle/StagedArena.h"
#include "bench/support/CountingAllocator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Player.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITest.h"
#include "src/battle/capos/CaposContent.h"
#include "src/battle/drag/ArenaPick.h"
#include "src/battle/drag/Capo2dController.h"

namespace {

// The player's capo_01 to capo_04, each with energy to fight.
class BenchState final : public IArenaStateSource {
public:
    BenchState() {
        capos.emplace();
        for (int i = 1; i <= 4; ++i) {
            auto capo = std::make_shared<DV::Model::CapoState>();
            capo->CapoID = BattleBench::CapoId(i);
            capo->Level = 1;
            capo->Energy = 4;
            capos->push_back(capo);
        }
    }
    DV::Model::Ref<DV::Model::CombatTileConfig> GetCombatTileConfig(std::string_view) const override { return nullptr; }
    DV::Model::Ref<DV::Model::BankState> Bank() const override { return nullptr; }
    DV::Model::RefList<DV::Model::DefenseData> GateDefenses() const override { return {}; }
    DV::Model::RefList<DV::Model::CapoState> CapoStates() const override { return capos; }
    bool InRaidMode() const override { return false; }
    DV::Model::RefList<DV::Model::CapoState> capos;
};

// The bar with one portrait (capo_04, not placed) and the drag image, on a screen canvas.
Capo2dController* BringUpBar(CapoArenaSystem* arena) {
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::GameObject* canvas = Engine::GameObject::Create("Formation");
    canvas->AddComponent<Engine::Canvas>();
    Engine::GameObject* holder = Engine::GameObject::Create("Bar", nullptr, false);
    auto* bar = holder->AddComponent<Capo2dController>();
    Engine::GameObject* image = Engine::GameObject::Create("DragImage", canvas->GetTransform());
    Engine::RectTransform::Of(image)->SetSizeDelta({90, 90});
    bar->m_CapoIconDrag = image->AddComponent<Engine::Image>();
    bar->m_CapoIconDrag->SetRaycastTarget(false);
    holder->SetActive(true);
    Engine::GameObject* object = Engine::GameObject::Create("Portrait_capo_04", canvas->GetTransform());
    auto* rect = Engine::RectTransform::Of(object);
    rect->SetSizeDelta({90, 90});
    rect->SetAnchoredPosition({0.0f, -400.0f});
    object->AddComponent<Engine::Image>();
    object->AddComponent<DV::Capos::CapoIconComponent>()->CapoId = "capo_04";
    auto* portrait = object->AddComponent<Capo2dArenaComp>();
    arena->m_Capo2DController = bar;
    arena->ConnectDragParts();
    arena->AddCapoIconToList("capo_04", portrait);
    return bar;
}

// Holds a finger down at `from`, drags to the first free slot, then measures frames moving between
// the free slots; the release ends the drag at the last one.
void DragFrames(benchmark::State& state, bool figure) {
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Input::Reset();
    Engine::Layers::Define(10, "DragCapo");
    DV::Capos::RegisterCaposContent();
    BattleBench::StagedArena staged;
    if (const std::string error = BattleBench::Stage(player, staged, 3, {"/content/ui/capos/catalogue.json"}); !error.empty())
        return state.SkipWithError(error.c_str());
    CapoArenaSystem* arena = staged.arena;
    Engine::Transform* eye = staged.camera->GetTransform();
    eye->SetPosition({0.0f, 8.5f, -8.0f});
    eye->SetEulerAngles({48.0f, 0.0f, 0.0f});
    BenchState owned;
    arena->m_StateSource = &owned;
    Capo2dController* bar = BringUpBar(arena);
    player.StepFrames(3);

    auto screen = [&](glm::vec3 world) { return glm::vec2(staged.camera->WorldToScreenPoint(world)); };
    const glm::vec2 free[] = {screen(arena->m_SlotsController->GetSlotByPosition({0, 1})->position),
                              screen(arena->m_SlotsController->GetSlotByPosition({2, 1})->position)};
    const glm::vec2 from = figure ? screen(arena->GetCapo3d(0, "capo_01")->GetTransform()->GetPosition() + glm::vec3(0.0f, 0.3f, 0.0f))
                                  : Engine::UITest::ScreenCentre(bar->GetPortrait("capo_04")->GetGameObject());
    using Engine::TouchPhase;
    Engine::Input::QueueTouch(0, TouchPhase::Began, from);
    player.Step();
    for (int i = 1; i <= 8; ++i) {
        Engine::Input::QueueTouch(0, TouchPhase::Moved, from + (free[0] - from) * (static_cast<float>(i) / 8.0f));
        player.Step();
    }
    const bool dragging = figure ? arena->m_ArenaPick->Carrying() : bar->DragSessionActive() && bar->m_IsDragging;
    if (!dragging) return state.SkipWithError(figure ? "the figure was not picked" : "the portrait's drag did not start");

    long frames = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        // Eight steps from one free slot to the other and back.
        const int step = static_cast<int>(frames % 16);
        const float t = static_cast<float>(step < 8 ? step : 16 - step) / 8.0f;
        Engine::Input::QueueTouch(0, TouchPhase::Moved, free[0] + (free[1] - free[0]) * t);
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    Engine::Input::QueueTouch(0, TouchPhase::Ended, free[0]);
    player.StepFrames(3);
    BattleBench::Unstage(player, staged);
    arena->m_StateSource = nullptr;
    Engine::Input::Reset();
}

void DragFigureFrame(benchmark::State& state) { DragFrames(state, true); }
void DragPortraitFrame(benchmark::State& state) { DragFrames(state, false); }
BENCHMARK(DragFigureFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(DragPortraitFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
