// One headless frame of the tutorial's speech box and highlight pointer, built from their shipped
// templates: the narrator's box typing its pages (a new line queued whenever the last one closes,
// taps advancing it every second) while the pointer pulses over a lifted button under the dimmer.
// /0 is the box alone, /1 adds the pointer. The allocations counter is the number of heap
// allocations per frame, averaged over whole pages.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/CountingAllocator.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/tutorial/dialog/Dialog.h"
#include "src/tutorial/dialog/DialogContent.h"
#include "src/tutorial/highlight/HighlightContent.h"
#include "src/tutorial/highlight/HighlightController.h"
#include "src/ui/localization/LanguageService.h"
#include "src/ui/queue/ContextQueueService.h"

namespace {

using DV::Steps::Dialog;
using DV::Steps::HighlightController;

void DialogHighlightFrame(benchmark::State& state) {
    const bool pointer = state.range(0) != 0;
    constexpr double frame = 1.0 / 60.0;
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Input::Reset();
    Engine::Player player(Engine::ClockMode::Manual);
    Engine::Screen::SetSize(1080, 1920);
    DV::Steps::RegisterDialogContent();
    DV::Steps::RegisterHighlightContent();
    Engine::ContentLoader::SetContentRoot(std::string(DV_SOURCE_DIR) + "/content");
    std::string error;
    if (!Engine::Catalogue::LoadText(
            R"({"include": ["tutorial/catalogue.json", "ui/dialogs/catalogue.json", "art/catalogue.json", "ui/localization/catalogue.json"]})",
            Engine::ContentLoader::ContentRoot(), "the bench's catalogue", &error))
        return state.SkipWithError(error.c_str());
    LanguageService::Instance()->SetEnglish();
    ContextQueueService::Instance()->SetContext(GameContext::board);
    for (const char* name : {"tutorial/Dialog", "tutorial/Highlight"}) {
        Engine::GameObject* original = Engine::Catalogue::Template(name, &error);
        if (!original) return state.SkipWithError(error.c_str());
        Engine::Object::Instantiate(original);
    }
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::GameObject* canvas = Engine::GameObject::Create("Panel");
    canvas->AddComponent<Engine::RectTransform>();
    canvas->AddComponent<Engine::Canvas>()->m_SortingOrder = 10;
    Engine::GameObject* target = Engine::GameObject::Create("Roll", canvas->GetTransform());
    auto* rect = target->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({200, 120});
    rect->SetAnchoredPosition({0, -600});
    target->AddComponent<Engine::Image>();
    target->AddComponent<Engine::Button>();
    player.Step(frame);

    Dialog* dialog = Dialog::Instance();
    HighlightController* highlight = HighlightController::Instance();
    if (!dialog || !highlight) return state.SkipWithError("no speech box or pointer");
    if (pointer) highlight->Focus(rect, DV::Steps::IndicatorMode::up, true, true, false);
    auto say = [dialog] { dialog->Log(DV::Steps::PositionDialog::Down, {"Ftue_Welcome_1", "Ftue_Welcome_2", "Ftue_Dice_1"}, "Smiley"); };
    say();
    player.StepFrames(120, frame);  // the box's opening and the first page

    long frames = 0, tapped = 0, typing = 0, lifted = 0;
    const long before = BenchSupport::Allocations();
    for (auto _ : state) {
        // A tap each second: it completes the typing or turns the page; the last page closes the box.
        const bool tap = frames % 60 == 0;
        if (tap) Engine::Input::QueueMouseButton(0, true, {540, 960});
        else if (frames % 60 == 1) Engine::Input::QueueMouseButton(0, false, {540, 960});
        if (tap) ++tapped;
        if (frames % 60 == 30 && !dialog->IsOpen()) say();
        player.Step(frame);
        ++frames;
        typing += dialog->writing() ? 1 : 0;
        lifted += highlight->Lifted() ? 1 : 0;
    }
    state.counters["allocations per frame"] = static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
    state.counters["taps"] = static_cast<double>(tapped);
    state.counters["typing frames"] = static_cast<double>(typing) / static_cast<double>(frames);
    state.counters["lifted frames"] = static_cast<double>(lifted) / static_cast<double>(frames);
    if (pointer) highlight->Defocus();
    player.StepFrames(2, frame);
    player.Shutdown();
    Engine::Catalogue::Clear();
    Engine::Input::Reset();
    Engine::Debug::SetConsoleEnabled(true);
}
BENCHMARK(DialogHighlightFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
