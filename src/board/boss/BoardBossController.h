#pragma once
// The boss figures: a pool of one pre-made figure (it grows only when more are asked for) that is
// deactivated, not destroyed, when released; and the refresh of the buildings after a boss attack.

#include <vector>

#include "platform/routines/Routine.h"
#include "src/board/figures/BoardCapo.h"
#include "src/board/figures/BoardCapoPool.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/ContentRef.h"

namespace DV::ViewController {

class BoardBossController : public SingletonAsComponent<BoardBossController> {
public:
    static constexpr const char* kDefaultTemplate = "boards/BoardCapo";
    DV::Data::TemplateRef bossPrefab{kDefaultTemplate};
    Engine::Transform* m_Container = nullptr;  // its own placement when not set
    float m_DefaultReleaseDelay = 1.0f;
    float m_ReleaseDelay = 1.0f;

    // The first idle figure, activated.
    BoardCapo* SpawnBoss();
    void ReleaseBoardCapo(BoardCapo* figure) { ReleaseBoardCapo(figure, m_DefaultReleaseDelay); }
    // The figure is deactivated `seconds` later (nothing when it is gone by then).
    void ReleaseBoardCapo(BoardCapo* figure, float seconds);
    // Housing and business views from their states, the bank refreshed.
    void BuildingDestroy();
    size_t PoolSize() const { return m_Pool.Size(); }

protected:
    void Awake() override;

private:
    BoardCapoPool m_Pool{"BoardBoss", 1};
};

}  // namespace DV::ViewController
