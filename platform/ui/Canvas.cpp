/*
 * Finds how canvases nest, fits root screen-space canvases to the screen, and combines the canvas
 * groups that apply to an object. The nesting queries climb by ParentCanvas; FitToScreen caches
 * what it finds by hierarchy version, and enabling drops that cache before fitting again. The
 * group queries share another walk, AllGroups, and the setters that can alter interaction pass the
 * change on to the selectables below.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/Hierarchy.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine {
namespace {

Canvas* ParentCanvas(const Canvas* canvas) {
    // Starts at the parent's object, so that a canvas is not found as its own parent.
    const Transform* parent = canvas->GetTransform()->GetParent();
    return parent ? parent->GetGameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

}  // namespace

Camera* Canvas::EventCamera() const {
    // A disabled event camera shows nothing, so nothing of the canvas can be pointed at.
    if (Camera* camera = m_WorldCamera.Get()) return camera->IsActiveAndEnabled() ? camera : nullptr;
    return Camera::main();
}

bool Canvas::IsRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::GetRootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    while (Canvas* parent = ParentCanvas(root)) root = parent;
    return root;
}

const Canvas* Canvas::SortingCanvas() const {
    const Canvas* canvas = this;
    // A nested canvas of order 5 that does not override, in a root of order 2, yields the root and
    // so draws with 2.
    while (!canvas->m_OverrideSorting) {
        const Canvas* parent = ParentCanvas(canvas);
        if (!parent) break;
        canvas = parent;
    }
    return canvas;
}

void Canvas::FitToScreen() {
    if (m_RenderMode == RenderMode::WorldSpace) return;
    // The walk up the parents and the look-up of the rectangle, kept while no object has moved or
    // gained or lost a component.
    const uint64_t version = HierarchyVersion();
    if (m_CheckedAt != version) {
        m_Root = IsRootCanvas();
        m_Rect = m_Root ? RectTransform::Of(GetGameObject()) : nullptr;
        m_CheckedAt = HierarchyVersion();  // Of may have added the rectangle
    }
    if (!m_Root || !m_Rect) return;
    RectTransform* rect = m_Rect;
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    Transform* transform = GetTransform();
    // A 1920 by 1080 screen gives a size of (1920, 1080) centred on (960, 540, 0).
    const glm::vec3 centre(screen * 0.5f, 0.0f);
    // Compared before the size is overwritten below, so the layout is marked for rebuilding only
    // when the stored size differed from the screen.
    const bool resized = rect->m_SizeDelta != screen;
    rect->m_AnchorMin = glm::vec2(0.0f);
    rect->m_AnchorMax = glm::vec2(0.0f);
    rect->m_Pivot = glm::vec2(0.5f);
    rect->m_SizeDelta = screen;
    // This runs every frame, so the transform is written only where it has drifted.
    if (transform->GetPosition() != centre) transform->SetPosition(centre);
    if (transform->GetLocalScale() != glm::vec3(1.0f)) transform->SetLocalScale(glm::vec3(1.0f));
    if (transform->GetRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) transform->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    rect->ForceUpdateRectTransforms();
    if (resized) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void Canvas::Awake() {
    m_CheckedAt = 0;
    FitToScreen();
}

void Canvas::OnEnable() {
    m_CheckedAt = 0;  // a copy holds the original's look-ups
    CanvasUpdate::Register(this);
    FitToScreen();
}

void Canvas::OnDisable() { CanvasUpdate::Unregister(this); }

// ---- CanvasGroup ----

namespace {
template <class F>
bool AllGroups(const GameObject* object, F&& test) {
    // Goes from the object upwards and stops at the first failed test. A group that ignores its
    // parents is still tested itself, then ends the walk with true; an object with no groups on or
    // above it, or a null one, also gives true.
    for (const GameObject* o = object; o;) {
        for (auto* group : o->GetComponents<CanvasGroup>()) {
            if (!group->IsEnabled()) continue;
            if (!test(*group)) return false;
            if (group->m_IgnoreParentGroups) return true;
        }
        const Transform* parent = o->GetTransform()->GetParent();
        o = parent ? parent->GetGameObject() : nullptr;
    }
    return true;
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1.0f;
    // Returns true throughout, so that the product takes in each group reached: 0.5 inside 0.4
    // gives 0.2, or 0.5 if the inner group ignores its parents.
    AllGroups(object, [&](const CanvasGroup& g) {
        alpha *= g.m_Alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject* object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.m_Interactable; });
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.m_BlocksRaycasts; });
}

void CanvasGroup::SetAlpha(float alpha) { m_Alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }

void CanvasGroup::SetInteractable(bool interactable) {
    // An unchanged value returns early and spares the walk over the subtree.
    if (interactable == m_Interactable) return;
    m_Interactable = interactable;
    NotifySelectables();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore == m_IgnoreParentGroups) return;
    m_IgnoreParentGroups = ignore;
    NotifySelectables();
}

void CanvasGroup::NotifySelectables() {
    // A group without an object has no subtree to tell.
    if (!GetGameObject()) return;
    for (auto* selectable : GetGameObject()->GetComponentsInChildren<Selectable>(true)) selectable->OnCanvasGroupChanged();
}

}  // namespace Engine
