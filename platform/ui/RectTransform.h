#pragma once
// The rectangle of a UI element, placed relative to its parent's rectangle.
//
// A RectTransform sits beside the object's Transform. Its rectangle has the size
//   parentSize * (anchorMax - anchorMin) + sizeDelta
// and is placed so that the pivot lies `anchoredPosition` away from the anchor reference point (the
// point between the anchors weighted by the pivot). The placement is written into the Transform's
// local position, so world positions, scales and rotations come from the Transform as for any object.
//
// The anchored position is the authority while the parent's rectangle changes (resizing the parent or
// moving the element under another parent without keeping its world pose keeps the anchored position,
// and the local position follows). Writing the Transform's position directly is also allowed (world
// anchored elements do): the anchored position is then derived from it. The two are reconciled
// whenever the rectangle is read, and for every element under an enabled canvas once per frame before
// rendering.
//
// The rectangle and world matrices used by hit testing and world corners are cached per element and
// checked against what they were made from (the element's authored values, its Transform's local
// pose and its parent's placement) before each use, so a moved or resized element, or one under a
// moved parent, is never read stale. Inside a placement pass (the event system opens one around a
// ray cast) each element is checked once, however many descendants ask.
//
// Screen-space canvases use pixels as world units, so world corners are screen positions.

#include <array>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
#include "platform/physics/Geometry.h"
#include "platform/ui/Rect.h"

namespace Engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // Authored values, public for content; code uses the accessors (a direct write of a field is
    // picked up at the next read, but the accessors also mark layouts for rebuild).
    glm::vec2 m_AnchorMin{0.5f, 0.5f};
    glm::vec2 m_AnchorMax{0.5f, 0.5f};
    glm::vec2 m_Pivot{0.5f, 0.5f};
    glm::vec2 m_AnchoredPosition{0.0f, 0.0f};
    glm::vec2 m_SizeDelta{100.0f, 100.0f};

    glm::vec2 GetAnchorMin() const { return m_AnchorMin; }
    void SetAnchorMin(glm::vec2 value);
    glm::vec2 GetAnchorMax() const { return m_AnchorMax; }
    void SetAnchorMax(glm::vec2 value);
    glm::vec2 GetPivot() const { return m_Pivot; }
    void SetPivot(glm::vec2 value);
    glm::vec2 GetSizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(glm::vec2 value);
    glm::vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 value);
    glm::vec3 GetAnchoredPosition3D() const;
    void SetAnchoredPosition3D(glm::vec3 value);
    // Lower-left and upper-right corners relative to the anchors.
    glm::vec2 GetOffsetMin() const;
    void SetOffsetMin(glm::vec2 value);
    glm::vec2 GetOffsetMax() const;
    void SetOffsetMax(glm::vec2 value);

    // The rectangle in the element's own space (the pivot is the origin).
    Rect GetRect() const;
    glm::vec2 GetSize() const { return GetRect().size(); }
    // Corners in the element's own space / in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The world rectangle spanned by the first and third world corners (may be inverted when mirrored).
    Rect GetWorldRect() const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of its parent at `inset` from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's RectTransform (null at the top of a UI tree).
    RectTransform* GetParentRect() const;

    // True when the screen point falls inside the rectangle (screen-space canvases).
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // True when the ray crosses the element's plane in front of its origin inside the rectangle
    // (world-space canvases); `distance` gets how far along the ray.
    bool RaycastRect(const Ray& ray, float* distance = nullptr) const;
    // The element's matrices, placement brought up to date.
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;

    // While one is alive (they nest), each element's cached placement is checked at most once:
    // nothing may move in the meantime.
    class PlacementPass {
    public:
        PlacementPass();
        ~PlacementPass();
        PlacementPass(const PlacementPass&) = delete;
        PlacementPass& operator=(const PlacementPass&) = delete;
    };

    // Writes the placement into the Transform now (this element and its ancestors).
    void ForceUpdateRectTransforms() const;

    // The RectTransform of an object, added when missing.
    static RectTransform* Of(GameObject* object);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasUpdate;
    // The rectangle and matrices as of the last check, with the inputs they were made from. A copy
    // starts empty: its parents are other objects.
    struct Placement {
        Placement() = default;
        Placement(const Placement&) {}
        Placement& operator=(const Placement&) {
            valid = false;
            return *this;
        }
        bool valid = false;
        uint64_t pass = 0;
        uint64_t version = 0;  // unique per computed placement
        const Transform* parent = nullptr;
        const RectTransform* parentRect = nullptr;
        uint64_t parentVersion = 0;
        glm::mat4 parentToWorld{1.0f};  // a parent without a RectTransform
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, sizeDelta{0.0f};
        Rect rect;
        glm::mat4 toWorld{1.0f};
        glm::mat4 toLocal{1.0f};
    };

    glm::vec2 AnchorReference() const;
    glm::vec2 AnchorReferenceIn(const Rect* parentRect) const;
    glm::vec2 ParentSize() const;
    Rect RectFor(glm::vec2 parentSize) const;
    // Reconciles the anchored position with the Transform (see the header comment), against the
    // parent's rectangle.
    void SyncSelf() const;
    void SyncWith(const Rect* parentRect) const;
    void WriteLocal(glm::vec2 reference) const;
    void RectChanged();
    // Brings the cached placement up to date (ancestors first) and returns it.
    const Placement& CurrentPlacement() const;

    // What the last write put into the Transform, and the anchor reference it was made against.
    mutable glm::vec2 m_WrittenLocal{0.0f};
    mutable glm::vec2 m_WrittenReference{0.0f};
    mutable glm::vec2 m_WrittenAnchored{0.0f};
    // Last parent looked up (a cache: the Transform's parent decides).
    mutable Transform* m_ParentTransform = nullptr;
    mutable Ref<RectTransform> m_ParentRect;
    mutable bool m_Written = false;
    mutable Placement m_Placement;
};
DV_RECORD(RectTransform, m_AnchorMin, m_AnchorMax, m_Pivot, m_AnchoredPosition, m_SizeDelta)

}  // namespace Engine
