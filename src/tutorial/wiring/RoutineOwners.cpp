/*
 * Connects the tutorial's scripted steps to the controllers that carry them out. RoutineOwners
 * fills a struct of callbacks, and FormationBattle hands out an adapter for the battle formation
 * and the capo arena. Both find their target at the moment of the call, through Live or a scene
 * search, and keep no pointer in between, so they can be set up before the controllers exist. A
 * call whose controller is absent is dropped, or answers null or an empty value; it is not
 * remembered for later.
 */
#include "src/tutorial/wiring/RoutineOwners.h"

#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "src/battle/arena/CapoArenaSystem.h"
#include "src/battle/capos/CapoCollection.h"
#include "src/battle/capos/CapoManagementController.h"
#include "src/battle/formation/BattleFormation.h"
#include "src/battle/results/BattleResultsUI.h"
#include "src/battle/system/BattleSystem.h"
#include "src/battle/system/TriggerBattle.h"
#include "src/board/buildings/Housing.h"
#include "src/board/completion/BoardCompletedController.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/popups/BuildingPopUps.h"
#include "src/board/worldpopup/BoardPopUpsController.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/draw/CardsWorldController.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/lobby/RaidPassController.h"
#include "src/raid/suffered/RaidedNotifications.h"
#include "src/store/window/StoreController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/popups/PopUpController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::TutorialWiring {

