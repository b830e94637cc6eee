/*
 * Runs the store window: it opens it at a section, starts purchases and shows what they gave. Each
 * CommandBuy method raises the purchase-in-progress pop-up (a chest in the tutorial excepted),
 * hands the request to StoreMediationService and returns; the answer arrives later in a callback
 * that shows the reward and takes the pop-up down. A chest takes longer, since its shard view has
 * to finish before OnGachaComplete releases the screen, looks for new capos and sends the
 * analytics. The chest id and answer are kept in members between those steps.
 */
#include "src/store/window/StoreController.h"

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/routines/Wait.h"
#include "src/battle/capos/CapoFetchController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/store/service/StoreMediationService.h"
#include "src/store/window/PurchaseInProgressController.h"
#include "src/store/window/StoreBundles_Controller.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/canvas/CanvasController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"

namespace DV::Store {

using ViewController::ButtonProtectorController;
using ViewController::CurrencyController;

namespace {

void RefreshHud() {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh(false, false);
}

void Unprotect() {
    if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
}

PurchaseInProgressController* Pip() { return PurchaseInProgressController::Instance(); }

// Also false when the service or its state is not there, so the normal purchase path is the
// default.
bool InTutorial() {
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    return state && state->InFTUE;
}

// Only the first reward counts: amounts of 50 and 10 give 50. A missing or empty list, or a null
// first entry, gives 0.
float FirstRewardAmount(const Model::PurchaseStoreItemResponse& answer) {
    return answer.rewards && !answer.rewards->empty() && answer.rewards->front() ? answer.rewards->front()->Amount : 0.0f;
}

}  // namespace

// --- Board lifecycle ---

void StoreController::CustomStart() {
    // m_MenuPressed holds the subscription, with 0 meaning none, so a repeated CustomStart adds no
    // second listener until Clean has reset it.
    if (ViewController::MenuController::IsAlive() && !m_MenuPressed)
        m_MenuPressed = ViewController::MenuController::Instance()->OnPressMenu.Add(this, [this] { ClosePopUpsRewards(); });
    storeMediationService = StoreMediationService::Instance();
}

void StoreController::Clean() {
    if (m_MenuPressed && ViewController::MenuController::IsAlive()) ViewController::MenuController::Instance()->OnPressMenu.Remove(m_MenuPressed);
    m_MenuPressed = 0;
    if (storeUI) storeUI->ClosePopUpsRewards();
}

// --- Opening ---

void StoreController::Open(StoreSection section) {
    isOpen = true;
    if (storeUI) storeUI->Open(nullptr);
    GoToSection(section);
}

void StoreController::GoToSection(StoreSection section) {
    Engine::Debug::Log("Store: GoToSection: " + std::to_string(static_cast<int>(section)));
    // Replace drops an opening still under way, so the latest requested section wins.
    m_Opening.Run(this, OpeningRoutine(section), Engine::RoutineMode::Replace);
}

Engine::Routine StoreController::OpeningRoutine(StoreSection section) {
    if (storeUI) storeUI->RefreshButtonsInteraction();
    co_await Engine::Wait::Seconds(0.1);
    // The cards are made before the move to the section, and the pause after them comes before the
    // section is chosen.
    if (auto* bundles = Engine::Object::FindObjectOfType<StoreBundles_Controller>()) bundles->setData();
    co_await Engine::Wait::Seconds(0.1);
    if (section == StoreSection::undefined) {
        // Waits until something sets NewSection, as setData does when it makes a card. If nothing
        // does, the routine stays here until another GoToSection replaces it or Update sees the
        // window close.
        co_await Engine::Wait::Until([this] { return NewSection != StoreSection::undefined; });
        section = NewSection;
    }
    if (storeUI) storeUI->GoToSection(section);
    co_await Engine::Wait::Seconds(0.1);
    if (auto* bundles = Engine::Object::FindObjectOfType<StoreBundles_Controller>()) bundles->ReAdjustUISize();
}

void StoreController::Update() {
    // The opening routine ends with the window.
    const bool shown = storeUI && !storeUI->IsClosed();
    // Acts only on the change from shown to closed. Stopping whenever the window is not shown
    // would also end a routine started before the window counts as open.
    if (m_WasShown && !shown) m_Opening.Stop();
    m_WasShown = shown;
}

void StoreController::RefreshButtonsInteraction() {
    if (storeUI) storeUI->RefreshButtonsInteraction();
}

void StoreController::ClosePopUpsRewards() {
    // A menu press that leaves the store as the current category keeps isOpen set; so does a
    // missing menu controller.
    if (ViewController::MenuController::IsAlive() &&
        ViewController::MenuController::Instance()->currentCategory != ViewController::MenuCategory::store)
        isOpen = false;
    if (storeUI) storeUI->ClosePopUpsRewards();
}

// --- Diamonds ---

void StoreController::CommandBuyDiamonds(const std::string& itemId) {
    Pip()->ShowPopup();
    StoreMediationService* store = StoreMediationService::Instance();
    store->currentSectionKey = "storeHC";
    // The answer can come after this controller is gone. The weak copy of m_Life tells the
    // callback so, and it then leaves the captured this alone.
    store->PurchaseIAP(itemId, [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
        if (!life.expired()) Handle_ResultCommand_PurchaseDiamonds(std::move(answer));
    });
}

void StoreController::Handle_ResultCommand_PurchaseDiamonds(Model::Ref<Model::PurchaseStoreItemResponse> answer) {
    // A null answer shows no reward, but the pop-up is hidden either way. The HUD refresh is
    // passed to the reward pop-up as a callback, while the dice handler refreshes at once.
    if (answer && storeUI) storeUI->OpenPopUpReward_Diamonds(FirstRewardAmount(*answer), [] { RefreshHud(); });
    Pip()->HidePopup();
}

// --- Dice ---

void StoreController::CommandBuyDices(const std::string& itemId, const std::string& analyticsKey) {
    Pip()->ShowPopup();
    StoreMediationService* store = StoreMediationService::Instance();
    store->currentSectionKey = analyticsKey;
    store->PurchaseInternal(itemId, [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseStoreItemResponse> answer) {
        if (!life.expired()) Handle_ResultCommand_PurchaseDices(std::move(answer));
    });
}

void StoreController::Handle_ResultCommand_PurchaseDices(Model::Ref<Model::PurchaseStoreItemResponse> answer) {
    if (!answer) {
        // Given back by a reset: nothing bought, nothing stuck.
        Pip()->HidePopup();
        RefreshButtonsInteraction();
        Unprotect();
        return;
    }
    RefreshHud();
    // With a reward to show the buttons are switched off, not refreshed as on the null path above.
    if (storeUI) storeUI->ToggleButtonInteraction(false);
    Pip()->HidePopup();
    if (storeUI) storeUI->OpenPopUpReward_Dices(FirstRewardAmount(*answer));
    Unprotect();
}

// --- Briefcase ---

void StoreController::CommandBuyBriefcase(const std::string& chestId) {
    if (storeUI) storeUI->ToggleButtonInteraction(false);
    // The tutorial raises neither the protection nor the pop-up. OnGachaComplete makes the same
    // test before taking them down, so the two must be changed together.
    if (!InTutorial()) {
        ButtonProtectorController::Instance()->Protect();
        Pip()->ShowPopup();
    }
    // OnGachaComplete looks up the chest's price by this id, long after this call has returned.
    currentChestID = chestId;
    StoreMediationService::Instance()->PurchaseChest(chestId, [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseChestResponse> answer) {
        if (!life.expired()) Handle_ResultCommand_PurchaseChest(std::move(answer));
    });
}

void StoreController::Handle_ResultCommand_PurchaseChest(Model::Ref<Model::PurchaseChestResponse> answer) {
    Engine::Debug::Log("[Chest] Handle_ResultCommand_PurchaseChest");
    // A null answer takes everything down here. With an answer, the pop-up and the protection stay
    // up through the shard view until OnGachaComplete.
    if (!answer) {
        Pip()->HidePopup();
        RefreshButtonsInteraction();
        Unprotect();
        return;
    }
    // Kept for OnGachaComplete, whose callback carries no answer of its own.
    testResponse = answer;
    if (Capos::CapoFetchController::IsAlive()) Capos::CapoFetchController::Instance()->FetchOwnedCapos();
    if (storeUI) storeUI->OpenPopUpReward_Shards(*answer, [this, life = std::weak_ptr<bool>(m_Life)] {
        if (!life.expired()) OnGachaComplete();
    });
}

void StoreController::OnGachaComplete() {
    Engine::Debug::Log("[Chest] OnGachaComplete!");
    // Runs as its own routine: the lines below do not wait for an unlock view to be finished.
    StartRoutine(WaitForCapoUnlockView(storeUI.Get()));
    if (!InTutorial()) {
        Pip()->HidePopup();
        Unprotect();
    }
    IStoreAnalytics* analytics = StoreMediationService::Analytics();
    if (!analytics) return;
    // Starts as an empty list, not an absent one, so a chest without shards still reports a list.
    Model::RefList<Model::RewardData> rewards{std::in_place};
    if (testResponse && testResponse->shards)
        for (const auto& shard : *testResponse->shards) {
            if (!shard) continue;
            // Each shard entry becomes one reward with the capo id as subtype: 12 shards of a capo
            // give an Amount of 12.
            auto reward = std::make_shared<Model::RewardData>();
            reward->Type = "shard";
            reward->SubType = shard->capoId;
            reward->Amount = static_cast<float>(shard->amount);
            rewards->push_back(std::move(reward));
        }
    const auto chest = ServerMediation::ConfigMediationService::IsAlive()
                           ? ServerMediation::ConfigMediationService::Instance()->GetChestConfig(currentChestID)
                           : nullptr;
    // The event is sent even when the chest's config is not found, then with a cost of 0.
    analytics->CreateAndSend_VPGameCurrency("storeChest", "hc", chest ? chest->CostInHC : 0, rewards);
}

// --- Shard roster (developer command) ---

void StoreController::CommandBuyShard(const Model::RosterCapoState& rosterCapoState, const Model::ShardRosterState& rosterState) {
    StoreMediationService* store = StoreMediationService::Instance();
    // Tested before anything is protected or shown, so this return has nothing to undo.
    if (!store->ShardRosterState) {
        Engine::Debug::LogWarning("[Store] CommandBuyShard: no shard roster is loaded");
        return;
    }
    ButtonProtectorController::Instance()->Protect();
    if (storeUI) storeUI->ToggleButtonInteraction(false);
    Pip()->ShowPopup();
    store->PurchaseShardFromRoster(rosterCapoState, rosterState.rotation,
                                   [this, life = std::weak_ptr<bool>(m_Life)](Model::Ref<Model::PurchaseFromRosterResponse>) {
                                       if (life.expired()) return;
                                       if (storeUI) storeUI->ToggleButtonInteraction(false);
                                       // The chest path passes the store window to go back to;
                                       // this one passes none. The answer is not read, so the
                                       // check runs whatever came back.
                                       StartRoutine(WaitForCapoUnlockView(nullptr));
                                       Pip()->HidePopup();
                                   });
}

// --- New capos ---

Engine::Routine StoreController::WaitForCapoUnlockView(::Window* backWindow) {
    Engine::Debug::Log("[Chest] waitForCapoUnlockView");
    if (storeUI) storeUI->ToggleButtonInteraction(false);
    ViewController::CapoUnlockController* unlock = ViewController::CapoUnlockController::Instance();
    unlock->CheckForNewCapos(backWindow);
    if (unlock->newCapo) {
        // Paired with EnableShowCanvasBoard after the wait. Any new way out between the two has to
        // restore it as well.
        ViewController::CanvasController::Instance()->AvoidShowCanvasBoard();
        co_await Engine::Wait::Until([] {
            // Looks the controller up afresh at each test, since it may be destroyed during the
            // wait; its absence ends the wait too.
            return !ViewController::CapoUnlockController::IsAlive() || ViewController::CapoUnlockController::Instance()->done;
        });
        ViewController::CanvasController::Instance()->EnableShowCanvasBoard();
    } else {
        co_await Engine::Wait::Seconds(0.3);
    }
    // Both branches meet here, so the buttons, the protection and the HUD are restored whether or
    // not a new capo was shown.
    RefreshButtonsInteraction();
    Unprotect();
    RefreshHud();
}

}  // namespace DV::Store
