/*
 * Chooses a graphics preset from the device preferences and sends its values to a back end.
 * SetPerformanceSettings only writes the choice; ApplyPerformanceSettings then reads it back
 * through StoredIndex, so a fresh choice and one from an earlier run pass the same checks.
 */
#include "src/startup/graphics/PerformanceConfig.h"

#include "platform/prefs/Prefs.h"

namespace DV::Startup {

PerformanceConfig PerformanceConfig::Default() {
    PerformanceConfig config;
    // The position in this list is the stored index, so reordering the presets changes what saved
    // choices mean unless versionConfig changes too.
    config.PerformanceSettings = {
        {.Fps = 30, .RenderScale = 0.8f, .AllowDynamicResolution = true, .DynamicResolution = 0.8f},
        {.Fps = 30, .RenderScale = 1.0f, .AllowDynamicResolution = false, .DynamicResolution = 1.0f},
    };
    return config;
}

int GraphicsPresets::StoredIndex(const PerformanceConfig& config) {
    using Engine::Prefs;
    if (!Prefs::HasKey(PREFS_KEY_PERFORMANCE) || !Prefs::HasKey(PREFS_KEY_PERFORMANCE_VERSION)) return DefaultPreset;
    if (Prefs::GetString(PREFS_KEY_PERFORMANCE_VERSION) != versionConfig) return DefaultPreset;
    const int index = Prefs::GetInt(PREFS_KEY_PERFORMANCE, DefaultPreset);
    // With two presets, 0 and 1 pass, while -1 or 2 gives 1.
    if (index < 0 || index >= static_cast<int>(config.PerformanceSettings.size())) return DefaultPreset;
    return index;
}

void GraphicsPresets::ApplyPerformanceSettings(const PerformanceConfig& config, IGraphicsBackend& backend) {
    const int index = StoredIndex(config);
    maxQuality = index != 0;
    // StoredIndex can return 1 even for an empty list, so the index is checked again before it is
    // used.
    if (index >= static_cast<int>(config.PerformanceSettings.size())) return;  // a config without presets
    m_AppliedIndex = index;
    const PerformanceSetting& preset = config.PerformanceSettings[static_cast<size_t>(index)];
    if (config.UseFPS) {
        // Two blanks per frame on a 60 Hz display give 30 frames a second; other rates wait for
        // one.
        backend.SetVSyncCount(preset.Fps == 30 ? 2 : 1);
        backend.SetTargetFrameRate(preset.Fps);
    }
    if (config.UseRenderScale) backend.SetRenderScale(preset.RenderScale);
    if (config.UseDynamicResolution) {
        backend.SetAllowDynamicResolution(preset.AllowDynamicResolution);
        backend.ResizeBuffers(preset.DynamicResolution, preset.DynamicResolution);
    } else {
        backend.SetAllowDynamicResolution(false);
    }
}

void GraphicsPresets::SetPerformanceSettings(int index, const PerformanceConfig& config, IGraphicsBackend& backend) {
    Engine::Prefs::SetInt(PREFS_KEY_PERFORMANCE, index);
    Engine::Prefs::SetString(PREFS_KEY_PERFORMANCE_VERSION, std::string(versionConfig));
    Engine::Prefs::Save();
    ApplyPerformanceSettings(config, backend);
}

}  // namespace DV::Startup
