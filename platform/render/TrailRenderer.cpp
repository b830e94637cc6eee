/*
 * Keeps the recent path of a moving object as world-space points, oldest first. Each late update
 * drops expired points, then may add the current position at the back. The next expiry is worked
 * out from the front point, so that order has to be kept.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Engine {

void TrailRenderer::Clear() { m_Points.clear(); }

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return m_Points[static_cast<size_t>(index)].position;
}

float TrailRenderer::GetAge(int index) const {
    if (index < 0 || index >= positionCount()) return 0.0f;
    return static_cast<float>(Time::ScaledTime() - m_Points[static_cast<size_t>(index)].born);
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    m_Points.clear();
}

std::optional<double> TrailRenderer::UpdateDueIn() const {
    if (m_Points.empty()) return std::nullopt;
    // Scaled seconds left, divided below by the time scale to give real seconds: 0.5 left at scale
    // 0.5 is due in 1.
    const double left = m_Points.front().born + static_cast<double>(time) - Time::ScaledTime();
    const float scale = Time::TimeScale();
    // With scaled time stopped no point ages, so nothing is due; this also avoids dividing by
    // zero.
    if (scale <= 0.0f) return std::nullopt;
    return std::max(0.0, left / scale);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::ScaledTime();
    std::erase_if(m_Points, [&](const Point& p) { return now - p.born > static_cast<double>(time); });
    if (!emitting) return;
    const glm::vec3 here = GetTransform()->GetPosition();
    if (m_Points.empty() || glm::length(here - m_Points.back().position) >= minVertexDistance)
        m_Points.push_back({here, now});
}

Bounds TrailRenderer::LocalBounds() const {
    // The points are in world space: the box is made around them, then taken back to local space.
    if (m_Points.empty()) return Bounds();
    const Transform* t = GetTransform();
    Bounds out(t->InverseTransformPoint(m_Points.front().position), glm::vec3(0.0f));
    for (const Point& p : m_Points) out.Encapsulate(t->InverseTransformPoint(p.position));
    return out;
}

}  // namespace Engine
