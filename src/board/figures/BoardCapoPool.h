#pragma once
// Board capo figures made from a template under a container and deactivated, not destroyed, when free:
// a spawn activates the first free figure and grows the pool when every figure is in use.

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/routines/Routine.h"
#include "src/board/figures/BoardCapo.h"

namespace DV::ViewController {

class BoardCapoPool {
public:
    // `figureName` names the figures made without a template; `growBy` figures are added when none is free.
    BoardCapoPool(std::string figureName, int growBy) : m_FigureName(std::move(figureName)), m_GrowBy(growBy) {}

    void Grow(Engine::GameObject* prefab, Engine::Transform* container, int count);
    BoardCapo* Spawn(Engine::GameObject* prefab, Engine::Transform* container);
    size_t Size() const { return m_Figures.size(); }

private:
    std::string m_FigureName;
    int m_GrowBy = 1;
    std::vector<Engine::Ref<BoardCapo>> m_Figures;
};

// Waits `seconds`, then deactivates the figure if it still exists (started on the pool's owner).
Engine::Routine ReleaseBoardCapoAfter(Engine::Ref<BoardCapo> figure, float seconds);

}  // namespace DV::ViewController