namespace {

using namespace DV::ViewController;

// Tests IsAlive() before Instance(), so a hook can ask for a controller the scene does not have
// and get null.
template <class T>
T* Live() {
    return T::IsAlive() ? T::Instance() : nullptr;
}

Housing* HousingAt(int index) {
    auto* housings = Live<HousingsController>();
    // The sign is tested before the cast, as -1 cast to size_t would become a huge number. With 5
    // housings the indexes 0 to 4 pass and 5 gives null.
    if (!housings || index < 0 || static_cast<size_t>(index) >= housings->housings.size()) return nullptr;
    return housings->housings[static_cast<size_t>(index)].Get();
}

Cards::CarousellController* Carousel() { return Engine::Object::FindObjectOfType<Cards::CarousellController>(true); }

// The midpoint of two opposite corners is the centre: (0, 0, 0) and (4, 2, 0) give (2, 1, 0). A
// null rect gives no position, so callers can pass a lookup's result straight in.
std::optional<glm::vec3> CentreOf(Engine::RectTransform* rect) {
    if (!rect) return std::nullopt;
    const auto corners = rect->GetWorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

class Battle final : public Steps::ITutorialBattle {
public:
    void HideBtnCloseBattle() override { if (auto* f = Formation()) f->HideBtnCancelCombat(); }
    void SetMinAttackers(int count) override { if (auto* f = Formation()) f->OverwriteMinAttackerValue(count); }
    // The step speaks of a lock and the arena of a permission, hence the negation: locked = true
    // stores false. CapoReplaceLock does the same.
    void CapoDragLock(bool locked) override { if (auto* a = Live<CapoArenaSystem>()) a->AllowCapo3DDrag = !locked; }
    void CapoReplaceLock(bool locked) override { if (auto* a = Live<CapoArenaSystem>()) a->AllowCapoReplace = !locked; }
    void SpawnInstantCapos(const std::vector<std::string>& ids, const std::vector<Engine::Vector2Int>& cells) override {
        auto* arena = Live<CapoArenaSystem>();
        if (!arena) return;
        // Ids and cells are paired by index and the shorter list ends the loop: 3 ids with 2 cells
        // spawn two attackers.
        for (size_t i = 0; i < ids.size() && i < cells.size(); ++i) arena->SpawnAttackerInPosition(ids[i], cells[i]);
    }
    void AllowClickCapo2d(bool allow) override { if (auto* a = Live<CapoArenaSystem>()) a->OverwriteAllowCapo2dClick(allow); }
    Engine::Component* GetCapo2d(const std::string& capoId) override {
        auto* a = Live<CapoArenaSystem>();
        // Null also when the arena is alive but has no 2D controller yet; GetBottom makes the same
        // two checks.
        return a && a->m_Capo2DController ? a->m_Capo2DController->GetPortrait(capoId) : nullptr;
    }
    std::optional<glm::vec3> GetSlotPosition(int requirement) override {
        auto* a = Live<CapoArenaSystem>();
        return a ? a->GetSlotPosition(requirement) : std::nullopt;
    }
    std::optional<glm::vec3> GetBottom(const std::string& capoId) override {
        auto* a = Live<CapoArenaSystem>();
        return a && a->m_Capo2DController ? a->m_Capo2DController->GetCapoBottom(capoId) : std::nullopt;
    }

private:
    // Found by a scene search and not through Live, so the formation is looked up anew on each
    // call.
    static BattleFormation* Formation() { return Engine::Object::FindObjectOfType<BattleFormation>(true); }
};

Battle g_Battle;

}  // namespace

// The adapter has no fields and lasts as long as the program; callers borrow it and must not
// delete it.
Steps::ITutorialBattle* FormationBattle() { return &g_Battle; }

// Except for the deck hook, which is the caller's own function, the hooks are lambdas that capture
// nothing. The returned struct can therefore be copied or kept across scene changes without
// holding on to a controller.
Steps::SpecificRoutineHooks RoutineOwners(std::function<void(bool)> setDeckClickable) {
    Steps::SpecificRoutineHooks h;
    h.NextRefreshActivateVFXEpicCoins = [] { if (auto* c = Live<CurrencyController>()) c->NextRefreshActivateVFXEpicCoins(); };
    h.NextRefreshActivateVFXEpicDiamonds = [] { if (auto* c = Live<CurrencyController>()) c->NextRefreshActivateVFXEpicDiamonds(); };
    h.Refresh = [] { if (auto* c = Live<CurrencyController>()) c->Refresh(); };
    h.IgnoreNextRefresh = [] { if (auto* c = Live<CurrencyController>()) c->IgnoreNextRefresh(); };
    h.RetireEpicSC = [] { if (auto* c = Live<CurrencyController>()) c->RetireEpicSC(); };
    h.RetireEpicHC = [](bool travel) { if (auto* c = Live<CurrencyController>()) c->RetireEpicHC(travel); };
    h.PresentUI = [] { if (auto* d = Live<DiceController>()) d->PresentUI(); };
    h.EndPresentation = [] { if (auto* d = Live<DiceController>()) d->EndPresentation(); };
    h.HideTimer = [] { if (auto* d = Live<DiceController>()) d->HideTimer(); };
    // An index out of range, or a scene without housings, makes this and the next hook do nothing.
    h.HideHousing = [](int index) { if (Housing* housing = HousingAt(index)) housing->Hide(); };
    h.EpicPresentHousing = [](int index) { if (Housing* housing = HousingAt(index)) housing->Reveal(); };
    h.PresentCurrentTile = [] {
        auto* presenter = Live<PresenterController>();
        // The game state service is reached without an IsAlive test; what is tested is the state
        // it returns, since the tile number comes from there.
        const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
        if (presenter && state) presenter->PresentSpecific(state->PlayerAtTile, "Tile");
    };
    // The housing pop-up over that housing, with its state, as a tap on it opens it.
    h.OpenUpgradePanelForHousing = [](int index, bool allowCloseBtn) {
        Housing* housing = HousingAt(index);
        auto* popUps = Live<BoardPopUpsController>();
        // This hook logs an error where the others stay silent, because the step asked for a panel
        // that will not appear.
        if (!housing || !popUps) {
            Engine::Debug::LogError("[Tutorial] The housing pop-up of housing " + std::to_string(index) + " cannot be opened");
            return;
        }
        auto* controller = Live<HousingsController>();
        // Cleared before OpenPanel, so that the panel opens with no housing marked as being
        // upgraded.
        if (controller) controller->upgradingAHousing = false;
        // This opening is the tutorial's: a mark for the player's next opening stays.
        const bool showCloseBtns = controller ? controller->showCloseBtns : true;
        popUps->OpenPanel(housing, TileInfoType::Housing);
        // Put back after OpenPanel, whatever the opening did to it: a false saved above is false
        // again here and still applies to the next opening.
        if (controller) controller->showCloseBtns = showCloseBtns;
        // Runs after the opening so that the new pop-up is among those found. It reaches the
        // housing pop-ups in the scene, not just the one over this housing.
        for (WorldPopUpHousing* popUp : Engine::Object::FindObjectsOfType<WorldPopUpHousing>(true)) popUp->AllowCloseButton(allowCloseBtn);
    };
    h.NextOpenPanlesDontShowCloseBtns = [] { if (auto* c = Live<HousingsController>()) c->NextOpenPanlesDontShowCloseBtns(); };
    h.WorldPopupHousingCanBeClosed = [](bool closable) {
        // Applies to the pop-ups found at this moment; with none in the scene the loop does
        // nothing.
        for (WorldPopUpHousing* popUp : Engine::Object::FindObjectsOfType<WorldPopUpHousing>(true)) popUp->CanBeClosed(closable);
    };
    h.CloseAllWorldPopUps = [] { if (auto* p = Live<BoardPopUpsController>()) p->CloseAll(); };
    // Sets the field directly. If the raid controller is not alive yet the pause is lost, so the
    // step has to run once it is.
    h.pauseGoToRaid = [](bool pause) { if (auto* r = Live<RaidPassController>()) r->pauseGoToRaid = pause; };
    h.SetPopUpRaidedInteractions = [](bool allow) { if (auto* r = Live<RaidedNotifications>()) r->SetPopUpRaidedInteractions(allow); };
    h.SetInteraction_BossFight = [](bool allow) { if (auto* b = Live<BoardCompletedController>()) b->SetInteraction_BossFight(allow); };
    h.ShowSpecificCapoUnlock = [](const std::string& id) { if (auto* c = Live<CapoUnlockController>()) c->ShowSpecificCapoUnlock(id); };
    h.NextCheckCapoManually = [] { if (auto* c = Live<CapoUnlockController>()) c->NextCheckCapoManually(); };
    h.CapoUnlockNeedPause = [](bool pause) { if (auto* c = Live<CapoUnlockController>()) c->NeedPause(pause); };
    h.ShowClosePanel = [](bool show) { if (auto* m = Live<Capos::CapoManagementController>()) m->ShowClosePanel(show); };
    h.ManualRefresh = [] { if (auto* m = Live<Capos::CapoManagementController>()) m->ManualRefresh(); };
    h.CapoCollectionAllowInteraction = [](bool allow) { if (auto* c = Live<Capos::CapoCollectionController>()) c->AllowInteraction(allow); };
    h.CapoCollectionAllowScrolling = [](bool allow) { if (auto* c = Live<Capos::CapoCollectionController>()) c->AllowScrolling(allow); };
    h.EnableDisableByPass = [] { if (auto* m = Live<MenuController>()) m->EnableDisableByPass(); };
    h.LockCloseCardsCarousell = [] { if (auto* c = Carousel()) c->LockCloseCardsCarousell(); };
    h.ForceTimeUpdateLayout = [] { if (auto* c = Live<Cards::CardsHandController>()) c->ForceTimeUpdateLayout(); };
    h.GetActionCard = []() -> Engine::Component* { auto* c = Carousel(); return c ? c->GetActionCard() : nullptr; };
    // No position comes back either without a carousel or when the carousel has no such pointer;
    // CentreOf covers the second case.
    h.GetCardPointer = [](bool initial) { auto* c = Carousel(); return c ? CentreOf(c->GetCardPointer(initial)) : std::nullopt; };
    h.SetInteraction_ReclaimCard = [](bool allow) {
        auto* cards = Live<Cards::CardsSystem>();
        // The world controller hangs off the cards system and may be unset while the system is
        // alive, so both are tested.
        if (cards && cards->cardsWorldController) cards->cardsWorldController->SetInteraction_ReclaimCard(allow);
    };
    h.ShowCombatView_NotValidations = [] { if (auto* t = Live<TriggerBattle>()) t->ShowCombatView_NotValidations(); };
    h.SkipGuardiansInNextBattle = [] { if (auto* b = Live<BattleSystem>()) b->SkipGuardiansInNextBattle(); };
    h.SetInteractionPopUpDefeat = [](bool allow) { if (auto* r = Live<BattleResultsUI>()) r->SetInteractionPopUpDefeat(allow); };
    h.CommandBuyBriefcase = [](const std::string& id) { if (auto* s = Live<Store::StoreController>()) s->CommandBuyBriefcase(id); };
    h.SkipQueueRewardShard = [] { if (auto* o = Live<ObtainRewardsController>()) o->SkipQueueRewardShard(); };
    h.CanOpenSecondPopup = [] { if (auto* p = Live<PopUpController>()) p->CanOpenSecondPopup(); };
    h.PlayerCapos = []() -> Model::RefList<Model::CapoState>* {
        Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
        // Gives the address of the list inside the game state, not a copy: changes made through it
        // change the player's capos, and it must not be kept beyond the state's life. Null means
        // there is no state.
        return state ? &state->CapoStates : nullptr;
    };
    h.TemporaryCapos = []() -> Model::RefList<Model::CombatBotInfo> {
        const auto config = ServerMediation::ConfigMediationService::Instance()->FTUEConfig();
        // A missing config gives an empty list, so the caller can loop over the result without a
        // test.
        return config ? config->temporaryCapos : Model::RefList<Model::CombatBotInfo>{};
    };
    // The parameter is taken by value, so it can be moved in. An empty function passed by the
    // caller leaves this hook empty too.
    h.SetDeckClickable = std::move(setDeckClickable);
    return h;
}

}  // namespace DV::TutorialWiring
