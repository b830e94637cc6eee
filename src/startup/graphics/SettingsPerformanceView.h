#pragma once
// The development tuning panel of the settings pop-up: eleven buttons that set the frame rate, the
// render scale and the dynamic resolution directly, without storing anything (the next preset
// application undoes them). The chosen button of each group is coloured green, the others grey.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/startup/graphics/GraphicsBackend.h"

namespace DV::Startup {

// The tuning operations: each applies at once, then calls `done`.
void OnClickFpsButtons(int fps, const std::function<void()>& done);
void OnClickRenderScale(float scale, const std::function<void()>& done);
void OnClickEnableDynamicResolution(bool allow, const std::function<void()>& done);
void OnClickDynamicResolution(float value, const std::function<void()>& done);

class SettingsPerformanceView : public Engine::Component {
public:
    static constexpr int FPS_MID = 30, FPS_HIG = 60, FPS_MAX = 300;
    static constexpr float RNDSCALE_1 = 1.0f, RNDSCALE_2 = 0.9f, RNDSCALE_3 = 0.8f;
    static constexpr float DYNRES_1 = 1.0f, DYNRES_2 = 0.9f, DYNRES_3 = 0.8f;
    static Engine::Color ActiveColor() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Engine::Color InactiveColor() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    Engine::Ref<Engine::Button> btnFps30, btnFps60, btnFpsMax;
    Engine::Ref<Engine::Button> btnRenderScale1, btnRenderScale2, btnRenderScale3;
    Engine::Ref<Engine::Button> btnEnableDynamicResolution, btnDisableDynamicResolution;
    Engine::Ref<Engine::Button> btnDynamicResolution1, btnDynamicResolution2, btnDynamicResolution3;

    int currentFps = FPS_MAX;
    float renderScale = 1.0f;
    float dynamicResolution = 1.0f;
    bool allowDynamicResolution = false;

    void Initialize();
    void HighlightCurrentSettings();
    void HighlightBtnFpsActive(int fps);
    void HighlightBtnRenderScaleActive(float scale);
    void HighlightBtnEnableDynamicResolution(bool allow);
    void HighlightBtnDynamicResolutionActive(float value);

private:
    static void Colour(Engine::Button* button, bool active);
    const void* m_WiredTo = nullptr;
};

DV_RECORD(SettingsPerformanceView, btnFps30, btnFps60, btnFpsMax, btnRenderScale1, btnRenderScale2,
          btnRenderScale3, btnEnableDynamicResolution, btnDisableDynamicResolution, btnDynamicResolution1,
          btnDynamicResolution2, btnDynamicResolution3)

}  // namespace DV::Startup
