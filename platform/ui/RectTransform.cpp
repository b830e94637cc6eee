#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Layout.h"

namespace Engine {

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rect = object->GetComponent<RectTransform>()) return rect;
    return object->AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    if (!m_Written) SyncSelf();
}

void RectTransform::OnEnable() { CanvasUpdate::Register(this); }
void RectTransform::OnDisable() { CanvasUpdate::Unregister(this); }

RectTransform* RectTransform::GetParentRect() const {
    Transform* parent = GetTransform() ? GetTransform()->GetParent() : nullptr;
    if (!parent) return nullptr;
    if (parent == m_ParentTransform && m_ParentRect) return m_ParentRect.Get();
    m_ParentTransform = parent;
    m_ParentRect = parent->GetGameObject()->GetComponent<RectTransform>();
    return m_ParentRect.Get();
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = GetParentRect();
    return parent ? parent->GetRect().size() : glm::vec2(0.0f);
}

Rect RectTransform::GetRect() const {
    const glm::vec2 size = ParentSize() * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    return Rect(-m_Pivot * size, size);
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = GetParentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect parentRect = parent->GetRect();
    return parentRect.min() + parentRect.size() * (m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot);
}

void RectTransform::WriteLocal(glm::vec2 reference) const {
    Transform* transform = GetTransform();
    if (!transform) return;
    glm::vec3 local = transform->GetLocalPosition();
    local.x = reference.x + m_AnchoredPosition.x;
    local.y = reference.y + m_AnchoredPosition.y;
    transform->SetLocalPosition(local);
    m_WrittenLocal = glm::vec2(local);
    m_WrittenReference = reference;
    m_WrittenAnchored = m_AnchoredPosition;
    m_Written = true;
}

void RectTransform::SyncSelf() const {
    Transform* transform = GetTransform();
    if (!transform) return;
    const glm::vec2 reference = AnchorReference();
    if (!m_Written) {
        WriteLocal(reference);
        return;
    }
    const glm::vec2 local = glm::vec2(transform->GetLocalPosition());
    if (local != m_WrittenLocal) {
        // The Transform was moved directly: the anchored position follows it.
        auto* self = const_cast<RectTransform*>(this);
        self->m_AnchoredPosition = local - reference;
        m_WrittenLocal = local;
        m_WrittenReference = reference;
        m_WrittenAnchored = m_AnchoredPosition;
        return;
    }
    if (reference != m_WrittenReference || m_AnchoredPosition != m_WrittenAnchored) WriteLocal(reference);
}

void RectTransform::Sync() const {
    // Ancestors first: a world position needs every parent's local position in place.
    const RectTransform* chain[64];
    int count = 0;
    for (const RectTransform* r = this; r && count < 64; r = r->GetParentRect()) chain[count++] = r;
    for (int i = count - 1; i >= 0; --i) chain[i]->SyncSelf();
}

void RectTransform::ForceUpdateRectTransforms() const { Sync(); }

void RectTransform::RectChanged() { LayoutRebuilder::MarkLayoutForRebuild(this); }

void RectTransform::SetAnchorMin(glm::vec2 value) {
    if (value == m_AnchorMin) return;
    SyncSelf();
    m_AnchorMin = value;
    SyncSelf();
    RectChanged();
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
    if (value == m_AnchorMax) return;
    SyncSelf();
    m_AnchorMax = value;
    SyncSelf();
    RectChanged();
}

void RectTransform::SetPivot(glm::vec2 value) {
    if (value == m_Pivot) return;
    SyncSelf();
    m_Pivot = value;
    SyncSelf();
    RectChanged();
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
    if (value == m_SizeDelta) return;
    m_SizeDelta = value;
    RectChanged();
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
    SyncSelf();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    SyncSelf();
    m_AnchoredPosition = value;
    WriteLocal(AnchorReference());
}

glm::vec3 RectTransform::GetAnchoredPosition3D() const {
    const glm::vec2 xy = GetAnchoredPosition();
    return glm::vec3(xy, GetTransform() ? GetTransform()->GetLocalPosition().z : 0.0f);
}

void RectTransform::SetAnchoredPosition3D(glm::vec3 value) {
    if (Transform* transform = GetTransform()) {
        glm::vec3 local = transform->GetLocalPosition();
        local.z = value.z;
        transform->SetLocalPosition(local);
        if (m_Written) {
            m_WrittenLocal = glm::vec2(local);
        }
    }
    SetAnchoredPosition(glm::vec2(value));
}

glm::vec2 RectTransform::GetOffsetMin() const { return GetAnchoredPosition() - m_SizeDelta * m_Pivot; }

void RectTransform::SetOffsetMin(glm::vec2 value) {
    const glm::vec2 offset = value - GetOffsetMin();
    m_SizeDelta -= offset;
    SetAnchoredPosition(m_AnchoredPosition + offset * (glm::vec2(1.0f) - m_Pivot));
    RectChanged();
}

glm::vec2 RectTransform::GetOffsetMax() const {
    return GetAnchoredPosition() + m_SizeDelta * (glm::vec2(1.0f) - m_Pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - GetOffsetMax();
    m_SizeDelta += offset;
    SetAnchoredPosition(m_AnchoredPosition + offset * m_Pivot);
    RectChanged();
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {glm::vec3(r.xMin(), r.yMin(), 0.0f), glm::vec3(r.xMin(), r.yMax(), 0.0f),
            glm::vec3(r.xMax(), r.yMax(), 0.0f), glm::vec3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    Sync();
    auto corners = GetLocalCorners();
    if (const Transform* transform = GetTransform()) {
        const glm::mat4 toWorld = transform->LocalToWorldMatrix();
        for (auto& c : corners) c = glm::vec3(toWorld * glm::vec4(c, 1.0f));
    }
    return corners;
}

Rect RectTransform::GetWorldRect() const {
    const auto corners = GetWorldCorners();
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    glm::vec2 delta = m_SizeDelta;
    delta[i] = size - ParentSize()[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    SyncSelf();
    const float anchor = end ? 1.0f : 0.0f;
    m_AnchorMin[axis] = anchor;
    m_AnchorMax[axis] = anchor;
    m_SizeDelta[axis] = size;
    m_AnchoredPosition[axis] = end ? -inset - size * (1.0f - m_Pivot[axis]) : inset + size * m_Pivot[axis];
    WriteLocal(AnchorReference());
    RectChanged();
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    Sync();
    const Transform* transform = GetTransform();
    if (!transform) return false;
    const glm::vec3 local = glm::vec3(transform->WorldToLocalMatrix() * glm::vec4(screenPoint, 0.0f, 1.0f));
    return GetRect().Contains(glm::vec2(local));
}

}  // namespace Engine
