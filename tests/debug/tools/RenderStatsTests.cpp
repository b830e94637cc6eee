// The statistics panel: its text's lines from the figures, the 20-frame rebuild, the single frame's
// rate, and what each GUI pass draws (the "X" toggle, the sizes, the read-only text area).

#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/ServerComConstants.h"
#include "src/debug/stats/FrameStatsRecorder.h"
#include "src/debug/stats/RenderStats.h"
#include "src/debug/stats/RenderStatsText.h"
#include "src/debug/views/RecordingDebugGui.h"

namespace {

using DV::DevDebug::BuildRenderStatsText;
using DV::DevDebug::FrameStatsRecorder;
using DV::DevDebug::RecordingDebugGui;
using DV::DevDebug::RenderStats;
using DV::DevDebug::RenderStatsFigures;
using DV::ServerCom::ServerComConstants;

std::string Line(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(RenderStatsText, LinesInOrderWithTheirFigures) {
    // Figures picked to show rounding: system memory is one byte short of 201 MB and prints as
    // 200, and a rate of 59.9 prints as 59. The CPU line is the sum over the slots: 240,000,000 ns
    // / 15 = 16.0 ms.
    const std::string text = BuildRenderStatsText({.setPassCalls = 7,
                                                   .drawCalls = 42,
                                                   .vertices = 12345,
                                                   .gcMemoryBytes = 1536LL * 1048576,
                                                   .systemMemoryBytes = 200LL * 1048576 + 1048575,
                                                   .mainThreadSumNs = 15 * 16'000'000LL,
                                                   .mainThreadSlots = 15,
                                                   .fps = 59.9f});
    EXPECT_EQ("-------- Rendering ------\n"
              "Set Passes: 7\n"
              "Draw Calls: 42\n"
              "Vertices: 12345\n"
              "\n"
              "-------- Memory ------\n"
              "GC Memory: 1536 MB\n"
              "System Memory: 200 MB\n"
              "\n"
              "CPU: 16.0 ms\n"
              "FPS: 59\n",
              text);
}

TEST(RenderStatsText, CpuAndFrameRateEdges) {
    // The average divides by the slot count, filled or not: 16,000,000 ns / 15 is 1.07 ms, shown
    // as 1.1. With no slots, or an infinite rate from a zero delta, the lines fall back to 0.
    struct Case {
        int64_t sumNs;
        int slots;
        float fps;
        const char* cpu;
        const char* fpsLine;
    } cases[] = {
        {16'000'000, 15, 60.0f, "CPU: 1.1 ms", "FPS: 60"},       // empty slots count as 0
        {0, 0, 0.0f, "CPU: 0.0 ms", "FPS: 0"},                   // no slots
        {33'333'333 * 15LL, 15, 15.9f, "CPU: 33.3 ms", "FPS: 15"},  // rounded down
        {0, 15, 1.0f / 0.0f, "CPU: 0.0 ms", "FPS: 0"},           // a zero delta
    };
    for (const Case& c : cases) {
        const std::string text = BuildRenderStatsText({.mainThreadSumNs = c.sumNs, .mainThreadSlots = c.slots, .fps = c.fps});
        EXPECT_EQ(c.cpu, Line(text, 9)) << c.sumNs;
        EXPECT_EQ(c.fpsLine, Line(text, 10)) << c.fps;
    }
}

TEST(FrameStatsRecorder, KeepsTheLastSamplesOfItsSlots) {
    FrameStatsRecorder one("render", "Draw Calls Count", 1), fifteen("internal", "Main Thread", 15);
    EXPECT_EQ(0, one.LastValue());
    for (int i = 1; i <= 20; ++i) {
        one.Push(i);
        fifteen.Push(i);
    }
    EXPECT_EQ(20, one.LastValue());
    EXPECT_EQ(20, one.Sum());
    EXPECT_EQ(20, fifteen.LastValue());
    EXPECT_EQ(15, fifteen.Count());
    // This is 195; a sum that still held the first five samples would be 210.
    EXPECT_EQ((6 + 20) * 15 / 2, fifteen.Sum());  // samples 6 to 20
}

class RenderStatsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::ResetState();
        ServerComConstants::DeclareSettings();
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), "dev");
        player = std::make_unique<Engine::Player>(Engine::ClockMode::Manual);
    }
    void TearDown() override {
        // The time scale is put back too, because the rebuild test leaves it at 4 and later deltas
        // would be scaled.
        player.reset();
        Engine::Time::SetTimeScale(1.0f);
        Engine::Application::ResetState();
    }
    RenderStats* Place() {
        // Created inactive so that the sources are in place when SetActive(true) starts the panel.
        // Its recorders exist once this returns, before a frame has run.
        Engine::GameObject* object = Engine::GameObject::Create("Stats", nullptr, false);
        auto* stats = object->AddComponent<RenderStats>();
        // The figures are fixed except the draw calls: that lambda reads the fixture's field when
        // called, so a test can change the count while the panel runs.
        stats->SetSources({.setPassCalls = [] { return int64_t{3}; },
                           .drawCalls = [this] { return drawCalls; },
                           .vertices = [] { return int64_t{900}; },
                           .systemMemory = [] { return int64_t{300} * 1048576; },
                           .gcMemory = [] { return int64_t{1536} * 1048576; },
                           .mainThreadNs = [] { return int64_t{10'000'000}; }});
        object->SetActive(true);
        return stats;
    }
    std::unique_ptr<Engine::Player> player;
    int64_t drawCalls = 10;
};

