/*
 * Decides which world pop-up opens for a board tile and feeds it. A token landing or a tile tap is
 * resolved to a board element through PresenterController, its tile type becomes a tile
 * information kind, and OpenPanel picks the pop-up, its arguments and its anchor from the game
 * state. OpenPopUp then bumps or refills and opens it. CustomStart makes the subscriptions once
 * the token and tap source are plugged in, and Clean undoes them so that CustomStart can run
 * again.
 */
#include "src/board/worldpopup/BoardPopUpsController.h"

#include <algorithm>

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/BoardStateSource.h"
#include "src/board/elements/PresenterController.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::ViewController {

using ServerMediation::ConfigMediationService;

namespace {

// HUD presses that close the last opened pop-up; CustomStart subscribes to each by name, so the
// spelling has to match the sender's.
constexpr const char* kHudNotifications[] = {"DicePressed",     "CurrencyPressed", "MenuPressed",      "ProfilePressed",
                                              "SettingsPressed", "TaskInfoPressed", "TaskClaimPressed", "CardsPressed"};

// Without a game state this answers false, so a caller still needs its own check for the state.
bool InTutorial() {
    const Model::GameState* state = BoardStateSource::Game();
    return state && state->InFTUE;
}

}  // namespace

// The two enums are matched by enumerator name, not by value, so renaming an enumerator on one
// side silently turns that tile into none, and OpenPanel then opens nothing.
TileInfoType TileInfoTypeOf(Model::TileType type) {
    const char* name = boost::describe::enum_to_string(type, nullptr);
    TileInfoType info = TileInfoType::none;
    if (!name || !boost::describe::enum_from_string(name, info)) return TileInfoType::none;
    return info;
}

void BoardPopUpsController::CustomStart() {
    // Drops the earlier subscriptions before the notifier is replaced, so a second start does not
    // handle one press twice.
    if (m_Notifier.notifier) m_Notifier.notifier->UnsubcribeAll();
    m_Notifier.notifier = std::make_unique<Notifier>();
    for (const char* name : kHudNotifications) {
        m_Notifier.notifier->Subscribe(name, NotifyDelegate::FromCallable([this](const NotificationArgs& args) { OnClickedButtonHandler(args); }));
    }
    // m_LandEvent doubles as the "already subscribed" mark. Clean sets it back to null, which lets
    // a later start subscribe again.
    if (m_Token && !m_LandEvent) {
        m_LandEvent = &m_Token->OnLand();
        m_LandToken = m_LandEvent->Add(this, [this] { AutoOpenPanelHandler(); });
    }
    if (tapSource && !m_TapEvent) {
        // The event is remembered apart from tapSource, so Clean removes the handler from the
        // event it was added to even if tapSource has changed since.
        m_TapEvent = tapSource;
        m_TapToken = m_TapEvent->Add(this, [this](TileInfoComp* tile) { ColliderOpenPanelHandler(tile); });
    }
    // Starting comes before hiding: it registers each pop-up in popUpsInBoard and wires its
    // content while the object is still active.
    for (auto* popUp : {popUpTileInfo.Get(), popUpBusiness.Get(), popUpHousing.Get()}) {
        if (popUp) popUp->EnsureStarted();
    }
    if (popUpTileInfo) popUpTileInfo->GetGameObject()->SetActive(false);
    // The business pop-up is hidden here too: nothing else hides it at the board's start.
    if (popUpBusiness) popUpBusiness->GetGameObject()->SetActive(false);
    if (popUpBank) StartRoutine(HideBankWhenReady());
}

Engine::Routine BoardPopUpsController::HideBankWhenReady() {
    // The bank content wires itself at its first start; the pop-up hides once that has run.
    Engine::Ref<WorldPopUp> bank = popUpBank;
    // The routine holds its own reference to the pop-up; a destroyed bank, or one without content,
    // ends the wait instead of blocking it.
    co_await Engine::Wait::Until([bank] { return !bank || !bank->worldPopUpComponent || bank->worldPopUpComponent->IsStarted(); });
    if (bank) bank->GetGameObject()->SetActive(false);
    co_await Engine::Wait::Frame();
}

// Closing comes first because CloseBoardPopUp ignores a pop-up whose isOpened is already false.
// The flags are then cleared at once, without waiting for the hide clips.
void BoardPopUpsController::Clean() {
    CloseAll();
    lastPopUpOpened = Engine::Ref<WorldPopUp>();
    for (auto& popUp : popUpsInBoard) {
        if (popUp) popUp->isOpened = false;
    }
    if (m_LandEvent) m_LandEvent->Remove(m_LandToken);
    if (m_TapEvent) m_TapEvent->Remove(m_TapToken);
    m_LandEvent = nullptr;
    m_TapEvent = nullptr;
    if (m_Notifier.notifier) m_Notifier.notifier->UnsubcribeAll();
}

// Keeps popUpsInBoard free of null and duplicate entries; a repeated item is logged and left out.
void BoardPopUpsController::AddPopUpItem(WorldPopUp* item) {
    if (!item) return;
    for (const auto& known : popUpsInBoard) {
        if (known.Get() == item) {
            Engine::Debug::LogError("An element with name " + item->GetGameObject()->GetName() + " already exists in the list");
            return;
        }
    }
    popUpsInBoard.emplace_back(item);
}

