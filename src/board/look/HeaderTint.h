/*
 * Holds the images of one header and colours them when the component starts, using the theme that
 * HeaderThemesProvider returns for themeType. Other code can call SetTheme directly.
 */
#pragma once
// Tints the images of a world pop-up header with the theme of its kind.

#include "platform/ui/Graphic.h"
#include "src/board/look/HeaderThemesProvider.h"

class HeaderTint : public Engine::Component {
public:
    Engine::Image* outSolid = nullptr;
    Engine::Image* outGradient = nullptr;
    Engine::Image* innerSolid = nullptr;
    Engine::Image* innerGradient = nullptr;
    Engine::Image* outiline = nullptr;
    Engine::Image* chipBL = nullptr;
    Engine::Image* chipBR = nullptr;
    Engine::Image* chipB = nullptr;
    Engine::Image* chipTL = nullptr;
    Engine::Image* chipTL_1 = nullptr;
    Engine::Image* chipTR = nullptr;
    Engine::Image* chipTR_1 = nullptr;
    // When true, Start leaves the images alone and the owner must call SetTheme or AutoSetTheme.
    bool ManualMode = false;
    HeaderThemeType themeType = HeaderThemeType::Settings;

    void SetTheme(const HeaderTheme& theme);
    // Reads themeType at the time of the call, so change it first.
    void AutoSetTheme() { SetTheme(HeaderThemesProvider::Instance()->GetHeaderTheme(themeType)); }

protected:
    void Start() override {
        if (!ManualMode) AutoSetTheme();
    }
};
