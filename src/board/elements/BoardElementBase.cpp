/*
 * Switches a board element between its alternative looks and finds child objects of a view by
 * path.
 */
#include "src/board/elements/BoardElementBase.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void BoardElementBase::SelectVariation(int variation) {
    if (!hasVariations) return;
    if (variation < 0 || variation >= static_cast<int>(variations.size())) {
        Engine::Debug::LogError("Custom Error: Building " + GetGameObject()->GetName() + " try get variation: " +
                                std::to_string(variation) + " but you have less variations");
    }
    // Walks every entry so that exactly the chosen look stays active: with three looks and
    // variation 1, entries 0 and 2 are switched off. An index of 5 matches none and hides them
    // all.
    for (size_t i = 0; i < variations.size(); ++i) {
        if (variations[i]) variations[i]->SetActive(static_cast<int>(i) == variation);
    }
    indexVariation = variation;
}

Engine::GameObject* FindChild(const Engine::Component* view, std::string_view path) {
    if (!view) return nullptr;
    Engine::Transform* found = view->GetTransform()->Find(path);
    return found ? found->GetGameObject() : nullptr;
}
