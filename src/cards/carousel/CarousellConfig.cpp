#include "src/cards/carousel/CarousellConfig.h"

#include <cmath>

namespace DV::Cards {

bool IsSideSwipe(glm::vec2 delta) { return std::abs(delta.y) < 500.0f && std::abs(delta.x) > 100.0f; }

int SwipeLaps(float magnitude, const CarousellConfig& config, float frameTime) {
    const float step = config.m_Sensibility * frameTime;
    // A step that uses nothing up would never end: such a swipe turns once.
    if (!(step > 0.0f) || !std::isfinite(magnitude)) return magnitude > 0.0f ? 1 : 0;
    int laps = 0;
    int b = 0;
    for (float m = magnitude; m > 0.0f; m -= step, ++b) {
        if (static_cast<float>(b) > config.m_ThresholdToChangeCard * static_cast<float>(laps)) ++laps;
    }
    return laps;
}

}  // namespace DV::Cards
