/*
 * Computes a UI element's rectangle from its parent's and keeps two records of its position in
 * agreement: the anchored position and the Transform's local x and y. SyncWith compares both with
 * the snapshot left by the last write (the m_Written fields) and carries a change over from the
 * side that moved. CurrentPlacement updates the parent first, syncs, then caches the rectangle and
 * matrices under a version number that children compare with their own copy. Hit tests and world
 * corners read that cache, while GetRect walks up the parents on each call. Setters sync before
 * they change an anchor or pivot, so a pending direct move is absorbed under the old values.
 */
#include "platform/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Layout.h"

namespace Engine {
namespace {

uint64_t g_Pass = 0;
int g_PassDepth = 0;
// Shared by all elements, so two computed placements never carry the same version. A child that
// stored its parent's number therefore notices a recomputed parent.
uint64_t g_PlacementVersion = 0;

}  // namespace

// Only the outermost pass raises the number. CurrentPlacement opens a pass of its own, which
// inside an outer pass changes nothing, so earlier stamps still hold; without an outer pass each
// separate call gets a new number and checks again.
RectTransform::PlacementPass::PlacementPass() {
    if (g_PassDepth++ == 0) ++g_Pass;
}

RectTransform::PlacementPass::~PlacementPass() { --g_PassDepth; }

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rect = object->GetComponent<RectTransform>()) return rect;
    return object->AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    // A setter or read may have placed the element already. If not, this first sync writes the
    // authored anchored position over the Transform's local x and y.
    if (!m_Written) SyncSelf();
}

void RectTransform::OnEnable() { CanvasUpdate::Register(this); }
void RectTransform::OnDisable() { CanvasUpdate::Unregister(this); }

RectTransform* RectTransform::GetParentRect() const {
    Transform* parent = GetTransform() ? GetTransform()->GetParent() : nullptr;
    if (!parent) return nullptr;
    // The cached result counts only while the Transform has the same parent and the reference
    // still resolves. A null result is looked up again, so a RectTransform added to the parent
    // later is found.
    if (parent == m_ParentTransform) {
        if (RectTransform* known = m_ParentRect.Get()) return known;
    }
    m_ParentTransform = parent;
    m_ParentRect = parent->GetGameObject()->GetComponent<RectTransform>();
    return m_ParentRect.Get();
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = GetParentRect();
    return parent ? parent->GetRect().size() : glm::vec2(0.0f);
}

Rect RectTransform::RectFor(glm::vec2 parentSize) const {
    const glm::vec2 size = parentSize * (m_AnchorMax - m_AnchorMin) + m_SizeDelta;
    return Rect(-m_Pivot * size, size);
}

// At the top of a UI tree the parent size is zero, so the size is the size delta alone.
Rect RectTransform::GetRect() const { return RectFor(ParentSize()); }

// For a parent spanning x -200 to 200 with anchors at 0.25 and 0.75, a pivot of 0 gives -200 + 400
// * 0.25 = -100 and a pivot of 0.5 gives 0. Without a parent rectangle the reference is zero, so
// the anchored position equals the local one.
glm::vec2 RectTransform::AnchorReferenceIn(const Rect* parentRect) const {
    if (!parentRect) return glm::vec2(0.0f);
    return parentRect->min() + parentRect->size() * (m_AnchorMin + (m_AnchorMax - m_AnchorMin) * m_Pivot);
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = GetParentRect();
    if (!parent) return glm::vec2(0.0f);
    const Rect parentRect = parent->GetRect();
    return AnchorReferenceIn(&parentRect);
}

// Keeps the local z. The three snapshots must be taken together with the write: SyncWith judges
// from them which side has changed since.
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
    const RectTransform* parent = GetParentRect();
    if (!parent) {
        SyncWith(nullptr);
        return;
    }
    const Rect parentRect = parent->GetRect();
    SyncWith(&parentRect);
}

