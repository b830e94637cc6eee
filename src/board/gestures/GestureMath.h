#pragma once
// The pure parts of the gestures: ground-plane drag, pinch and circle amounts, the dpi in use.

#include <optional>

#include <glm/glm.hpp>

#include "platform/physics/Geometry.h"

namespace DV::Gestures {

// Where a ray meets the ground (normal up, through the origin); none when it runs parallel or away.
std::optional<glm::vec3> GroundPoint(const Engine::Ray& ray);
// The screen's dpi, or the fall-back when the screen reports none (0 or below).
float EffectiveDpi(float screenDpi, float fallbackDpi);
// Change of the finger distance, in inches, times 0.4.
float PinchAmount(float lastDistance, float currentDistance, float dpi);
// Signed angle in degrees from `previous` to `current` (counter-clockwise positive on screen, y up),
// times 10; 0 when either has no length.
float CircleAmount(glm::vec2 previous, glm::vec2 current);

}  // namespace DV::Gestures
