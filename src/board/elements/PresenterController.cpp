/*
 * Groups the board's element views by tile and reveals those whose tile is unlocked.
 * GetBoardsElements rebuilds the groups from the scene and then runs CheckForNewElements, which
 * later calls repeat to reveal what has been unlocked since. currElementsRevealed remembers the
 * unlocked list last handled, so it has to be cleared whenever the groups are rebuilt.
 */
#include "src/board/elements/PresenterController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "src/board/elements/BoardStateSource.h"

void PresenterItem::RevealAll() {
    for (auto& element : elements) {
        // The reference is empty once its view is destroyed, and views already shown are not
        // revealed a second time.
        if (BoardElementBase* view = element.Get(); view && !view->isRevealed) view->Reveal();
    }
}

void PresenterItem::RevealAll(std::string_view conditionalTag) {
    if (conditionalTag.empty()) {
        RevealAll();
        return;
    }
    for (auto& element : elements) {
        BoardElementBase* view = element.Get();
        if (view && !view->isRevealed && view->tag == conditionalTag) view->Reveal();
    }
}

// Also returns null for an entry without elements, so callers may read elements[0] unchecked.
// `what` names the caller in the warning.
const PresenterItem* PresenterController::Item(int32_t tileIndex, const char* what) const {
    auto found = presenterItems.find(tileIndex);
    if (found == presenterItems.end() || found->second.elements.empty()) {
        Engine::Debug::LogWarning(std::string("[presenter] ") + what + ": no elements on tile " + std::to_string(tileIndex));
        return nullptr;
    }
    return &found->second;
}

BoardElementBase* PresenterController::GetTile(int32_t tileIndex) const {
    const PresenterItem* item = Item(tileIndex, "GetTile");
    if (!item) return nullptr;
    BoardElementBase* first = item->elements[0].Get();
    if (first && first->isTile) return first;
    // Views are grouped in the order the scene search finds them, so the building may come first;
    // the tile is then expected in second place. Null when the tile has a single element that is
    // no tile.
    return item->elements.size() > 1 ? item->elements[1].Get() : nullptr;
}

BoardElementBase* PresenterController::GetBuilding(int32_t tileIndex) const {
    const PresenterItem* item = Item(tileIndex, "GetBuilding");
    if (!item) return nullptr;
    BoardElementBase* first = item->elements[0].Get();
    if (first && !first->isTile) return first;
    return item->elements.size() > 1 ? item->elements[1].Get() : nullptr;
}

void PresenterController::PresentSpecific(int32_t tileIndex, std::string_view conditionalTag) {
    auto found = presenterItems.find(tileIndex);
    if (found == presenterItems.end()) {
        Engine::Debug::LogWarning("[presenter] PresentSpecific: no elements on tile " + std::to_string(tileIndex));
        return;
    }
    found->second.RevealAll(conditionalTag);
}

void PresenterController::GetBoardsElements() {
    presenterItems.clear();
    // Forgetting what was revealed makes the check below treat every unlocked tile as new for the
    // freshly grouped views.
    currElementsRevealed.clear();
    for (BoardElementBase* view : Engine::Object::FindObjectsOfType<BoardElementBase>()) {
        presenterItems[view->TileIndex].AddElement(view);
    }
    CheckForNewElements();
    // Raised after the first reveal pass, so listeners find the unlocked tiles' views already
    // revealed.
    OnFinishCheck.Invoke();
}

void PresenterController::CheckForNewElements() {
    Engine::Debug::LogVerbose("CheckForNewElements");
    DV::Model::List<int32_t>* unlocked = BoardStateSource::UnlockedTiles();
    // In a raid the raid tile is added to the unlocked list itself, so the normal pass below
    // reveals it. The flag limits this to once until Clean resets it.
    if (BoardStateSource::InRaidMode() && unlocked && !tileRaidRevealedInRaid) {
        for (auto& [index, item] : presenterItems) {
            BoardElementBase* first = item.elements.empty() ? nullptr : item.elements[0].Get();
            if (!first || first->TileType != DV::Model::TileType::Raid) continue;
            // The list may be absent and has to be created before it is dereferenced.
            if (!unlocked->has_value()) unlocked->emplace();
            auto& list = **unlocked;
            if (std::find(list.begin(), list.end(), first->TileIndex) == list.end()) list.push_back(first->TileIndex);
            tileRaidRevealedInRaid = true;
            break;
        }
    }
    // A copy, with an absent list read as empty.
    const std::vector<int32_t> current = unlocked && unlocked->has_value() ? **unlocked : std::vector<int32_t>{};
    if (current.size() == currElementsRevealed.size()) return;
    std::vector<int32_t> handled;
    for (int32_t index : current) {
        if (std::find(currElementsRevealed.begin(), currElementsRevealed.end(), index) != currElementsRevealed.end()) continue;
        // Skips duplicates within the list. With {0, 1} revealed and {0, 1, 4, 4} unlocked, 0 and
        // 1 are passed over and tile 4 is revealed once.
        if (std::find(handled.begin(), handled.end(), index) != handled.end()) continue;
        handled.push_back(index);
        Engine::Debug::LogVerbose("Revealing Index> [" + std::to_string(index) + "]");
        auto found = presenterItems.find(index);
        if (found != presenterItems.end()) found->second.RevealAll();
    }
    // Stored whole, duplicates included, so that the length comparison above ends the next call
    // early when nothing was added.
    currElementsRevealed = current;
}
