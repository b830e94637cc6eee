#pragma once
// Canvases (the roots of UI trees, with a drawing order) and canvas groups (alpha, touch and
// interaction switches for a whole subtree).

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/json/JsonRules.h"

namespace Engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
DV_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

// A root canvas in a screen-space mode covers the screen: its rectangle is the screen in pixels,
// centred on it. Canvases draw by sorting order (higher on top), then in hierarchy order; a nested
// canvas draws with its parent canvas unless it overrides the sorting. A disabled canvas draws
// nothing of its subtree, and nothing in it receives pointer events.
//
// A world-space root canvas keeps its own placement in the world; pointer events reach it through
// the ray of its event camera (m_WorldCamera, or the main camera when none is set; a disabled event
// camera lets nothing through).
class Canvas : public Component {
public:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    float m_PlaneDistance = 100.0f;
    Ref<Camera> m_WorldCamera;

    RenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode) { m_RenderMode = mode; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value) { m_OverrideSorting = value; }
    Camera* GetWorldCamera() const { return m_WorldCamera.Get(); }
    void SetWorldCamera(Camera* camera) { m_WorldCamera = camera; }
    // The camera whose rays reach a world-space canvas (null when there is none).
    Camera* EventCamera() const;

    bool IsRootCanvas() const;
    Canvas* GetRootCanvas() const;
    // The canvas whose sorting order applies (this one when root or overriding, else the parent's).
    const Canvas* SortingCanvas() const;
    // The order this canvas draws with.
    int EffectiveSortingOrder() const { return SortingCanvas()->m_SortingOrder; }

    // Fits a root screen-space canvas to the current screen size (done every frame).
    void FitToScreen();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Whether it is a root canvas, and its rectangle, as found at hierarchy version m_CheckedAt (0: not
    // looked up since it was enabled).
    uint64_t m_CheckedAt = 0;
    bool m_Root = false;
    RectTransform* m_Rect = nullptr;
};
DV_RECORD(Canvas, m_RenderMode, m_SortingOrder, m_OverrideSorting, m_PlaneDistance, m_WorldCamera)

class CanvasGroup : public Component {
public:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;

    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

    // Combined values of the groups on an object and above it (stopping at one that ignores its
    // parents); disabled groups count for nothing.
    static float EffectiveAlpha(const GameObject* object);
    static bool IsInteractable(const GameObject* object);
    static bool BlocksRaycasts(const GameObject* object);

protected:
    void OnEnable() override { NotifySelectables(); }
    void OnDisable() override { NotifySelectables(); }

private:
    void NotifySelectables();
};
DV_RECORD(CanvasGroup, m_Alpha, m_Interactable, m_BlocksRaycasts, m_IgnoreParentGroups)

}  // namespace Engine
