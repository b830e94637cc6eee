#pragma once
// The graphics presets and their store. Preset 0 is the lighter one (quality switch off), preset 1
// the full-quality one (the default). The chosen index is kept in the device preferences under
// "performance", with the version of the presets that wrote it under "performanceVersion"; an index
// written by another version, a missing key or an index outside the presets gives preset 1 (the
// stored index is left as it is).

#include <string>
#include <string_view>
#include <vector>

#include "src/startup/graphics/GraphicsBackend.h"

namespace DV::Startup {

struct PerformanceSetting {
    int Fps = 30;
    float RenderScale = 1.0f;
    bool AllowDynamicResolution = false;
    float DynamicResolution = 1.0f;
};

struct PerformanceConfig {
    bool UseFPS = true;
    bool UseRenderScale = true;
    bool UseDynamicResolution = true;
    std::string Version;
    std::vector<PerformanceSetting> PerformanceSettings;

    // The two presets, all three groups applied.
    static PerformanceConfig Default();
};

class GraphicsPresets {
public:
    static constexpr std::string_view PREFS_KEY_PERFORMANCE = "performance";
    static constexpr std::string_view PREFS_KEY_PERFORMANCE_VERSION = "performanceVersion";
    static constexpr std::string_view versionConfig = "0.0.1";
    static constexpr int DefaultPreset = 1;

    // The stored preset index when it is valid for `config`, else preset 1.
    static int StoredIndex(const PerformanceConfig& config);

    // Applies the stored preset of `config` through `backend`.
    void ApplyPerformanceSettings(const PerformanceConfig& config, IGraphicsBackend& backend);
    // Stores `index` with the version, then applies the stored preset of `config`.
    void SetPerformanceSettings(int index, const PerformanceConfig& config, IGraphicsBackend& backend);

    bool MaxQuality() const { return maxQuality; }
    int AppliedIndex() const { return m_AppliedIndex; }

private:
    bool maxQuality = true;
    int m_AppliedIndex = -1;
};

}  // namespace DV::Startup
