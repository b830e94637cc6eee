/*
 * Hands out pooled figures and uses them to show a tile's guardians. SpawnCaposInTile takes a
 * figure per id and remembers it in m_SpawnedItems, UpdateCaposRotation turns the remembered ones,
 * and Clean gives them back. Figures are held through Ref, so one destroyed elsewhere reads as
 * null and is skipped.
 */
#include "src/board/figures/BoardCapoController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/PivotContainer.h"

namespace DV::ViewController {

void BoardCapoController::Awake() {
    SingletonAsComponent::Awake();
    m_Pool.Grow(m_Template.Get(), GetTransform(), 6);
}

BoardCapo* BoardCapoController::SpawnBoardCapo() { return m_Pool.Spawn(m_Template.Get(), GetTransform()); }

void BoardCapoController::ReleaseBoardCapo(BoardCapo* capo, float delay) {
    m_ReleaseDelay = delay;
    // The routine runs on this controller and not on the figure; until the delay is over the
    // figure stays active and cannot be handed out again.
    StartRoutine(ReleaseBoardCapoAfter(Engine::Ref<BoardCapo>(capo), delay));
}

void GuardiansOnBoardController::SpawnCaposInTile(BoardElementBase* tile, const std::vector<std::string>& capoIds) {
    if (!tile) return;
    auto* pivots = tile->GetComponent<PivotContainer>();
    for (size_t i = 0; i < capoIds.size(); ++i) {
        BoardCapo* capo = BoardCapoController::Instance()->SpawnBoardCapo();
        // Id i goes to pivot i. A tile without a PivotContainer puts its figures on its own
        // transform.
        Engine::Transform* pivot = pivots ? pivots->GetBoardCapoPivotAtIndex(static_cast<int>(i)) : tile->GetTransform();
        capo->Spawn(pivot->GetPosition(), tile->TileIndex);
        capo->LoadVisual(capoIds[i]);
        capo->SetScale(m_BoardCapoScale);
        // The pivot's angles become the figure's stored resting direction, which
        // UpdateCaposRotation returns to for figures on other tiles.
        capo->LookAtDirection(pivot->GetEulerAngles());
        m_SpawnedItems.emplace_back(capo);
    }
}

void GuardiansOnBoardController::UpdateCaposRotation(BoardElementBase* tile) {
    if (!tile) return;
    for (auto& entry : m_SpawnedItems) {
        BoardCapo* capo = entry.Get();
        if (!capo) continue;
        if (capo->TileIndex == tile->TileIndex) {
            capo->LookAtTarget(*tile->GetTransform());
        } else {
            capo->LookAtDirection();
        }
    }
}

void GuardiansOnBoardController::Clean() {
    for (auto& entry : m_SpawnedItems) {
        BoardCapo* capo = entry.Get();
        if (!capo) continue;
        capo->Clean();
        // The view is destroyed at once, while the empty holder goes back after the default delay.
        // IsAlive is asked first so that no release is requested from a controller that is gone.
        if (BoardCapoController::IsAlive()) BoardCapoController::Instance()->ReleaseBoardCapo(capo);
    }
    m_SpawnedItems.clear();
}

}  // namespace DV::ViewController
