/*
 * Keeps figures in one list and uses their active flag as the only mark of use: inactive means
 * free. Grow adds inactive figures, Spawn activates the first free one, and ReleaseBoardCapoAfter
 * frees it by deactivating it.
 */
#include "src/board/figures/BoardCapoPool.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/routines/Wait.h"

namespace DV::ViewController {

void BoardCapoPool::Grow(Engine::GameObject* prefab, Engine::Transform* container, int count) {
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* figure = prefab ? Engine::Object::Instantiate(prefab, container)
                                            : Engine::GameObject::Create(m_FigureName, container);
        auto* capo = figure->GetComponent<BoardCapo>();
        if (!capo) capo = figure->AddComponent<BoardCapo>();
        figure->SetActive(false);
        m_Figures.emplace_back(capo);
    }
}

BoardCapo* BoardCapoPool::Spawn(Engine::GameObject* prefab, Engine::Transform* container) {
    for (;;) {
        for (auto& entry : m_Figures) {
            BoardCapo* capo = entry.Get();
            // Destroyed figures read as null and are passed over; their entries stay in the list
            // and still count in Size.
            if (capo && !capo->GetGameObject()->ActiveSelf()) {
                capo->GetGameObject()->SetActive(true);
                return capo;
            }
        }
        // At least one figure is added even if m_GrowBy is 0 or negative; otherwise the search
        // would repeat forever without finding a free one.
        Grow(prefab, container, std::max(1, m_GrowBy));
    }
}

Engine::Routine ReleaseBoardCapoAfter(Engine::Ref<BoardCapo> figure, float seconds) {
    co_await Engine::Wait::Seconds(seconds);
    if (BoardCapo* capo = figure.Get()) capo->GetGameObject()->SetActive(false);
}

}  // namespace DV::ViewController
