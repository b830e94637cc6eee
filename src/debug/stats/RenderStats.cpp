/*
 * Samples rendering, memory and frame-time counters and shows them as text in an immediate-mode
 * panel. OnEnable creates the recorders, Update fills them and, on rebuild frames, formats
 * statsText, and OnGUI draws that stored text. Frame time is sampled on each update so that it can
 * be averaged; the other counters are read just before a rebuild. Disabling drops the recorders,
 * and lookups by slot then give null.
 */
#include "src/debug/stats/RenderStats.h"

#include "platform/core/GameObject.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/Time.h"
#include "platform/render/RenderCounters.h"
#include "src/core/server/ServerComConstants.h"
#include "src/debug/stats/RenderStatsText.h"
#include "src/debug/views/DebugViewUtils.h"

namespace DV::DevDebug {

namespace {

using ServerCom::ServerComConstants;

// These values index m_Recorders, so their order must match the order of the push_back calls in
// OnEnable.
enum Slot : size_t { kSetPass, kDrawCalls, kVertices, kSystemMemory, kGcMemory, kMainThread };

}  // namespace

RenderStats::Sources RenderStats::DefaultSources() {
    // The frame time goes from seconds to whole nanoseconds, in double to keep precision: 0.016 s
    // becomes about 16,000,000.
    return {
        .setPassCalls = [] { return Engine::RenderCounters::Last().setPassCalls; },
        .drawCalls = [] { return Engine::RenderCounters::Last().drawCalls; },
        .vertices = [] { return Engine::RenderCounters::Last().vertices; },
        .systemMemory = [] { return Engine::ProcessMemory::ResidentBytes(); },
        .gcMemory = [] { return Engine::ProcessMemory::HeapInUseBytes(); },
        .mainThreadNs = [] { return static_cast<int64_t>(static_cast<double>(Engine::Time::UnscaledDeltaTime()) * 1e9); },
    };
}

void RenderStats::Awake() {
    if (ServerComConstants::InProdEnv() || ServerComConstants::InStagEnv()) GetGameObject()->SetActive(false);
}

void RenderStats::OnEnable() {
    m_Recorders.clear();
    m_Recorders.push_back(FrameStatsRecorder("render", "SetPass Calls Count", 1));
    m_Recorders.push_back(FrameStatsRecorder("render", "Draw Calls Count", 1));
    m_Recorders.push_back(FrameStatsRecorder("render", "Vertices Count", 1));
    m_Recorders.push_back(FrameStatsRecorder("memory", "System Used Memory", 1));
    m_Recorders.push_back(FrameStatsRecorder("memory", "GC Reserved Memory", 1));
    // Fifteen slots let the text show an average frame time; the counters above need just their
    // latest value.
    m_Recorders.push_back(FrameStatsRecorder("internal", "Main Thread", 15));
}

void RenderStats::OnDisable() { m_Recorders.clear(); }

void RenderStats::Sample(bool all) {
    auto push = [this](size_t slot, const std::function<int64_t()>& source) {
        // A missing recorder or an empty source skips the sample, so replaced sources may leave
        // some functions unset.
        if (FrameStatsRecorder* recorder = Recorder(slot); recorder && source) recorder->Push(source());
    };
    // Runs before the early return, because the average needs consecutive frames and not one in
    // twenty.
    push(kMainThread, m_Sources.mainThreadNs);
    if (!all) return;
    // The single-sample counters are read only when the text is rebuilt: their last value is all it shows.
    push(kSetPass, m_Sources.setPassCalls);
    push(kDrawCalls, m_Sources.drawCalls);
    push(kVertices, m_Sources.vertices);
    push(kSystemMemory, m_Sources.systemMemory);
    push(kGcMemory, m_Sources.gcMemory);
}

void RenderStats::Update() {
    const bool rebuild = Engine::Time::FrameCount() % kRebuildEvery == 0;
    Sample(rebuild);
    if (!rebuild) return;
    const float delta = Engine::Time::DeltaTime();
    // A zero delta, as when time is paused, gives 0 instead of a division by zero. A delta of 0.02
    // s gives 50.
    fps = delta > 0 ? 1.0f / delta : 0.0f;
    Rebuild();
}

void RenderStats::Rebuild() {
    auto last = [this](size_t slot) { return Recorder(slot) ? Recorder(slot)->LastValue() : 0; };
    FrameStatsRecorder* main = Recorder(kMainThread);
    // Without recorders the figures are 0, and the zero slot count tells the text builder to skip
    // its division.
    statsText = BuildRenderStatsText({.setPassCalls = last(kSetPass),
                                      .drawCalls = last(kDrawCalls),
                                      .vertices = last(kVertices),
                                      .gcMemoryBytes = last(kGcMemory),
                                      .systemMemoryBytes = last(kSystemMemory),
                                      .mainThreadSumNs = main ? main->Sum() : 0,
                                      .mainThreadSlots = main ? main->Capacity() : 0,
                                      .fps = fps});
}

void RenderStats::OnGUI(IDebugGui& gui) {
    if (!IsActiveAndEnabled()) return;
    // The tint and enabled flag belong to the shared GUI, so they are saved here and restored at
    // the end for whatever is drawn next.
    const Engine::Color tint = gui.color;
    const bool wasEnabled = gui.enabled;
    gui.color = Engine::Color(0, 1, 0, 1);
    // Style and area use the scale from before this pass's clicks, so a newly chosen size shows on
    // the next pass.
    const GuiStyle style = DebugViewUtils::GetStyle_Button(20 * scale);
    const GuiRect area{static_cast<float>(toggleLeftMargin), static_cast<float>(toggleTopMargin + distanceTextArea),
                       static_cast<float>(widthTextArea * scale), static_cast<float>(heightTextArea * scale)};
    const float size = static_cast<float>(toggleSize);
    // One button plus one margin: with the defaults the step is 50, which puts X at 10, S at 60, M
    // at 110 and L at 160.
    const float step = static_cast<float>(toggleSize + toggleLeftMargin);
    GuiRect toggle{static_cast<float>(toggleLeftMargin), static_cast<float>(toggleTopMargin), size, size};
    visible = gui.Toggle(toggle, visible, "X", style);
    if (visible) {
        const std::pair<const char*, int> sizes[] = {{"S", sizeSmall}, {"M", sizeMedium}, {"L", sizeBig}};
        for (const auto& [caption, value] : sizes) {
            toggle.x += step;
            // The toggles act as a radio group. Clicking the lit one returns false and leaves the
            // scale alone, so one size stays chosen.
            if (gui.Toggle(toggle, scale == value, caption, style)) scale = value;
        }
        // Disabled drawing makes the text areas read-only. The two empty ones share the text's
        // rectangle and are drawn first, beneath it.
        gui.enabled = false;
        gui.TextArea(area, "", style);
        gui.TextArea(area, "", style);
        gui.TextArea(area, statsText, style);
    }
    gui.enabled = wasEnabled;
    gui.color = tint;
}

}  // namespace DV::DevDebug
