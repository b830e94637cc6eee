#pragma once
// An on-screen panel of rendering, memory and frame-time figures, drawn on the overlay's drawing
// layer: an "X" toggle shows it, "S", "M" and "L" scale it. Its text is rebuilt every 20th frame.
// It switches its object off outside development.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "src/debug/stats/FrameStatsRecorder.h"
#include "src/debug/views/DebugGui.h"

namespace DV::DevDebug {

class RenderStats : public Engine::Component {
public:
    // Where the figures come from (the renderer's counters and the process by default; tests replace it).
    struct Sources {
        std::function<int64_t()> setPassCalls, drawCalls, vertices, systemMemory, gcMemory, mainThreadNs;
    };
    static Sources DefaultSources();
    static constexpr int kRebuildEvery = 20;

    // --- Authored ---
    int scale = 1;
    int toggleSize = 40;
    int toggleTopMargin = 400;
    int toggleLeftMargin = 10;
    int sizeSmall = 1;
    int sizeMedium = 2;
    int sizeBig = 3;
    int distanceTextArea = 50;
    int widthTextArea = 300;
    int heightTextArea = 300;

    std::string statsText;
    float fps = 0;
    bool visible = false;

    void SetSources(Sources sources) { m_Sources = std::move(sources); }
    // The recorders while enabled (empty while disabled).
    const std::vector<FrameStatsRecorder>& Recorders() const { return m_Recorders; }
    // Draws the panel (one GUI pass).
    void OnGUI(IDebugGui& gui);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    FrameStatsRecorder* Recorder(size_t index) { return index < m_Recorders.size() ? &m_Recorders[index] : nullptr; }
    void Sample(bool all);
    void Rebuild();

    Sources m_Sources = DefaultSources();
    std::vector<FrameStatsRecorder> m_Recorders;
};
DV_RECORD(RenderStats, scale, toggleSize, toggleTopMargin, toggleLeftMargin, sizeSmall, sizeMedium, sizeBig, distanceTextArea,
          widthTextArea, heightTextArea)

}  // namespace DV::DevDebug
