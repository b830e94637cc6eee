#pragma once
// The carousel's drag surface: reads the primary pointer late in every frame while dragging is on.
// A press keeps the pointer's place; while held and moving more up or down than sideways it reports
// the pointer's height; a release reports the move since the press (its length, its side: 1 when the
// pointer went left or straight, -1 when it went right, and the press minus the release). A drag
// always ends: when the window loses focus, or the button is found up without its release being
// seen, the drag ends where the pointer last was. A release without a press seen while dragging was
// on (the press that opened the carousel) reports nothing.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"

namespace DV::Cards {

class Carousell_Drag : public Engine::Component {
public:
    glm::vec3 m_lastPosition{0.0f};
    Engine::Event<glm::vec3> OnStartDrag;
    Engine::Event<float, float, glm::vec2> OnEndDrag;  // magnitude, direction, delta
    Engine::Event<float> OnDragging;                   // the pointer's height
    bool m_EnableDrag = false;

    bool IsEnableDrag() const { return m_EnableDrag; }
    void EnableDrag() { m_EnableDrag = true; }
    void DisableDrag() { m_EnableDrag = false; }
    bool Pressed() const { return m_Pressed; }

protected:
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;
    void OnDisable() override { m_Pressed = false; }

private:
    void End(glm::vec3 position);
    bool m_Pressed = false;
    glm::vec3 m_LastSeen{0.0f};
};
DV_RECORD(Carousell_Drag)

}  // namespace DV::Cards
