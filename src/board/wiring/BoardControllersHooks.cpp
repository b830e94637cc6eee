/*
 * Registers the board's controllers with the board reset, each with its awake, start and clean
 * steps, and wires the events between them. A token landing drives the tiles, the hollows and the
 * presenter; the presenter's OnFinishCheck drives housings, businesses and the bank, whose own
 * events lead back to the tile states. Each subscribing controller has one Subscriptions list,
 * shared by its steps, so that clean removes exactly what the set-up added.
 */
#include "src/board/wiring/BoardControllersHooks.h"

#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/Business.h"
#include "src/board/buildings/CommonBuildings.h"
#include "src/board/buildings/Housing.h"
#include "src/board/construction/BoardCreator.h"
#include "src/board/elements/PresenterController.h"
#include "src/board/tiles/HollowController.h"
#include "src/board/tiles/TileController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/token/TokenController.h"

namespace DV::BoardWiring {

namespace {

using Construction::BoardCreator;
using Token::TokenController;
using namespace ViewController;

// The subscriptions one controller made at its set-up, removed at its clean.
class Subscriptions {
public:
    // Accepts events of any signature: the remover hides the argument types, so one list can hold
    // them all.
    template <class... Args, class F>
    void Add(Engine::Event<Args...>& event, F listener) {
        // The event is kept by address, so its owner must still exist when RemoveAll runs.
        Engine::Event<Args...>* target = &event;
        const Engine::EventToken token = event.Add(std::move(listener));
        m_Removers.push_back([target, token] { target->Remove(token); });
    }
    void RemoveAll() {
        for (auto& remove : m_Removers) remove();
        // Emptied so that a second clean removes nothing twice and a new set-up starts from an
        // empty list.
        m_Removers.clear();
    }

private:
    std::vector<std::function<void()>> m_Removers;
};

}  // namespace

void RegisterBoardControllers(Pipeline::BoardReset& reset) {
    // The events' owners are singletons of the scene; the subscriptions are dropped by the clean list
    // before a reload builds them again.
    auto housings = std::make_shared<Subscriptions>();
    // The lambdas hold the list by shared pointer, which keeps it alive after this function
    // returns and lets clean see what start added.
    reset.Register("HousingsController", {
        .awake = [] { HousingsController::Instance(); },
        .start = [housings] {
            housings->Add(BoardCreator::Instance()->OnBoardCreated, [] { HousingsController::Instance()->Handle_OnBoardCreated(); });
            housings->Add(PresenterController::Instance()->OnFinishCheck,
                          [] { HousingsController::Instance()->RefreshHousings_RepairAndDestroy(); });
        },
        .clean = [housings] {
            // The listeners go first, so no board event can reach the controller once it has been
            // cleaned. The other entries with subscriptions keep the same order.
            housings->RemoveAll();
            HousingsController::Instance()->Clean();
        },
        .controller = &Pipeline::LiveController<HousingsController>});
    // Controllers whose set-up is all in their board events still take their list places: the entry
    // fetches (and so makes) the singleton.
    reset.Register("CommonBuildingController", {.awake = [] { CommonBuildingController::Instance(); },
                                                .start = [] { CommonBuildingController::Instance(); },
                                                .clean = [] { CommonBuildingController::Instance()->Clean(); },
                                                .controller = &Pipeline::LiveController<CommonBuildingController>});

    auto tiles = std::make_shared<Subscriptions>();
    reset.Register("TileController", {
        .awake = [] { TileController::Instance()->CustomAwake(); },
        .start = [tiles] {
            // Fetched once and captured by the three visual-state listeners below, so the pointer
            // has to stay valid until clean removes them.
            auto* tileController = TileController::Instance();
            tiles->Add(BoardCreator::Instance()->OnBoardCreated, [] { TileController::Instance()->UpdateBusinessTiles(); });
            tiles->Add(TokenController::Instance()->OnLand, [] { TileController::Instance()->Handle_OnTokenLanded(); });
            // Tile states follow the buildings: they are applied after the housings, the
            // businesses or the bank report a change, not straight from the board's creation.
            tiles->Add(HousingsController::Instance()->OnVisualsApplied,
                       [tileController] { tileController->ApplyBrokenAndIntactHouseStates(); });
            tiles->Add(BusinessController::Instance()->OnVisualsApplied,
                       [tileController] { tileController->ApplyBrokenAndIntactBusinessStates(); });
            tiles->Add(BankController::Instance()->OnBankUpdated, [tileController] { tileController->ApplyBrokenAndIntactBankState(); });
        },
        .clean = [tiles] {
            tiles->RemoveAll();
            TileController::Instance()->Clean();
        },
        .controller = &Pipeline::LiveController<TileController>});

    // Needs no Subscriptions list here: its set-up goes through its own CustomAwake and
    // CustomStart.
    reset.Register("TokenController", {.awake = [] { TokenController::Instance()->CustomAwake(); },
                                       .start = [] { TokenController::Instance()->CustomStart(); },
                                       .clean = [] { TokenController::Instance()->Clean(); },
                                       .controller = &Pipeline::LiveController<TokenController>});

    auto business = std::make_shared<Subscriptions>();
    reset.Register("BusinessController", {
        .awake = [business] {
            // This listener is added in awake and the one for the presenter in start; both go into
            // the same list, so one RemoveAll covers them.
            business->Add(BoardCreator::Instance()->OnBoardCreated, [] { BusinessController::Instance()->SpawnIcons(); });
        },
        .start = [business] {
            business->Add(PresenterController::Instance()->OnFinishCheck,
                          [] { BusinessController::Instance()->Handle_OnPresenterCheckFinished(); });
        },
        .clean = [business] {
            business->RemoveAll();
            BusinessController::Instance()->Clean();
        },
        .controller = &Pipeline::LiveController<BusinessController>});

    auto bank = std::make_shared<Subscriptions>();
    reset.Register("BankController", {
        .awake = [] { BankController::Instance(); },
        .start = [bank] {
            bank->Add(PresenterController::Instance()->OnFinishCheck, [] { BankController::Instance()->Handle_OnPresenterCheckFinished(); });
            // OnMoveEnd comes at the end of the turn's stages, after the payout and the zoom-out,
            // and for every presented move, whatever tile it ends on.
            bank->Add(BoardController::Instance()->OnMoveEnd, [] { BankController::Instance()->OnTokenLanding(); });
        },
        .clean = [bank] {
            bank->RemoveAll();
            BankController::Instance()->Clean();
        },
        .controller = &Pipeline::LiveController<BankController>});

    auto hollows = std::make_shared<Subscriptions>();
    // Hollows are updated only by token landings; this entry does not listen for the board's
    // creation.
    reset.Register("HollowController", {
        .awake = [] { HollowController::Instance(); },
        .start = [hollows] { hollows->Add(TokenController::Instance()->OnLand, [] { HollowController::Instance()->UpdateHollows(); }); },
        .clean = [hollows] {
            hollows->RemoveAll();
            HollowController::Instance()->Clean();
        },
        .controller = &Pipeline::LiveController<HollowController>});

    auto presenter = std::make_shared<Subscriptions>();
    // Has no start step: both listeners are already added in awake. Collecting the elements
    // follows the board's creation, and the check for new ones follows each landing.
    reset.Register("PresenterController", {
        .awake = [presenter] {
            presenter->Add(BoardCreator::Instance()->OnBoardCreated, [] { PresenterController::Instance()->GetBoardsElements(); });
            presenter->Add(TokenController::Instance()->OnLand, [] { PresenterController::Instance()->CheckForNewElements(); });
        },
        .clean = [presenter] {
            presenter->RemoveAll();
            PresenterController::Instance()->Clean();
        },
        .controller = &Pipeline::LiveController<PresenterController>});

    // Takes the last place in the list, behind the entries that listen to its OnBoardCreated.
    reset.Register("BoardCreator", {.awake = [] { BoardCreator::Instance()->CustomAwake(); },
                                    .start = [] { BoardCreator::Instance()->CustomStart(); },
                                    .clean = [] { BoardCreator::Instance()->Clean(); },
                                    .controller = &Pipeline::LiveController<BoardCreator>});
}

}  // namespace DV::BoardWiring