TEST_F(RenderStatsPanel, RebuildsEveryTwentiethFrameFromThatFramesDelta) {
    RenderStats* stats = Place();
    ASSERT_EQ(6u, stats->Recorders().size());
    EXPECT_EQ("SetPass Calls Count", stats->Recorders()[0].CounterName());
    EXPECT_EQ(15, stats->Recorders()[5].Capacity());
    while (Engine::Time::FrameCount() % 20 != 0 || stats->statsText.empty()) player->StepFrames(1, 1.0 / 64.0);
    const std::string first = stats->statsText;
    EXPECT_EQ("Draw Calls: 10", Line(first, 2));
    EXPECT_EQ("GC Memory: 1536 MB", Line(first, 6));
    // 1/64 s is exact in binary, so the rate is 64 and not a fraction below, which would print as
    // 63.
    EXPECT_EQ("FPS: 64", Line(first, 10));
    // The figures change at once; the text only at the next multiple of 20.
    drawCalls = 11;
    // The panel's delta becomes 4/64 = 1/16 s, hence the rate of 16 expected at the end.
    Engine::Time::SetTimeScale(4.0f);
    // The waiting loop stopped on a multiple of 20, so these 19 frames lie between two rebuilds
    // and the one after them is due.
    for (int i = 0; i < 19; ++i) {
        player->StepFrames(1, 1.0 / 64.0);
        EXPECT_EQ(first, stats->statsText) << "frame " << Engine::Time::FrameCount();
    }
    player->StepFrames(1, 1.0 / 64.0);
    EXPECT_EQ(0, Engine::Time::FrameCount() % 20);
    EXPECT_EQ("Draw Calls: 11", Line(stats->statsText, 2));
    // The scaled delta: at four times the speed a quarter of the real rate.
    EXPECT_EQ("FPS: 16", Line(stats->statsText, 10));
}

TEST_F(RenderStatsPanel, ToggleSizesAndReadOnlyTextArea) {
    RenderStats* stats = Place();
    // Any 40 frames in a row include two multiples of 20, so the text is built before the first
    // pass.
    player->StepFrames(40, 1.0 / 60.0);
    RecordingDebugGui gui(540, 960);
    auto pass = [&] {
        gui.BeginPass();
        stats->OnGUI(gui);
    };
    pass();
    ASSERT_EQ(1u, gui.Drawn().size());  // only the "X" while hidden
    const auto* x = gui.Find("X");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ((DV::DevDebug::GuiRect{10, 400, 40, 40}), x->rect);
    EXPECT_EQ(20, x->style.fontSize);
    EXPECT_EQ(Engine::Color(0, 1, 0, 1), x->color);

    gui.Press("X");
    pass();
    // The second pass draws with the state the press left behind; during the first, that state may
    // change after part of the panel is drawn.
    pass();
    EXPECT_TRUE(stats->visible);
    ASSERT_NE(nullptr, gui.Find("L"));
    EXPECT_FLOAT_EQ(10 + 3 * 50, gui.Find("L")->rect.x);
    EXPECT_TRUE(gui.Find("S")->value);
    int areas = 0;
    for (const auto& e : gui.Drawn()) {
        if (e.kind != RecordingDebugGui::Kind::TextArea) continue;
        ++areas;
        EXPECT_EQ((DV::DevDebug::GuiRect{10, 450, 300, 300}), e.rect);
        EXPECT_FALSE(e.enabled);
        // Three text areas share one rectangle; the first two are empty and the last holds the
        // text. The count is raised before this check, so the last area is number 3.
        EXPECT_EQ(areas == 3 ? stats->statsText : std::string(), e.text);
    }
    EXPECT_EQ(3, areas);
    EXPECT_TRUE(gui.enabled);  // left as it was found

    gui.Press("L");
    pass();
    pass();
    EXPECT_EQ(3, stats->scale);
    EXPECT_EQ(60, gui.Find("X")->style.fontSize);
    // Sizes follow the scale: 20 * 3 = 60 for the font above and 300 * 3 = 900 for the text area,
    // which is drawn last.
    EXPECT_FLOAT_EQ(900, gui.Drawn().back().rect.width);
    gui.Press("X");
    pass();
    pass();
    EXPECT_FALSE(stats->visible);
    EXPECT_EQ(3, stats->scale);  // kept while the component lives
}

TEST_F(RenderStatsPanel, OutsideDevelopmentItSwitchesItsObjectOff) {
    for (const char* env : {"prod", "stag"}) {
        // Replaces SetUp's "dev" before Place activates the panel. No frame is stepped, so the
        // switch-off has to happen during activation.
        Engine::Settings::Override(std::string(ServerComConstants::SETTING_Environment), env);
        RenderStats* stats = Place();
        EXPECT_FALSE(stats->GetGameObject()->ActiveInHierarchy()) << env;
        EXPECT_TRUE(stats->Recorders().empty()) << env;
        RecordingDebugGui gui(540, 960);
        gui.BeginPass();
        stats->OnGUI(gui);
        EXPECT_TRUE(gui.Drawn().empty()) << env;
    }
}

}  // namespace
