/*
 * Ties the cards to the board's load pipeline. RegisterCardsHooks registers the component types,
 * hands one adapter each to the board construction and the reward reveal, then adds the pipeline
 * hooks. The awake hook finds or builds the draw scene; the scene's other hooks and the deck
 * adapter look it up afresh through World instead of keeping a pointer, and cope with its absence.
 * The hand's start hook also links the carousel to the tile taps.
 */
#include "src/cards/wiring/CardsWiring.h"

#include <string>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/board/construction/BoardCreator.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/hand/CardsHandController.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateContainer.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/rewards/RewardRevealSeams.h"
#include "src/ui/widgets/WidgetsContent.h"

namespace DV::CardsWiring {

namespace {

using Cards::CardsHandController;
using Cards::CardsSystem;
using Cards::CardsWorldController;

constexpr const char* kCardsTemplate = "cards/CardsSystem";

// The built draw scene; never creates the orchestrator.
CardsWorldController* World() {
    // The search also finds an orchestrator that exists but does not report itself alive. The
    // result can still be null when its draw scene reference is empty, so callers test it.
    if (!CardsSystem::IsAlive() && !Engine::Object::FindObjectOfType<CardsSystem>(true)) return nullptr;
    return CardsSystem::Instance()->cardsWorldController.Get();
}

// The draw scene, built once from its template; null (logged once) without it.
CardsWorldController* BringUpCards() {
    if (CardsWorldController* world = World()) return world;
    // Board loads can come back here, so the flag keeps a missing template from filling the log; a
    // failed build is logged each time.
    static bool told = false;
    if (!Engine::Catalogue::HasTemplate(kCardsTemplate)) {
        if (!told) Engine::Debug::LogError(std::string("The content has no template ") + kCardsTemplate + ": no card is drawn");
        told = true;
        return nullptr;
    }
    std::string error;
    Engine::GameObject* made = Engine::Object::Instantiate(Engine::Catalogue::Template(kCardsTemplate, &error));
    if (!made) {
        Engine::Debug::LogError("The cards' template cannot be built: " + error);
        return nullptr;
    }
    // The scene is read back through the orchestrator, not from the object just built, so a
    // template that leaves no draw scene there is logged and gives null.
    if (!World())
        Engine::Debug::LogError(std::string("The cards' template holds no draw scene (alive: ") +
                                (CardsSystem::IsAlive() ? "yes" : "no") + ")");
    return World();
}

class BoardDeck final : public Construction::IBoardCards {
public:
    void PutDeckInScene(const Data::BoardLayoutData& layout) override {
        if (CardsWorldController* world = World()) world->PutDeckInScene(layout);
    }
};

// The reward reveal's card cells read the catalogue's sprites and amount.
class RevealCards final : public ViewController::ICardData {
public:
    // The result points into this adapter's one m_Info, so the next successful look-up overwrites
    // it; copy it to keep two cards at a time. An unknown card, or no live orchestrator, gives
    // null.
    const ViewController::CardInfo* GetCardInfo(const std::string& cardId) override {
        Cards::CardData* data = CardsSystem::IsAlive() ? CardsSystem::Instance()->cardData.get() : nullptr;
        const Cards::CardInfo* info = data ? data->GetCardInfo(cardId) : nullptr;
        if (!info) return nullptr;
        m_Info.id = info->cardID;
        m_Info.spriteCard = Cards::CardSprite(info->spriteCard);
        m_Info.spriteIconCorner = Cards::CardSprite(info->spriteIconCorner);
        m_Info.spriteIconCenterCard = Cards::CardSprite(info->spriteIconCenterCard);
        const std::string& amount = info->AmountCard;
        // Only the first character counts, and only if it is a digit: "3" gives '3' - '0' = 3,
        // while "x3" or an empty text gives 0.
        m_Info.AmountCard = !amount.empty() && amount[0] >= '0' && amount[0] <= '9' ? amount[0] - '0' : 0;
        return &m_Info;
    }

private:
    ViewController::CardInfo m_Info;
};

// The board's tile taps are off while the carousel is open.
void PlugTileTaps(Cards::CarousellController* carousell) {
    static Engine::Ref<Cards::CarousellController> plugged;
    // The hand's start hook calls this each time it runs. Remembering the carousel keeps its
    // handlers from being added twice in a row, while a new carousel gets its own.
    if (!carousell || plugged.Get() == carousell) return;
    plugged = carousell;
    using ViewController::TileInfoController;
    carousell->OnOpenCarousell.Add(carousell, [] {
        // Asked when the carousel opens, not when it is plugged, since the tile controller may
        // come or go in between.
        if (TileInfoController::IsAlive()) TileInfoController::Instance()->DisableClickTile();
    });
    carousell->OnCloseCarousell.Add(carousell, [] {
        if (TileInfoController::IsAlive()) TileInfoController::Instance()->EnableClickTile();
    });
}

// Their addresses are handed to the neighbours, so both objects must outlive any registration
// call.
BoardDeck g_Deck;
RevealCards g_RevealCards;

}  // namespace

void RegisterCardsContent() {
    using Engine::ComponentRegistry;
    // This first name stands for the whole list, so a repeated call adds nothing.
    if (ComponentRegistry::IsRegistered("CardsSystem")) return;
    UI::RegisterWidgetsContent();  // the tutorial's marks on the row's button and the reclaim button
    ComponentRegistry::Register<CardsSystem>("CardsSystem");
    ComponentRegistry::Register<CardsWorldController>("CardsWorldController");
    ComponentRegistry::Register<Cards::CardsWorldDeck>("CardsWorldDeck");
    ComponentRegistry::Register<Cards::CardsWorldFrontOfCam>("CardsWorldFrontOfCam");
    ComponentRegistry::Register<Cards::CardsWorldUI>("CardsWorldUI");
    ComponentRegistry::Register<Cards::Card_Component>("Card_Component");
    ComponentRegistry::Register<Cards::DrawCardActionsController>("DrawCardActionsController");
    ComponentRegistry::Register<Cards::PopupBuyExtraSlot>("PopupBuyExtraSlot");
    ComponentRegistry::Register<Cards::PopUpCardsConfirm>("PopUpCardsConfirm");
    ComponentRegistry::Register<CardsHandController>("CardsHandController");
    ComponentRegistry::Register<Cards::CardsHandUI>("CardsHandUI");
    ComponentRegistry::Register<Cards::CardMiniatureComp>("CardMiniatureComp");
    ComponentRegistry::Register<Cards::CarousellController>("CarousellController");
    ComponentRegistry::Register<Cards::Carousell_Drag>("Carousell_Drag");
    ComponentRegistry::Register<Cards::Carousell_SlotComp>("Carousell_SlotComp");
    ComponentRegistry::Register<Cards::Carousell_CardComp>("Carousell_CardComp");
}

void RegisterCardsHooks(Pipeline::BoardReset& reset) {
    RegisterCardsContent();
    Construction::CreatorNeighbours().cards = &g_Deck;
    ViewController::RewardRevealNeighbours().cards = &g_RevealCards;
    // The adapters above are set on every call; this one name guards both registrations below.
    if (reset.IsRegistered("CardsWorldController")) return;
    reset.Register("CardsWorldController", {.awake = [] {
                                                if (CardsWorldController* world = BringUpCards()) world->CustomAwake();
                                            },
                                            .start = [] {
                                                if (CardsWorldController* world = World()) world->CustomStart();
                                            },
                                            .clean = [] {
                                                if (CardsWorldController* world = World()) world->Clean();
                                            },
                                            .controller = [] { return static_cast<Engine::Component*>(World()); }});
    reset.Register("CardsHandController", {.start = [] {
                                               CardsHandController* hand = CardsHandController::Instance();
                                               hand->CustomStart();
                                               PlugTileTaps(hand->Carousell());
                                           },
                                           .clean = [] {
                                               // Unlike start, clean asks first whether the hand is
                                               // alive and otherwise does nothing.
                                               if (CardsHandController::IsAlive()) CardsHandController::Instance()->Clean();
                                           },
                                           .controller = &Pipeline::LiveController<CardsHandController>});
}

}  // namespace DV::CardsWiring