// Called by a pop-up's show routine before it appears, which keeps two pop-ups from staying open
// together.
void BoardPopUpsController::CloseLastPop() {
    if (lastPopUpOpened && lastPopUpOpened->isOpened) {
        Engine::Debug::Log("[Hit tile] close popUp opened");
        lastPopUpOpened->CloseBoardPopUp();
    }
}

void BoardPopUpsController::CloseAll() {
    for (auto& popUp : popUpsInBoard) {
        if (popUp && popUp->isOpened) popUp->CloseBoardPopUp();
    }
}

void BoardPopUpsController::OnClickedButtonHandler(const NotificationArgs&) {
    // No isOpened test is needed: CloseBoardPopUp returns by itself when the pop-up is closed,
    // closing or locked.
    if (lastPopUpOpened) lastPopUpOpened->CloseBoardPopUp();
}

// Unlike a tap, a landing asks neither for the tutorial to be over nor for the tile to be
// revealed.
void BoardPopUpsController::AutoOpenPanelHandler() {
    if (BoardStateSource::InRaidMode() || !m_Token || !PresenterController::IsAlive()) return;
    BoardElementBase* element = PresenterController::Instance()->GetBuilding(m_Token->TokenPlayerTileIndex());
    if (!element) return;
    OpenPanel(element, TileInfoTypeOf(element->TileType));
}

void BoardPopUpsController::ColliderOpenPanelHandler(TileInfoComp* tileInfo) {
    if (InTutorial() || BoardStateSource::InRaidMode() || !tileInfo || !PresenterController::IsAlive()) return;
    BoardElementBase* element = PresenterController::Instance()->GetBuilding(tileInfo->TileIndex);
    if (!element || !element->isRevealed) return;
    OpenPanel(element, TileInfoTypeOf(element->TileType));
}

// The content reads these by position and exact type, so the order and the std::any types are a
// contract with it.
PopUpArgs BoardPopUpsController::TileInfoArgs(TileInfoType type, bool icon, int tileIndex, int amount) {
    return PopUpArgs{std::any(type), std::any(icon), std::any(tileIndex), std::any(amount)};
}

// Needs both an element and a game state. A missing board configuration is tolerated: HQ and Empty
// tiles then show an amount of 0.
void BoardPopUpsController::OpenPanel(BoardElementBase* element, TileInfoType type) {
    const Model::GameState* state = BoardStateSource::Game();
    if (!element || !state) return;
    Model::Ref<Model::BoardConfig> board =
        state->CurrentBoardID ? ConfigMediationService::Instance()->GetBoardConfig(*state->CurrentBoardID) : nullptr;
    const int tile = element->TileIndex;
    // The building views' authored anchors: the business's icon pivot, the housing's button pivot, the
    // bank's pop-up pivot, the headquarters', pub's and special buildings' world icon pivots.
    Engine::Transform* anchor = element->PopUpPivot();
    switch (type) {
        case TileInfoType::Business: {
            auto business = state->GetBusinessStateAtTileIndex(tile);
            if (business && popUpBusiness) OpenPopUp(popUpBusiness.Get(), anchor, PopUpArgs{std::any(business)});
            break;
        }
        case TileInfoType::Housing: {
            Model::Ref<Model::HousingState> housing;
            if (state->HousingsState) {
                for (const auto& h : *state->HousingsState) {
                    // There is no break, so if two housings shared a tile the later one in the
                    // list would be taken.
                    if (h && h->TileIndex == tile) housing = h;
                }
            }
            if (housing && popUpHousing) OpenPopUp(popUpHousing.Get(), anchor, PopUpArgs{std::any(housing)});
            break;
        }
        case TileInfoType::Bank:
            if (state->BankState && popUpBank) OpenPopUp(popUpBank.Get(), anchor, PopUpArgs{std::any(state->BankState)});
            break;
        case TileInfoType::HQ:
            OpenPopUp(popUpTileInfo.Get(), anchor, TileInfoArgs(type, false, tile, board ? board->HqHCOnLand : 0));
            break;
        case TileInfoType::Empty:
            OpenPopUp(popUpTileInfo.Get(), anchor, TileInfoArgs(type, false, tile, board ? board->OnLandSC : 0));
            break;
        case TileInfoType::Pub:
        case TileInfoType::Raid:
        case TileInfoType::Club:
            OpenPopUp(popUpTileInfo.Get(), anchor, TileInfoArgs(type, true, tile, 0));
            break;
        case TileInfoType::none: break;
    }
}

// The anchor and data may be handed over while the pop-up still shows another tile. Say it shows
// tile 5 and tile 9 is asked for: both requests wait, OpenBoardPopUp closes it, the end of the
// close applies them, and it reappears over tile 9. Arguments the content already holds only play
// the bump.
void BoardPopUpsController::OpenPopUp(WorldPopUp* popUp, Engine::Transform* anchor, const PopUpArgs& args) {
    if (!popUp) return;
    Engine::Debug::LogVerbose("WPP -> OpenPopUp");
    popUp->EnsureStarted();
    popUp->SetWorldTarget(anchor);
    if (popUp->IsABump(args)) {
        popUp->BumpPopUp();
        return;
    }
    popUp->InjectData(args);
    popUp->OpenBoardPopUp();
}

}  // namespace DV::ViewController
