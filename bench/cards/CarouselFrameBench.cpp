// One frame of the open carousel headless while its centre card is dragged: the authored cards'
// template with a hand of nine cards on the strip, the pointer held and moving every frame, and (second
// argument 1) the strip turned one slot every half second so every card eases to its new slot. The
// allocations counter is the number of heap allocations per frame; /0/0 is the same frame with the
// carousel closed. The drag's own extra allocations are the input batch of the pointer events fed each
// frame and the canvas update's list of changed canvases; a turn adds one move routine per card.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/ClientSetup.h"
#include "bench/support/CountingAllocator.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "src/cards/carousel/CarousellController.h"

namespace {

// state.range(0): 1 with the carousel open and dragged, 0 with it closed and the pointer still.
void CarouselDragFrame(benchmark::State& state) {
    const bool open = state.range(0) != 0;
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Screen::SetSize(1080, 1920);
    Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
    std::string error;
    if (!ClientSetup::LoadRootCatalogue(&error)) return state.SkipWithError(error.c_str());
    Engine::GameObject* original = Engine::Catalogue::Template("cards/CardsSystem", &error);
    if (!original) return state.SkipWithError(error.c_str());
    Engine::Object::Instantiate(original);
    player.StepFrames(2);
    auto* carousel = Engine::Object::FindObjectOfType<DV::Cards::CarousellController>(true);
    if (!carousel) return state.SkipWithError("no carousel");
    if (open)
        for (int k = 0; k < 9; ++k) carousel->CreateCarousellCard(k % 2 ? "card_02" : "card_01", k);
    carousel->m_NumberCards = open ? 9 : 0;
    carousel->isOpened = open;
    if (open) carousel->m_Carousell_Drag->EnableDrag();
    carousel->ReorderCards();
    if (open) Engine::Input::QueueMouseButton(0, true, {540.0f, 800.0f});
    player.StepFrames(2);

    long frames = 0;
    bool forward = true;
    const long before = BenchSupport::Allocations();
    player.StepFrames(5);
    for (auto _ : state) {
        // Up and down in a band above the dead zone: the centre card follows.
        if (open) Engine::Input::QueueMouseMove({540.0f, 700.0f + static_cast<float>(frames % 40) * 10.0f});
        if (open && state.range(1) && frames % 30 == 0) {
            const std::string before = carousel->SlotByOrder(carousel->m_ActionSlotIndex)->m_CurrCardId;
            forward ? carousel->Next() : carousel->Prev();
            if (carousel->SlotByOrder(carousel->m_ActionSlotIndex)->m_CurrCardId == before) forward = !forward;
        }
        player.Step();
        ++frames;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    Engine::Input::QueueMouseButton(0, false, {540.0f, 300.0f});
    player.StepFrames(2);
    ClientSetup::Clear();
}
BENCHMARK(CarouselDragFrame)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
