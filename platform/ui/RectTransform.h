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
// Screen-space canvases use pixels as world units, so world corners are screen positions.

#include <array>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"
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
    glm::vec2 AnchorReference() const;
    glm::vec2 ParentSize() const;
    // Reconciles the anchored position with the Transform (see the header comment); ancestors first.
    void Sync() const;
    void SyncSelf() const;
    void WriteLocal(glm::vec2 reference) const;
    void RectChanged();

    // What the last write put into the Transform, and the anchor reference it was made against.
    mutable glm::vec2 m_WrittenLocal{0.0f};
    mutable glm::vec2 m_WrittenReference{0.0f};
    mutable glm::vec2 m_WrittenAnchored{0.0f};
    // Last parent looked up (a cache: the Transform's parent decides).
    mutable Transform* m_ParentTransform = nullptr;
    mutable Ref<RectTransform> m_ParentRect;
    mutable bool m_Written = false;
};
DV_RECORD(RectTransform, m_AnchorMin, m_AnchorMax, m_Pivot, m_AnchoredPosition, m_SizeDelta)

}  // namespace Engine
