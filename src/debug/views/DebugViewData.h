#pragma once
// The overlay's layout: ten factors of the screen size and the sizes derived from them, and the
// drawing cursor a tab moves while it draws.

namespace DV::DevDebug {

class DebugViewData {
public:
    float topOffset = 0.1f;
    float leftOffset = 0.1f;
    float headerWidthFactor = 0.7f;
    float headerHeightFactor = 0.05f;
    float btnWidthFactor = 0.075f;  // of the height
    float btnHeightFactor = 0.05f;
    float separationFactorH = 0.01f;
    float separationFactorW = 0.02f;
    float labelFontSizeFactor = 0.018f;
    float btnFontSizeFactor = 0.012f;

    float PivotTop = 0, PivotLeft = 0, PivotRight = 0;
    float HeaderWidth = 0, HeaderHeight = 0;
    float BtnWidth = 0, BtnHeight = 0;
    float LineSeparation = 0, TabSeparation = 0;
    int LabelFontSize = 0, BtnFontSize = 0;

    void Recalculate(float width, float height);
};

struct AlignmentData {
    float pivotY = 0;
    float pivotX = 0;
    float width = 0;
    float height = 0;
    const DebugViewData* data = nullptr;

    explicit AlignmentData(const DebugViewData& layout) : pivotY(layout.PivotTop), pivotX(layout.PivotLeft), data(&layout) {}

    // Each size also returns the cursor to the left edge.
    void SetSize(float w, float h) {
        width = w;
        height = h;
        pivotX = data->PivotLeft;
    }
    void HeaderSize() { SetSize(data->HeaderWidth, data->HeaderHeight); }
    void HalfHeader() { SetSize(data->HeaderWidth, data->HeaderHeight * 0.5f); }
    void ButtonSize() { SetSize(data->BtnWidth, data->BtnHeight); }
    void HalfButton() { SetSize(data->BtnWidth, data->BtnHeight * 0.5f); }
    void LoadHeader(float modW, float modH) { SetSize(data->HeaderWidth * modW, data->HeaderHeight * modH); }
    void LoadButton(float modW, float modH) { SetSize(data->BtnWidth * modW, data->BtnHeight * modH); }
};

}  // namespace DV::DevDebug
