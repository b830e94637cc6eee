#pragma once
// The carousel's tuning values and the pure rules built on them.

#include <glm/vec2.hpp>

#include "platform/json/JsonRules.h"

namespace DV::Cards {

struct CarousellConfig {
    float m_VelocityLerp = 6.0f;           // progress per second of a card's eased move
    float m_ThresholdToChangeCard = 4.0f;  // swipe steps per one-slot turn
    float m_Sensibility = 3600.0f;         // how fast a swipe's magnitude is used up, per second
};
DV_RECORD(CarousellConfig, m_VelocityLerp, m_ThresholdToChangeCard, m_Sensibility)

// A release moved mostly sideways: |dy| < 500 and |dx| > 100 pixels.
bool IsSideSwipe(glm::vec2 delta);
// The one-slot turns a swipe of `magnitude` pixels gives, used up in steps of sensibility x frameTime.
int SwipeLaps(float magnitude, const CarousellConfig& config, float frameTime);
// Pointer movement within this many pixels of the drag's reference height does not move the card.
constexpr float kDragDeadZone = 150.0f;

}  // namespace DV::Cards
