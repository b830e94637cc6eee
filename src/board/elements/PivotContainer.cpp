/*
 * Collects a tile's anchor points from its children on Awake and hands them out, with the
 * container's own transform in place of a missing one.
 */
#include "src/board/elements/PivotContainer.h"

#include "platform/core/GameObject.h"

void PivotContainer::Awake() {
    for (Engine::Transform* child : GetTransform()->Children()) {
        const std::string& name = child->GetGameObject()->GetName();
        // A match at position 0 is a prefix test: "CapoPivot2" counts, "MyCapoPivot" does not.
        // Pivots are indexed in child order.
        if (name.rfind("CapoPivot", 0) == 0) m_BoardCapoPivots.push_back(child);
        // The first "Entry" wins, and a pivot that is already set is kept.
        if (name == "Entry" && !m_EntryPivot) m_EntryPivot = child;
        if (name == "Exit" && !m_ExitPivot) m_ExitPivot = child;
    }
}

Engine::Transform* PivotContainer::GetBoardCapoPivotAtIndex(int i) const {
    if (i >= 0 && i < static_cast<int>(m_BoardCapoPivots.size()) && m_BoardCapoPivots[static_cast<size_t>(i)]) {
        return m_BoardCapoPivots[static_cast<size_t>(i)];
    }
    return GetTransform();
}

Engine::Transform* PivotContainer::GetEntryPivot(bool positiveMove) const {
    Engine::Transform* pivot = positiveMove ? m_EntryPivot : m_ExitPivot;
    return pivot ? pivot : GetTransform();
}

Engine::Transform* PivotContainer::GetExitPivot(bool positiveMove) const {
    Engine::Transform* pivot = positiveMove ? m_ExitPivot : m_EntryPivot;
    return pivot ? pivot : GetTransform();
}
