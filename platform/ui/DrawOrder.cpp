/*
 * Builds an object's hierarchy sort key by walking up and then reversing: child 1 of root 2 in
 * scene 5 gives {5, 2, 1}, which compares above its parent's {5, 2}.
 */
#include "platform/ui/DrawOrder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Engine {

void DrawPath(const GameObject* object, std::vector<int>& path) {
    path.clear();
    for (const Transform* t = object->GetTransform(); t; t = t->GetParent()) path.push_back(t->GetSiblingIndex());
    if (const Scene* scene = object->GetScene()) path.push_back(scene->GetHandle());
    std::reverse(path.begin(), path.end());
}

}  // namespace Engine
