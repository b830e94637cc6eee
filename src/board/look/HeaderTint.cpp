/*
 * Copies one theme's five colours onto the header's images, skipping unassigned ones.
 */
#include "src/board/look/HeaderTint.h"

void HeaderTint::SetTheme(const HeaderTheme& theme) {
    auto tint = [](Engine::Image* image, const Engine::Color& colour) {
        if (image) image->SetColor(colour);
    };
    tint(outSolid, theme.outSolid);
    tint(outGradient, theme.outGradient);
    tint(innerSolid, theme.solid);
    tint(innerGradient, theme.gradient);
    tint(outiline, theme.outline);
    // The chips repeat the outer gradient colour, while the two "_1" chips follow the outline.
    for (Engine::Image* chip : {chipBL, chipBR, chipB, chipTL, chipTR}) tint(chip, theme.outGradient);
    tint(chipTL_1, theme.outline);
    tint(chipTR_1, theme.outline);
}
