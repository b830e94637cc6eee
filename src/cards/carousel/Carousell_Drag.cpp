/*
 * Polls the primary pointer in LateUpdate and turns it into start, dragging and end events. A
 * press sets m_Pressed and End clears it, so a press is ended at most once, whether by release or
 * by lost focus.
 */
#include "src/cards/carousel/Carousell_Drag.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/input/Input.h"

namespace DV::Cards {

void Carousell_Drag::LateUpdate() {
    if (!m_EnableDrag) {
        // Switching dragging off in mid-drag drops the press without OnEndDrag; a new press is
        // then needed.
        m_Pressed = false;
        return;
    }
    const glm::vec2 pointer = Engine::Input::PrimaryPosition();
    const glm::vec3 position(pointer, 0.0f);
    if (Engine::Input::PrimaryPressedThisFrame()) {
        m_Pressed = true;
        m_lastPosition = position;
        m_LastSeen = position;
        OnStartDrag.Invoke(position);
    }
    if (!m_Pressed) return;
    if (Engine::Input::PrimaryHeld()) {
        m_LastSeen = position;
        // m_lastPosition stays at the press until End, so the whole move is compared: 10 across
        // and 30 up reports, 30 across and 10 up does not.
        if (std::abs(position.x - m_lastPosition.x) < std::abs(position.y - m_lastPosition.y)) OnDragging.Invoke(position.y);
        return;
    }
    // Released this frame, or up without its release seen: the drag ends either way.
    End(Engine::Input::PrimaryReleasedThisFrame() ? position : m_LastSeen);
}

void Carousell_Drag::OnApplicationFocus(bool focused) {
    if (!focused && m_Pressed) End(m_LastSeen);
}

void Carousell_Drag::End(glm::vec3 position) {
    m_Pressed = false;
    // Press minus release: from x 300 to x 100 at one height gives delta 200, length 200 and
    // direction 1.
    const glm::vec3 delta = m_lastPosition - position;
    m_lastPosition = position;
    OnEndDrag.Invoke(glm::length(delta), delta.x >= 0.0f ? 1.0f : -1.0f, glm::vec2(delta));
}

}  // namespace DV::Cards
