/*
 * Finds widgets by name or path and drives them with simulated clicks and touches. A click brings
 * layouts up to date, takes the target's centre on screen, ray-casts there to see what is on top,
 * and then sends the click through the current event system, reporting who took it and whether a
 * handler was willing to act. Swipes go through the input queue instead, and step the player so
 * that each touch event gets its own frame.
 */
#include "platform/ui/UITest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasUpdate.h"
#include "platform/ui/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Engine::UITest {
namespace {

// Depth first, with a parent tested before its children. An inactive object ends the search of its
// whole subtree, so an active match elsewhere is still found.
GameObject* FindByName(Transform* t, std::string_view name) {
    GameObject* object = t->GetGameObject();
    if (!object->ActiveInHierarchy()) return nullptr;
    if (object->GetName() == name) return object;
    for (Transform* child : t->Children()) {
        if (GameObject* found = FindByName(child, name)) return found;
    }
    return nullptr;
}

// Whether a click on `object` would run an enabled handler that is willing to act.
bool HasWillingClickHandler(GameObject* object) {
    if (!object) return false;
    for (const auto& component : object->Components()) {
        if (!dynamic_cast<IPointerClickHandler*>(component.get()) || !component->IsActiveAndEnabled()) continue;
        const auto* selectable = dynamic_cast<const Selectable*>(component.get());
        // A click handler that is not a Selectable has no interactable flag and counts as willing.
        // One willing handler on the object is enough.
        if (!selectable || selectable->IsInteractable()) return true;
    }
    return false;
}

}  // namespace

// False when an object above the target took the click, since `clicked` must lie at or below the
// target. The null tests come first because a failed click leaves these pointers empty.
bool ClickResult::ReachedTarget() const {
    return handled && target && clicked && clicked->GetTransform()->IsChildOf(target->GetTransform());
}

GameObject* Find(GameObject* root, std::string_view pathOrName) {
    if (!root) return nullptr;
    // A slash selects the transform's own path lookup; otherwise the name search above runs, which
    // skips inactive objects.
    if (pathOrName.find('/') != std::string_view::npos) {
        Transform* t = root->GetTransform()->Find(pathOrName);
        return t ? t->GetGameObject() : nullptr;
    }
    return FindByName(root->GetTransform(), pathOrName);
}

GameObject* Find(std::string_view pathOrName) {
    const size_t slash = pathOrName.find('/');
    std::vector<Scene*> scenes = SceneManager::LoadedScenes();
    scenes.push_back(SceneManager::DontDestroyOnLoadScene());
    for (Scene* scene : scenes) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (slash != std::string_view::npos) {
                // The first part of a path must name the root and the rest is looked up below it:
                // "Canvas/Panel/Ok" searches for "Panel/Ok" under Canvas. A rest without a slash
                // goes to the name search, so "Canvas/Ok" finds an active Ok at any depth. If this
                // root has no match, later roots of the same name are tried.
                if (root->GetName() != pathOrName.substr(0, slash)) continue;
                if (GameObject* found = Find(root, pathOrName.substr(slash + 1))) return found;
            } else if (GameObject* found = FindByName(root->GetTransform(), pathOrName)) {
                return found;
            }
        }
    }
    return nullptr;
}

glm::vec2 ScreenCentre(GameObject* object) {
    CanvasUpdate::Run();
    const auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    // Callers get (0, 0) when there is no object, no RectTransform, or no event camera for a
    // world-space canvas.
    if (!rect) return glm::vec2(0.0f);
    const Canvas* canvas = object->GetComponentInParent<Canvas>(true);
    const Canvas* root = canvas ? canvas->GetRootCanvas() : nullptr;
    if (root && root->GetRenderMode() == RenderMode::WorldSpace) {
        // Where the event camera shows the centre of the rectangle.
        const Camera* camera = root->EventCamera();
        if (!camera) return glm::vec2(0.0f);
        const glm::vec2 centre = rect->GetRect().center();
        const glm::vec3 world = glm::vec3(rect->LocalToWorld() * glm::vec4(centre, 0.0f, 1.0f));
        return glm::vec2(camera->WorldToScreenPoint(world));
    }
    // On other canvases the world rectangle is used as screen pixels directly.
    return rect->GetWorldRect().center();
}

ClickResult Click(GameObject* target) {
    ClickResult result;
    result.target = target;
    if (!target) return result;
    EventSystem* events = EventSystem::current();
    if (!events) {
        Debug::LogError("UITest.Click: no enabled event system");
        return result;
    }
    const glm::vec2 centre = ScreenCentre(target);
    result.hit = events->Raycast(centre).gameObject;
    // Judged before the click: a handler may well change its own state when it runs.
    const bool willing = HasWillingClickHandler(ExecuteEvents::GetEventHandler<IPointerClickHandler>(result.hit));
    result.clicked = events->Click(centre);
    // `clicked` alone does not show that anything happened, since a widget that is not
    // interactable can still take the click.
    result.handled = result.clicked && willing;
    return result;
}

ClickResult Click(const Component* target) { return Click(target ? target->GetGameObject() : nullptr); }

ClickResult Click(std::string_view pathOrName) {
    GameObject* target = Find(pathOrName);
    // The null target is still passed on, which returns an empty result, so a test gets a failed
    // ReachedTarget and not a crash.
    if (!target) Debug::LogError("UITest.Click: no object " + std::string(pathOrName));
    return Click(target);
}

ClickResult Click(GameObject* root, std::string_view pathOrName) {
    GameObject* target = Find(root, pathOrName);
    if (!target) Debug::LogError("UITest.Click: no object " + std::string(pathOrName));
    return Click(target);
}

void Swipe(Player& player, glm::vec2 from, glm::vec2 to, int moves, double dt, int fingerId) {
    // At least one move is made, so 0 or a negative count still gives three frames.
    moves = std::max(1, moves);
    Input::QueueTouch(fingerId, TouchPhase::Began, from);
    player.Step(dt);
    for (int i = 1; i <= moves; ++i) {
        // With 4 moves from x = 0 to 100 the touch goes to 25, 50, 75 and 100. The last move lands
        // on `to`, so the lift adds no further movement.
        Input::QueueTouch(fingerId, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        player.Step(dt);
    }
    Input::QueueTouch(fingerId, TouchPhase::Ended, to);
    player.Step(dt);
}

}  // namespace Engine::UITest
