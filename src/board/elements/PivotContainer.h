#pragma once
// The anchor points of a tile: where guardian figures stand and where the token enters and leaves.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class PivotContainer : public Engine::Component {
public:
    std::vector<Engine::Transform*> m_BoardCapoPivots;
    Engine::Transform* m_EntryPivot = nullptr;
    Engine::Transform* m_ExitPivot = nullptr;

    // The pivot at i; the container's own placement when there is none.
    Engine::Transform* GetBoardCapoPivotAtIndex(int i) const;
    // Forward moves enter at the entry and leave at the exit; backward ones the other way round.
    Engine::Transform* GetEntryPivot(bool positiveMove) const;
    Engine::Transform* GetExitPivot(bool positiveMove) const;
    Engine::Transform* GetCorePivot(bool) const { return GetTransform(); }

protected:
    // Pivots authored as children named "CapoPivot*", "Entry" and "Exit" are picked up here.
    void Awake() override;
};
