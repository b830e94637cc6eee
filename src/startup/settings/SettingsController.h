#pragma once
// The settings' scene singleton: passes the two mute switches to the audio library (which keeps them
// in the device preferences) and owns the graphics presets: the stored preset is applied on its first
// frame and again whenever the quality switch changes.

#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/graphics/PerformanceConfig.h"

namespace DV::Startup {

class SettingsController : public SingletonAsComponent<SettingsController> {
public:
    static constexpr std::string_view versionConfig = GraphicsPresets::versionConfig;

    PerformanceConfig performanceConfig1 = PerformanceConfig::Default();

    bool AreSoundsMuted() const;
    bool IsMusicMuted() const;
    void SetStateSounds(bool muted);
    void SetStateMusic(bool muted);

    void ApplyPerformanceSettings(const PerformanceConfig& config);
    void SetPerformanceSettings(int index);
    bool MaxQuality() const { return m_Presets.MaxQuality(); }
    const GraphicsPresets& Presets() const { return m_Presets; }

protected:
    void Start() override;

private:
    GraphicsPresets m_Presets;
};

}  // namespace DV::Startup