// Decides which side gives way. With reference 10 and anchored position 5 the written local value
// is 15. If the Transform is then found at 40, the anchored position becomes 30; if instead the
// reference moves to 20, the local value becomes 25. The Transform is tested first, so it wins
// when both sides changed.
void RectTransform::SyncWith(const Rect* parentRect) const {
    Transform* transform = GetTransform();
    if (!transform) return;
    const glm::vec2 reference = AnchorReferenceIn(parentRect);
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

void RectTransform::ForceUpdateRectTransforms() const { CurrentPlacement(); }

const RectTransform::Placement& RectTransform::CurrentPlacement() const {
    // Stays open through the recursion into the parents, so the whole chain is stamped with one
    // pass number.
    PlacementPass pass;
    Placement& c = m_Placement;
    if (c.valid && c.pass == g_Pass) return c;
    const Transform* transform = GetTransform();
    // Without a Transform the cache is returned as it stands, which is an empty rectangle and
    // identity matrices if nothing was ever computed.
    if (!transform) return c;
    const Transform* parent = transform->GetParent();
    const RectTransform* parentRect = GetParentRect();
    const Placement* up = parentRect ? &parentRect->CurrentPlacement() : nullptr;
    // A parent without a RectTransform (a canvas under a plain object) is asked for its matrix.
    glm::mat4 parentToWorld(1.0f);
    if (!up && parent) parentToWorld = parent->LocalToWorldMatrix();
    // Compares the inputs of the cached result with the present ones. The anchored position is not
    // among them because it acts only through the local position, which the sync brings up to
    // date.
    auto unchanged = [&] {
        return c.valid && c.parent == parent && c.parentRect == parentRect &&
               (up ? c.parentVersion == up->version : c.parentToWorld == parentToWorld) &&
               c.localPosition == transform->GetLocalPosition() && c.localRotation == transform->GetLocalRotation() &&
               c.localScale == transform->GetLocalScale() && c.anchorMin == m_AnchorMin && c.anchorMax == m_AnchorMax &&
               c.pivot == m_Pivot && c.sizeDelta == m_SizeDelta;
    };
    // Same inputs as last time and the Transform still where the anchored position put it: the
    // reconciliation has nothing to do either.
    if (unchanged() && m_Written && glm::vec2(c.localPosition) == m_WrittenLocal && m_AnchoredPosition == m_WrittenAnchored) {
        c.pass = g_Pass;
        return c;
    }
    // Must come before the inputs are stored, since it may write a new local position. For the
    // same reason the inputs are compared once more afterwards.
    SyncWith(up ? &up->rect : nullptr);
    const bool same = unchanged();
    if (!same) {
        c.parent = parent;
        c.parentRect = parentRect;
        c.parentVersion = up ? up->version : 0;
        c.parentToWorld = parentToWorld;
        c.localPosition = transform->GetLocalPosition();
        c.localRotation = transform->GetLocalRotation();
        c.localScale = transform->GetLocalScale();
        c.anchorMin = m_AnchorMin;
        c.anchorMax = m_AnchorMax;
        c.pivot = m_Pivot;
        c.sizeDelta = m_SizeDelta;
        c.rect = RectFor(up ? up->rect.size() : glm::vec2(0.0f));
        // Composed as the Transform composes it, so the values are the same.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), c.localPosition) * glm::mat4_cast(c.localRotation) *
                                glm::scale(glm::mat4(1.0f), c.localScale);
        if (up) {
            c.toWorld = up->toWorld * local;
        } else {
            c.toWorld = parent ? parentToWorld * local : local;
        }
        c.toLocal = glm::inverse(c.toWorld);
        // The new number makes each child rebuild its own placement at its next check.
        c.version = ++g_PlacementVersion;
        c.valid = true;
    }
    c.pass = g_Pass;
    return c;
}

glm::mat4 RectTransform::LocalToWorld() const { return CurrentPlacement().toWorld; }

glm::mat4 RectTransform::WorldToLocal() const { return CurrentPlacement().toLocal; }

void RectTransform::RectChanged() { LayoutRebuilder::MarkLayoutForRebuild(this); }

// The first sync takes in a direct move of the Transform under the old anchors; the second
// rewrites the local position for the new reference while the anchored position stays. With a
// centred parent 400 wide, both anchors and the pivot at 0.5, setting the minimum to 0 moves the
// reference from 0 to -100, and the element with it.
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

// With equal anchors the reference does not depend on the pivot, so the Transform stays put and
// the rectangle shifts around it. With stretched anchors the reference moves too.
void RectTransform::SetPivot(glm::vec2 value) {
    if (value == m_Pivot) return;
    SyncSelf();
    m_Pivot = value;
    SyncSelf();
    RectChanged();
}

// Needs no sync, because the element's own size does not enter its anchor reference.
void RectTransform::SetSizeDelta(glm::vec2 value) {
    if (value == m_SizeDelta) return;
    m_SizeDelta = value;
    RectChanged();
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
    SyncSelf();
    return m_AnchoredPosition;
}

// Writes the Transform even when the value is unchanged and, unlike the anchor, pivot and size
// setters, marks no layout for rebuild.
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
            // Both x and y are about to be replaced, so what the Transform holds there is recorded
            // as written. The sync below then derives no anchored position from it.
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

// The counterpart of SetOffsetMin: from offsets -50 and 50, setting 70 gives size 120 and position
// 10, so the lower offset stays at -50.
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
    const Placement& p = CurrentPlacement();
    const Rect& r = p.rect;
    std::array<glm::vec3, 4> corners = {glm::vec3(r.xMin(), r.yMin(), 0.0f), glm::vec3(r.xMin(), r.yMax(), 0.0f),
                                        glm::vec3(r.xMax(), r.yMax(), 0.0f), glm::vec3(r.xMax(), r.yMin(), 0.0f)};
    for (auto& c : corners) c = glm::vec3(p.toWorld * glm::vec4(c, 1.0f));
    return corners;
}

