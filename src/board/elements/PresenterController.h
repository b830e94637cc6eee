#pragma once
// Groups the element views of the built board by tile index and reveals those of newly unlocked tiles.
// The board builder calls GetBoardsElements once the board is built; the turn loop calls
// CheckForNewElements after every landing.

#include <map>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "src/board/elements/BoardElementBase.h"
#include "src/core/foundation/SingletonAsComponent.h"

class PresenterItem {
public:
    std::vector<Engine::Ref<BoardElementBase>> elements;

    void AddElement(BoardElementBase* element) { elements.emplace_back(element); }
    void RevealAll();
    // Only the elements of that tag; every element when the tag is empty.
    void RevealAll(std::string_view conditionalTag);
};

class PresenterController : public SingletonAsComponent<PresenterController> {
public:
    std::map<int32_t, PresenterItem> presenterItems;
    std::vector<int32_t> currElementsRevealed;
    bool tileRaidRevealedInRaid = false;
    Engine::Event<> OnFinishCheck;

    const std::map<int32_t, PresenterItem>& PresenterItems() const { return presenterItems; }
    // The tile view and the building view of a tile; null (with a log) for a tile without an entry.
    BoardElementBase* GetTile(int32_t tileIndex) const;
    BoardElementBase* GetBuilding(int32_t tileIndex) const;
    void PresentSpecific(int32_t tileIndex, std::string_view conditionalTag);

    void GetBoardsElements();
    void CheckForNewElements();
    void Clean() { tileRaidRevealedInRaid = false; }

private:
    const PresenterItem* Item(int32_t tileIndex, const char* what) const;
};
