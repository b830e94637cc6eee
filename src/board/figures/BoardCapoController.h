#pragma once
// The pool of guardian figures, and the guardians of the bank placed on its tile.

#include <string>
#include <vector>

#include "platform/routines/Routine.h"
#include "src/board/elements/BoardElementBase.h"
#include "src/board/figures/BoardCapo.h"
#include "src/board/figures/BoardCapoPool.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/ContentRef.h"

namespace DV::ViewController {

class BoardCapoController : public SingletonAsComponent<BoardCapoController> {
public:
    static constexpr const char* kDefaultTemplate = "boards/BoardCapo";
    DV::Data::TemplateRef m_Template{kDefaultTemplate};
    float m_DefaultReleaseDelay = 1.0f;
    float m_ReleaseDelay = 1.0f;

    // The first idle figure, activated (the pool grows by 5 when every figure is in use).
    BoardCapo* SpawnBoardCapo();
    void ReleaseBoardCapo(BoardCapo* capo) { ReleaseBoardCapo(capo, m_DefaultReleaseDelay); }
    // The figure goes back to the pool `delay` seconds later (nothing when it is gone by then).
    void ReleaseBoardCapo(BoardCapo* capo, float delay);
    size_t PoolSize() const { return m_Pool.Size(); }

protected:
    void Awake() override;

private:
    BoardCapoPool m_Pool{"BoardCapo", 5};
};

// The bank's guardians on the bank tile (a plain object of the tile controller).
class GuardiansOnBoardController {
public:
    explicit GuardiansOnBoardController(float scale) : m_BoardCapoScale(glm::vec3(scale)) {}

    // One figure per id on the tile's pivots (the tile's own place once the pivots run out).
    void SpawnCaposInTile(BoardElementBase* tile, const std::vector<std::string>& capoIds);
    // Figures on that tile face it; the others turn back to their resting direction.
    void UpdateCaposRotation(BoardElementBase* tile);
    void Clean();

    const std::vector<Engine::Ref<BoardCapo>>& SpawnedItems() const { return m_SpawnedItems; }

private:
    std::vector<Engine::Ref<BoardCapo>> m_SpawnedItems;
    glm::vec3 m_BoardCapoScale;
};

}  // namespace DV::ViewController