// For a rotated element this is the span of one diagonal, not a bounding box: a quarter turn makes
// one of the sizes negative.
Rect RectTransform::GetWorldRect() const {
    const auto corners = GetWorldCorners();
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

// Solves the size formula of RectFor for the size delta: 300 wide in a parent of 400 with anchors
// 0 and 1 needs a delta of -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    glm::vec2 delta = m_SizeDelta;
    delta[i] = size - ParentSize()[i] * (m_AnchorMax[i] - m_AnchorMin[i]);
    SetSizeDelta(delta);
}

// For the right edge with inset 10, size 100 and pivot 0.5, both anchors go to 1 and the position
// to -10 - 50 = -60, so the element's right edge lies at -10. For the left edge the position is 10
// + 50 = 60. The sync comes first because WriteLocal writes both axes and would otherwise lose a
// direct move along the other one.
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
    if (!GetTransform()) return false;
    const Placement& p = CurrentPlacement();
    const glm::vec4 local = p.toLocal * glm::vec4(screenPoint, 0.0f, 1.0f);
    return p.rect.Contains(glm::vec2(local));
}

// Works in the element's own space, where its plane is z = 0: an origin at z = -5 with direction z
// = 1 meets it at t = 5. The output is left untouched when the result is false.
bool RectTransform::RaycastRect(const Ray& ray, float* distance) const {
    if (!GetTransform()) return false;
    const Placement& p = CurrentPlacement();
    const glm::vec3 origin = glm::vec3(p.toLocal * glm::vec4(ray.origin, 1.0f));
    // The fourth component is 0 so that the translation does not affect a direction.
    const glm::vec3 direction = glm::vec3(p.toLocal * glm::vec4(ray.direction, 0.0f));
    if (direction.z == 0.0f) return false;  // along the plane
    // The affine map keeps the ray's parameter: t is also the world distance (the direction is unit).
    const float t = -origin.z / direction.z;
    // Written as a negation so that a NaN is rejected along with crossings behind the origin.
    if (!(t >= 0.0f)) return false;
    if (!p.rect.Contains(glm::vec2(origin) + glm::vec2(direction) * t)) return false;
    if (distance) *distance = t;
    return true;
}

}  // namespace Engine
