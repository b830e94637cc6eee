/*
 * Turns the layout's relative factors into pixel positions and sizes for one screen size.
 */
#include "src/debug/views/DebugViewData.h"

#include <cmath>

namespace DV::DevDebug {

void DebugViewData::Recalculate(float width, float height) {
    PivotTop = topOffset * height;
    PivotLeft = leftOffset * width;
    PivotRight = width - leftOffset * width;
    HeaderWidth = headerWidthFactor * width;
    HeaderHeight = headerHeightFactor * height;
    // Button width follows the height, not the width, so buttons keep their proportions on any
    // aspect ratio.
    BtnWidth = btnWidthFactor * height;
    BtnHeight = btnHeightFactor * height;
    LineSeparation = separationFactorH * height;
    TabSeparation = separationFactorW * width;
    LabelFontSize = static_cast<int>(std::floor(labelFontSizeFactor * height));
    BtnFontSize = static_cast<int>(std::floor(btnFontSizeFactor * height));
}

}  // namespace DV::DevDebug
