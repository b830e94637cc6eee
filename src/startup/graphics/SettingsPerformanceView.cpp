/*
 * Connects the tuning buttons to the graphics back end and keeps their colours in step with the
 * last choice. A click calls one of the free functions, which changes the back end at once and
 * then calls back into the matching highlight method; that method stores the choice in the view
 * and recolours its group. Initialize has to run before the buttons respond.
 * HighlightCurrentSettings paints from the view's own fields and does not read the back end.
 */
#include "src/startup/graphics/SettingsPerformanceView.h"

namespace DV::Startup {

void OnClickFpsButtons(int fps, const std::function<void()>& done) {
    // The same rule as for the presets: 30 waits for two blanks per frame, while 60 and 300 wait
    // for one.
    GraphicsBackend().SetVSyncCount(fps == 30 ? 2 : 1);
    GraphicsBackend().SetTargetFrameRate(fps);
    if (done) done();
}

void OnClickRenderScale(float scale, const std::function<void()>& done) {
    GraphicsBackend().SetRenderScale(scale);
    if (done) done();
}

void OnClickEnableDynamicResolution(bool allow, const std::function<void()>& done) {
    GraphicsBackend().SetAllowDynamicResolution(allow);
    if (done) done();
}

void OnClickDynamicResolution(float value, const std::function<void()>& done) {
    GraphicsBackend().ResizeBuffers(value, value);
    if (done) done();
}

void SettingsPerformanceView::Initialize() {
    // Once per copy: a copy of a wired panel has new buttons.
    const void* wiring = btnFps30 ? static_cast<const void*>(btnFps30.Get()) : static_cast<const void*>(this);
    // The address of the first button stands for the whole set, or the view's own address when
    // that button is absent. A second call on the same panel stops here, which keeps one click
    // from running its action twice.
    if (m_WiredTo == wiring) return;
    m_WiredTo = wiring;
    auto wire = [this](Engine::Button* button, std::function<void()> action) {
        // Absent buttons are skipped, so a panel with only some of them still works.
        if (button) button->onClick.Add(this, std::move(action));
    };
    // Each action keeps its own copy of the value. A click on btnFps60 sets sync count 1 and
    // target 60, then turns that button green and the other two grey.
    for (auto [button, fps] : {std::pair{btnFps30.Get(), FPS_MID}, {btnFps60.Get(), FPS_HIG}, {btnFpsMax.Get(), FPS_MAX}})
        wire(button, [this, fps] { OnClickFpsButtons(fps, [this, fps] { HighlightBtnFpsActive(fps); }); });
    for (auto [button, scale] : {std::pair{btnRenderScale1.Get(), RNDSCALE_1}, {btnRenderScale2.Get(), RNDSCALE_2},
                                 {btnRenderScale3.Get(), RNDSCALE_3}})
        wire(button, [this, scale] { OnClickRenderScale(scale, [this, scale] { HighlightBtnRenderScaleActive(scale); }); });
    for (auto [button, allow] : {std::pair{btnEnableDynamicResolution.Get(), true}, {btnDisableDynamicResolution.Get(), false}})
        wire(button, [this, allow] {
            OnClickEnableDynamicResolution(allow, [this, allow] { HighlightBtnEnableDynamicResolution(allow); });
        });
    for (auto [button, value] : {std::pair{btnDynamicResolution1.Get(), DYNRES_1}, {btnDynamicResolution2.Get(), DYNRES_2},
                                 {btnDynamicResolution3.Get(), DYNRES_3}})
        wire(button, [this, value] {
            OnClickDynamicResolution(value, [this, value] { HighlightBtnDynamicResolutionActive(value); });
        });
}

// Each call writes back the value it was given, so this changes colours only. Before any click the
// fields mark 300 frames, scale 1, dynamic resolution off and buffer scale 1.
void SettingsPerformanceView::HighlightCurrentSettings() {
    HighlightBtnFpsActive(currentFps);
    HighlightBtnRenderScaleActive(renderScale);
    HighlightBtnEnableDynamicResolution(allowDynamicResolution);
    HighlightBtnDynamicResolutionActive(dynamicResolution);
}

void SettingsPerformanceView::Colour(Engine::Button* button, bool active) {
    if (!button) return;
    if (Engine::Graphic* graphic = button->targetGraphic()) graphic->SetColor(active ? ActiveColor() : InactiveColor());
}

void SettingsPerformanceView::HighlightBtnFpsActive(int fps) {
    currentFps = fps;
    Colour(btnFps30.Get(), fps == FPS_MID);
    Colour(btnFps60.Get(), fps == FPS_HIG);
    Colour(btnFpsMax.Get(), fps == FPS_MAX);
}

void SettingsPerformanceView::HighlightBtnRenderScaleActive(float scale) {
    renderScale = scale;
    // Exact comparison works because the buttons pass these same constants; a value such as 0.85
    // would leave all three grey.
    Colour(btnRenderScale1.Get(), scale == RNDSCALE_1);
    Colour(btnRenderScale2.Get(), scale == RNDSCALE_2);
    Colour(btnRenderScale3.Get(), scale == RNDSCALE_3);
}

void SettingsPerformanceView::HighlightBtnEnableDynamicResolution(bool allow) {
    allowDynamicResolution = allow;
    Colour(btnEnableDynamicResolution.Get(), allow);
    Colour(btnDisableDynamicResolution.Get(), !allow);
}

// Independent of the on/off pair: switching dynamic resolution off leaves the chosen scale
// highlighted.
void SettingsPerformanceView::HighlightBtnDynamicResolutionActive(float value) {
    dynamicResolution = value;
    Colour(btnDynamicResolution1.Get(), value == DYNRES_1);
    Colour(btnDynamicResolution2.Get(), value == DYNRES_2);
    Colour(btnDynamicResolution3.Get(), value == DYNRES_3);
}

}  // namespace DV::Startup
