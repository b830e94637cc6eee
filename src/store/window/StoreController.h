#pragma once
// The store window's controller: opens the window at a section, runs the purchase commands the item
// cards call and presents their results.
//
// - Open(section): the window opens and one opening routine (a new opening replaces it; the window's
//   closing stops it) refreshes the buttons, waits, and scrolls to the section once the sections have
//   made their cards; the bundle carousel is filled on the way. An opening at undefined waits for a
//   section to be asked for by the bundles (a bundle card) or the daily offers, so without them the
//   store stays where it was.
// - Diamonds: the purchase-in-progress pop-up, key "storeHC", the phone-store purchase; an answer
//   opens the diamonds pop-up; any result closes the pop-up.
// - Dice: the pop-up, the given key, the game-currency purchase; the dice pop-up re-enables the
//   buttons when it closes. A purchase that ends without an answer closes the pop-up and gives input back.
// - Briefcase: buttons off, input blocked and the pop-up outside the tutorial, the chest purchase;
//   the shards reveal, then the new-capo routine, and input back.
// - Shard (developer command): refused, input untouched, while no roster is loaded.
//
// A scene singleton of the gameplay scene with the board's start and clean hooks. Main thread only.

#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/RectTransform.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/store/window/StoreUI.h"

class Window;

namespace DV::Store {

class StoreMediationService;

class StoreController : public SingletonAsComponent<StoreController> {
public:
    // --- Authored ---
    Engine::Ref<StoreUI> storeUI;
    Engine::Ref<Engine::RectTransform> viewport;

    // --- State ---
    StoreMediationService* storeMediationService = nullptr;
    bool isOpen = false;
    std::string currentChestID;
    Model::Ref<Model::PurchaseChestResponse> testResponse;
    StoreSection NewSection = StoreSection::undefined;

    // --- Board lifecycle ---
    void CustomStart();
    void Clean();

    void Open(StoreSection section);
    void GoToSection(StoreSection section);

    // --- Purchase commands ---
    void CommandBuyDiamonds(const std::string& itemId);
    void CommandBuyDices(const std::string& itemId, const std::string& analyticsKey);
    void CommandBuyBriefcase(const std::string& chestId);
    void CommandBuyShard(const Model::RosterCapoState& rosterCapoState, const Model::ShardRosterState& rosterState);

    void RefreshButtonsInteraction();
    void ClosePopUpsRewards();
    // The opening routine is still running (waiting for its section or its scroll).
    bool Opening() const { return m_Opening.IsRunning(); }

protected:
    void Update() override;

private:
    Engine::Routine OpeningRoutine(StoreSection section);
    Engine::Routine WaitForCapoUnlockView(::Window* backWindow);
    void Handle_ResultCommand_PurchaseDiamonds(Model::Ref<Model::PurchaseStoreItemResponse> answer);
    void Handle_ResultCommand_PurchaseDices(Model::Ref<Model::PurchaseStoreItemResponse> answer);
    void Handle_ResultCommand_PurchaseChest(Model::Ref<Model::PurchaseChestResponse> answer);
    void OnGachaComplete();
    Engine::RoutineHandle m_Opening;
    Engine::EventToken m_MenuPressed = 0;
    bool m_WasShown = false;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(StoreController, storeUI, viewport)

}  // namespace DV::Store
