/*
 * Shows the player's hand as a turning carousel and plays the card dragged above a threshold.
 * Opening fills the slots from the deck, with one map keyed by position order and another by
 * importance, and m_CardsCompPool holds the card shown at each order index. Swipes and taps shift
 * ids and cards by one slot at a time through Next and Prev. A release runs EndOfDrag, which
 * closes, turns or plays; playing goes through RunActiveCard and ends with OnUseCard and
 * CloseCarousell. m_IsBusy carries the end of a clip to the waiting routine.
 */
#include "src/cards/carousel/CarousellController.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/cards/draw/CardsSeams.h"
#include "src/cards/draw/CardsSystem.h"
#include "src/cards/draw/DrawCardActionsController.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"

namespace DV::Cards {

namespace {

using QRV::Audio::P_SfxID;

// Null when the service is gone or holds no state, so callers test it before each use.
Model::GameState* Game() {
    return ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
}

void Sfx(P_SfxID id) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(id, 1.0f);
}

void SetShown(Engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Returns a reference, hence the static empty list for a missing deck. It refers to the live deck,
// so it should not be kept across a wait or a change of state.
const std::vector<std::string>& Hand() {
    static const std::vector<std::string> none;
    const Model::GameState* game = Game();
    return game && game->DeckState && game->DeckState->Cards ? *game->DeckState->Cards : none;
}

}  // namespace

// The fixed id is tested first and needs no configuration; any other id counts as a trickster only
// if its configured type parses to that.
bool IsTricksterCard(const std::string& cardId) {
    if (cardId == CarousellController::CARD_TRICKSTER_ID) return true;
    // The configured cards carry their own ids; what they do is their type.
    const Model::Ref<Model::CardConfig> config = ServerMediation::ConfigMediationService::IsAlive()
                                                     ? ServerMediation::ConfigMediationService::Instance()->GetCardConfig(cardId)
                                                     : nullptr;
    return config && ParseCardType(Model::TextOrEmpty(config->Type)) == CardType::trickster;
}

// --- Set-up ---

void CarousellController::Awake() {
    if (m_Carousell_Drag) {
        m_EndToken = m_Carousell_Drag->OnEndDrag.Add(this, [this](float magnitude, float dir, glm::vec2 delta) {
            OnEndDrag(magnitude, dir, delta);
        });
        m_DragToken = m_Carousell_Drag->OnDragging.Add(this, [this](float y) { OnDragging(y); });
    }
    if (m_BtnCloseScreenUp) m_CloseUp = m_BtnCloseScreenUp->onClick.Add(this, [this] { CloseCarousell(); });
    if (m_BtnCloseScreenBottom) m_CloseBottom = m_BtnCloseScreenBottom->onClick.Add(this, [this] { CloseCarousell(); });
    // OnSelectCard is static and shared by the cards of any carousel, so this handler outlives the
    // object unless OnDestroy or OnApplicationQuit removes it.
    m_SelectToken = Carousell_CardComp::OnSelectCard.Add(this, [this](int index) { MoveCardsBySelection(index); });
    if (btnExtraSlot) m_ExtraSlot = btnExtraSlot->onClick.Add(this, [this] { OpenExtraSlot(); });
}

void CarousellController::Start() {
    FillSlots();
    CardsSystem* system = CardsSystem::Instance();
    m_BuyToken = system->OnExtraSlotBuy.Add(this, [this] { OnBuySlot(); });
    m_DeclineToken = system->OnExtraSlotDecline.Add(this, [this] { OnDeclineBuySlot(); });
}

// Indexes the authored slots twice. Turning uses the order index and m_ActionSlotIndex, while
// dragging and playing take the slot of importance 0 as the centre, so both lists have to name the
// same slot as the centre. Runs once, from Start or from the first opening, whichever comes first.
void CarousellController::FillSlots() {
    if (m_SlotsFilled) return;
    m_SlotsFilled = true;
    for (const DictionarySlots& entry : m_DictionaryOrderedSlots) {
        Carousell_SlotComp* slot = entry.m_SlotComp.Get();
        if (!slot) continue;
        slot->m_OrderedIndex = entry.m_SlotIndex;
        m_SlotsByOrder[entry.m_SlotIndex] = slot;
        if (slot->IsActionSlot()) m_ActionSlotIndex = entry.m_SlotIndex;
    }
    for (const DictionarySlots& entry : m_DictionaryImportancySlots) {
        Carousell_SlotComp* slot = entry.m_SlotComp.Get();
        if (!slot) continue;
        slot->m_ImportancyIndex = entry.m_SlotIndex;
        m_SlotsByImportancy[entry.m_SlotIndex] = slot;
    }
    if (m_PrefCard) m_Pool = std::make_shared<TemplatePool<Carousell_CardComp>>(m_PrefCard.Get(), 0, m_CardsContainer.Get());
}

// CardsSystem may already be destroyed at shutdown, so it is asked for only while alive.
void CarousellController::OnDestroy() {
    Carousell_CardComp::OnSelectCard.Remove(m_SelectToken);
    if (CardsSystem::IsAlive()) {
        CardsSystem::Instance()->OnExtraSlotBuy.Remove(m_BuyToken);
        CardsSystem::Instance()->OnExtraSlotDecline.Remove(m_DeclineToken);
    }
}

void CarousellController::OnApplicationQuit() { Carousell_CardComp::OnSelectCard.Remove(m_SelectToken); }

void CarousellController::EnableDrag(bool enable) {
    if (!m_Carousell_Drag) return;
    if (enable) m_Carousell_Drag->EnableDrag();
    else m_Carousell_Drag->DisableDrag();
}

// --- Open and close ---

void CarousellController::OpenCarousell() {
    if (PlayerInRaid()) {
        Engine::Debug::LogWarning("[Cards] no card is played during a raid: the carousel stays closed");
        return;
    }
    // The carousel can be opened before its own Start has run, and CreateCards needs the slot maps
    // and the pool.
    FillSlots();
    Sfx(P_SfxID::UI_BUTTON_CLICK_IN);
    if (m_AnimPlayer) {
        m_AnimPlayer->PlayForward();
        m_AnimPlayer->loopAfterLifetime = true;
    }
    SetShown(m_InputEater.Get(), true);
    SetShown(m_Dimmer.Get(), true);
    // The order counts: the offer shown by CreateCards reads CacheStoreItem, and ReorderCards
    // needs the cards that CreateCards puts in place.
    ConfigNextStoreItem();
    CreateCards();
    ReorderCards();
    OnOpenCarousell.Invoke();
    EnableDrag(true);
    isOpened = true;
}

// Looks up the store item that follows the slots already paid for; null means there is nothing
// more to offer.
void CarousellController::ConfigNextStoreItem() {
    const Model::GameState* game = Game();
    const int paid = game && game->DeckState ? game->DeckState->PaidSlots : 0;
    CacheStoreItem = ServerMediation::ConfigMediationService::IsAlive()
                         ? NextSlotStoreItem(ServerMediation::ConfigMediationService::Instance()->StoreItemConfig(), paid)
                         : nullptr;
}

int CarousellController::HandCount() const { return static_cast<int>(Hand().size()); }

// Refreshes m_NumberCards, the "cards/slots" label and the extra slot button. With 3 free slots
// and 1 paid, a hand of 3 shows "03/04" without an offer; a hand of 4 shows "04/04" and offers a
// slot if the store item is active and the tutorial is over.
void CarousellController::UpdateCounterAndOffer() {
    m_NumberCards = HandCount();
    const Model::GameState* game = Game();
    const int slots = game && game->DeckState ? game->DeckState->FreeSlots + game->DeckState->PaidSlots : 0;
    if (txtCardsCounter) txtCardsCounter->SetText(fmt::format("{0:02}/{1:02}", m_NumberCards, slots));
    const bool offer = m_NumberCards >= slots && CacheStoreItem && !(game && game->InFTUE) && CacheStoreItem->active;
    if (btnExtraSlot) btnExtraSlot->GetGameObject()->SetActive(offer);
}

void CarousellController::CreateCards() {
    UpdateCounterAndOffer();
    if (txtCardsCounter) txtCardsCounter->GetGameObject()->SetActive(true);
    const std::vector<std::string>& hand = Hand();
    if (hand.size() > m_SlotsByImportancy.size())
        Engine::Debug::LogError(fmt::format("[Cards] the hand holds {0} cards but the carousel has {1} slots: {1} are shown",
                                            hand.size(), m_SlotsByImportancy.size()));
    // Counts only cards that have a catalogue entry, so an unknown id leaves no gap: for A,
    // unknown, C the slots of importance 0 and 1 get A and C.
    int importance = 0;
    for (const std::string& id : hand) {
        if (importance >= static_cast<int>(m_SlotsByImportancy.size())) break;
        CardInfo* info = m_CardData ? m_CardData->GetCardInfo(id) : nullptr;
        if (!info) {
            Engine::Debug::LogError(fmt::format("[Cards] the card \"{0}\" has no entry in the card catalogue: not shown", id));
            continue;
        }
        CreateCarousellCard(id, importance);
        ++importance;
    }
}

// Looks the slot up by importance but files the card under the slot's order index, the key that
// turning and reordering use. Nothing is taken from the pool until the slot, the card's data and
// the pool are all known to exist.
void CarousellController::CreateCarousellCard(const std::string& cardId, int slotIndex) {
    auto slotAt = m_SlotsByImportancy.find(slotIndex);
    Carousell_SlotComp* slot = slotAt == m_SlotsByImportancy.end() ? nullptr : slotAt->second.Get();
    CardInfo* info = m_CardData ? m_CardData->GetCardInfo(cardId) : nullptr;
    if (!slot || !info || !m_Pool) {
        Engine::Debug::LogError(fmt::format("[Cards] the card \"{0}\" cannot be put on the carousel's slot {1}", cardId, slotIndex));
        return;
    }
    Carousell_CardComp* card = m_Pool->Pick();
    if (!card) return;
    card->GetTransform()->SetParent(m_CardsContainer.Get(), false);
    // The scale is set after the parenting, so a reused card starts at full size in the container.
    card->GetTransform()->SetLocalScale(glm::vec3(1.0f));
    card->GetCarousellConfig(m_Config);
    card->FillVisual(*info);
    card->MoveTo(slot->RectTransform(), true);
    // The slot and the card have to agree: the slot keeps the id that is played, the card keeps
    // the order index it reports when tapped.
    slot->m_CurrCardId = cardId;
    slot->m_HasCard = true;
    card->SetSlot(slot->m_OrderedIndex);
    m_CardsCompPool[slot->m_OrderedIndex] = card;
}

// The store item is refreshed first because the offer depends on it.
void CarousellController::UpdateCardsCounter() {
    ConfigNextStoreItem();
    UpdateCounterAndOffer();
}

// Sorts the siblings so that cards nearer the centre come later. With the action slot at 3 and
// cards 1 to 5, the loop gives 5, 4, 3, 1, 2, and moving the centre last gives 5, 4, 1, 2, 3.
void CarousellController::ReorderCards() {
    // std::map keeps its keys in order.
    for (auto& [index, ref] : m_CardsCompPool) {
        Carousell_CardComp* card = ref.Get();
        if (!card) continue;
        if (index < m_ActionSlotIndex) card->GetTransform()->SetAsLastSibling();
        else card->GetTransform()->SetAsFirstSibling();
    }
    if (Carousell_CardComp* centre = m_CardsCompPool.count(m_ActionSlotIndex) ? m_CardsCompPool[m_ActionSlotIndex].Get() : nullptr)
        centre->GetTransform()->SetAsLastSibling();
}

// Puts the carousel back to an empty state so that the next opening can fill it anew; does nothing
// while the close lock is set. A card still playing is hidden too, which WaitClip notices and
// takes as the end of its clip.
void CarousellController::CloseCarousell() {
    if (m_LockCloseCardsCarousell) return;
    for (auto& [index, ref] : m_CardsCompPool) {
        if (Carousell_CardComp* card = ref.Get()) {
            card->StopMoving();
            card->GetGameObject()->SetActive(false);
        }
    }
    // The slots outlive each opening, so an id left here would still be there the next time.
    for (auto& [index, slot] : m_SlotsByOrder) {
        if (slot) slot->SetAsEmptySlot();
    }
    m_CardsCompPool.clear();
    // This points into a card just given up; OnDragging finds the new centre card when it is null.
    m_MainCardTransform = nullptr;
    m_DidDrag = false;
    EnableDrag(false);
    if (m_AnimPlayer) m_AnimPlayer->loopAfterLifetime = false;
    m_LastNumberCards = m_NumberCards;
    OnCloseCarousell.Invoke();
    SetShown(m_Dimmer.Get(), false);
    SetShown(m_InputEater.Get(), false);
    SetShown(useCardFX.Get(), false);
    if (txtCardsCounter) txtCardsCounter->GetGameObject()->SetActive(false);
    if (btnExtraSlot) btnExtraSlot->GetGameObject()->SetActive(false);
    isOpened = false;
}

// --- Turning ---

Carousell_SlotComp* CarousellController::SlotByOrder(int order) {
    auto at = m_SlotsByOrder.find(order);
    return at == m_SlotsByOrder.end() ? nullptr : at->second.Get();
}

// Goes from importance to slot to order index to card; null when the slot is unknown or empty.
Carousell_CardComp* CarousellController::CardAtImportance(int importance) {
    auto slot = m_SlotsByImportancy.find(importance);
    if (slot == m_SlotsByImportancy.end() || !slot->second) return nullptr;
    auto card = m_CardsCompPool.find(slot->second->m_OrderedIndex);
    return card == m_CardsCompPool.end() ? nullptr : card->second.Get();
}

// Moves each card one order index up. With the action slot at 3 and A, B, C at 1, 2, 3, they end
// at 2, 3, 4 and B is in the centre. It stops when the lowest card has reached the action slot, so
// the centre does not run empty.
void CarousellController::Next() {
    m_Offset = 1;
    m_FirstIndex = -1;
    for (auto& [index, slot] : m_SlotsByOrder) {
        if (slot && slot->m_HasCard) {
            m_FirstIndex = index;
            break;
        }
    }
    if (m_FirstIndex < 0 || m_FirstIndex + 1 > m_ActionSlotIndex) return;
    for (int i = 0; i < m_NumberCards; ++i) {
        const int a = m_FirstIndex + i;
        Carousell_SlotComp* slot = SlotByOrder(a);
        Carousell_SlotComp* next = SlotByOrder(a + 1);
        if (!slot || !next) break;
        // The target's id is saved before it is overwritten, and the following pass takes it from
        // there. In the example slot 2 saves B and takes A, then slot 3 takes the saved B.
        next->m_LastCardId = next->m_CurrCardId;
        if (i == 0) {
            next->m_CurrCardId = slot->m_CurrCardId;
            slot->SetAsEmptySlot();
        } else {
            next->m_CurrCardId = slot->m_LastCardId;
        }
        next->m_HasCard = true;
        auto card = m_CardsCompPool.find(a);
        if (card == m_CardsCompPool.end()) continue;
        if (Carousell_CardComp* live = card->second.Get()) {
            live->MoveTo(next->RectTransform(), false);
            live->SetSlot(next->m_OrderedIndex);
            // Moved cards wait in m_AuxCards: writing them straight into m_CardsCompPool would
            // overwrite the neighbour that has not moved yet.
            m_AuxCards[a + 1] = live;
        }
        m_CardsCompPool.erase(card);
    }
    LinkCardWithSlot();
    ReorderCards();
}

// The mirror of Next: it starts from the highest occupied index and moves each card one down. With
// the action slot at 3, A, B, C at 3, 4, 5 end at 2, 3, 4. It stops when the highest card is in
// the action slot.
void CarousellController::Prev() {
    m_Offset = 1;
    m_FirstIndex = -1;
    for (auto it = m_SlotsByOrder.rbegin(); it != m_SlotsByOrder.rend(); ++it) {
        if (it->second && it->second->m_HasCard) {
            m_FirstIndex = it->first;
            break;
        }
    }
    if (m_FirstIndex < 0 || m_FirstIndex - 1 < m_ActionSlotIndex) return;
    for (int i = 0; i < m_NumberCards; ++i) {
        const int a = m_FirstIndex - i;
        Carousell_SlotComp* slot = SlotByOrder(a);
        Carousell_SlotComp* prev = SlotByOrder(a - 1);
        if (!slot || !prev) break;
        prev->m_LastCardId = prev->m_CurrCardId;
        if (i == 0) {
            prev->m_CurrCardId = slot->m_CurrCardId;
            slot->SetAsEmptySlot();
        } else {
            prev->m_CurrCardId = slot->m_LastCardId;
        }
        prev->m_HasCard = true;
        auto card = m_CardsCompPool.find(a);
        if (card == m_CardsCompPool.end()) continue;
        if (Carousell_CardComp* live = card->second.Get()) {
            live->MoveTo(prev->RectTransform(), false);
            live->SetSlot(prev->m_OrderedIndex);
            m_AuxCards[a - 1] = live;
        }
        m_CardsCompPool.erase(card);
    }
    LinkCardWithSlot();
    ReorderCards();
}

// Takes the moved cards back under their new indices. Entries without a moved card stay as they
// were, and m_AuxCards is left empty for the next turn.
void CarousellController::LinkCardWithSlot() {
    for (auto& [index, slot] : m_SlotsByOrder) {
        if (!slot || !slot->m_HasCard) continue;
        auto card = m_AuxCards.find(index);
        if (card != m_AuxCards.end()) m_CardsCompPool[index] = card->second;
    }
    m_AuxCards.clear();
}

// Turns until the tapped card is in the centre. With the action slot at 3, a tap on 5 gives d = -2
// and two calls of Prev; a tap on 1 gives two calls of Next.
void CarousellController::MoveCardsBySelection(int currentCardIndex) {
    if (!isOpened || currentCardIndex == m_ActionSlotIndex) return;
    const int d = m_ActionSlotIndex - currentCardIndex;
    for (int i = 0; i < std::abs(d); ++i) {
        if (d < 0) Prev();
        else Next();
    }
}

// --- Drag and play ---

void CarousellController::OnDragging(float yAxis) {
    // With a reference height of 300, a pointer at 400 is ignored and one at 460 moves the card.
    // Coming back within the zone leaves the card at its last height and m_DidDrag set.
    if (std::abs(m_StartDragPos.y - yAxis) < kDragDeadZone) return;
    if (!m_MainCardTransform) {
        Carousell_CardComp* centre = CardAtImportance(0);
        if (!centre) return;
        // Kept for the rest of the drag, so the same card follows the pointer; EndOfDrag clears
        // it.
        m_MainCardTransform = centre->RectTransform();
    }
    Engine::Transform* transform = m_MainCardTransform->GetTransform();
    transform->SetPosition(glm::vec3(transform->GetPosition().x, yAxis, 0.0f));
    m_DidDrag = true;
}

void CarousellController::OnEndDrag(float magnitude, float dir, glm::vec2 delta) {
    Engine::Debug::Log(fmt::format("[DECK] -> OnEndDrag mag:{0} dir:{1} delta:({2:.1f}, {3:.1f})", magnitude, dir, delta.x, delta.y));
    // Height and frame time are taken at the release, since the queued routine may start later,
    // when both could have changed.
    const float height = m_Carousell_Drag ? m_Carousell_Drag->m_lastPosition.y : 0.0f;
    m_Handle.Run(this, EndOfDrag(magnitude, dir, delta, height, Engine::Time::DeltaTime()), Engine::RoutineMode::Queue);
}

// Sends the released card back to the centre slot; a missing card or slot is ignored.
void CarousellController::PutBack(Carousell_CardComp* card) {
    Carousell_SlotComp* centre = m_SlotsByImportancy.count(0) ? m_SlotsByImportancy[0].Get() : nullptr;
    if (card && centre) card->MoveTo(centre->RectTransform(), true);
}

// True when the centre card is a trickster and the bank already holds the most charges it can:
// with a maximum of 3, 3 charges ask for confirmation and 2 do not. Any missing state or
// configuration answers false.
bool CarousellController::VerifyDiscard() const {
    Carousell_SlotComp* centre = m_SlotsByImportancy.count(0) ? m_SlotsByImportancy.at(0).Get() : nullptr;
    const Model::GameState* game = Game();
    const Model::GameConfig* config =
        ServerMediation::ConfigMediationService::IsAlive() ? ServerMediation::ConfigMediationService::Instance()->GameConfig().get() : nullptr;
    if (!centre || !IsTricksterCard(centre->m_CurrCardId) || !game || !game->BankState || !config) return false;
    return game->BankState->TricksterCharges >= config->MaxTricksterCharges;
}

// Decides what a release means, in this order: below the close threshold it closes, above the use
// threshold after a real drag it plays the centre card, and otherwise the card returns and a side
// swipe turns the carousel.
Engine::Routine CarousellController::EndOfDrag(float magnitude, float dir, glm::vec2 delta, float height, float frameTime) {
    if (!isOpened) co_return;  // closed meanwhile: nothing is held
    if (m_ThresholdCloseCarousell && height < m_ThresholdCloseCarousell->GetTransform()->GetPosition().y && !m_LockCloseCardsCarousell) {
        CloseCarousell();
        co_return;
    }
    // The hand is counted again if its size differs from that at the last close, because Next and
    // Prev loop over m_NumberCards.
    if (m_NumberCards != m_LastNumberCards) m_NumberCards = HandCount();
    // m_DidDrag is required so that a release high on the screen without a moved card does not
    // play one.
    const bool use = m_DidDrag && m_ThresholdUseCard && height > m_ThresholdUseCard->GetTransform()->GetPosition().y;
    m_DidDrag = false;
    Engine::Ref<Carousell_CardComp> card = CardAtImportance(0);
    if (!use) {
        PutBack(card.Get());
        m_MainCardTransform = nullptr;
        if (IsSideSwipe(delta)) {
            // At 3600 per second and a frame of 1/60 s each step uses up about 60 pixels. A swipe
            // of 600 takes 10 steps and, with a threshold of 4, gives 3 turns. Turns past the last
            // card do nothing.
            m_Laps = SwipeLaps(magnitude, m_Config, frameTime);
            co_await Engine::Wait::Frame();
            for (int i = 0; i < m_Laps; ++i) {
                if (dir > 0.0f) Prev();
                else Next();
            }
        }
        co_return;
    }
    if (!card) {
        m_MainCardTransform = nullptr;
        co_return;
    }
    // The card played is the one released: closing the carousel while it plays does not change it.
    Carousell_SlotComp* centre = m_SlotsByImportancy.count(0) ? m_SlotsByImportancy[0].Get() : nullptr;
    const std::string cardId = centre ? centre->m_CurrCardId : std::string();
    card->MoveTo(m_ThresholdUseCard.Get(), true);
    // Stays off during the confirmation and the clips, so no second release can move or play a
    // card meanwhile.
    EnableDrag(false);
    if (VerifyDiscard() && popUpConfirm) {
        // Cleared before opening, so closing the pop-up without an answer counts as a refusal.
        popUpConfirm->canDiscard = false;
        popUpConfirm->Open();
        co_await Engine::Wait::Frame();
        Engine::Ref<PopUpCardsConfirm> confirm = popUpConfirm;
        // Waits until the pop-up is both closed and idle; a destroyed pop-up also ends the wait
        // and is treated as a refusal below.
        co_await Engine::Wait::Until([confirm] { return !confirm || (confirm->IsClosed() && !confirm->IsBusy()); });
        if (!confirm || !confirm->canDiscard) {
            EnableDrag(true);
            PutBack(card.Get());
            m_MainCardTransform = nullptr;
            co_return;
        }
    }
    // RunActiveCard stores its argument in m_Callback, so passing the current one keeps it.
    RunActiveCard(card.Get(), m_Callback);
    co_await Engine::Wait::Until([this] { return !m_Activation.IsRunning(); });
    // CloseCarousell returns early while this lock is set, so it is lifted before the close below.
    m_LockCloseCardsCarousell = false;
    // Lets the card's last animation finish; a destroyed or hidden card does not hold this up.
    co_await Engine::Wait::Until([card] { return !card || !card->GetGameObject()->ActiveInHierarchy() || !card->AnimPlaying(); });
    m_IsBusy = true;
    // Uses the id copied at the release, because the slot may have been emptied during the waits.
    if (!cardId.empty()) OnUseCard.Invoke(cardId);
    EnableDrag(true);
    CloseCarousell();
    m_MainCardTransform = nullptr;
}

// Starts the activation on its own handle, m_Activation, which EndOfDrag polls to learn when the
// clips are over.
void CarousellController::RunActiveCard(Carousell_CardComp* cardToUse, std::function<void()> callback) {
    m_Callback = std::move(callback);
    m_Activation.Run(this, _runActivateCard(Engine::Ref<Carousell_CardComp>(cardToUse)), Engine::RoutineMode::Queue);
}

// Waits for m_IsBusy to fall, with two ways out: the card is gone or hidden, or the clip's length
// plus kClipGraceSeconds has passed. A clip of 0.5 s is thus given up 0.5 s plus the grace after
// this call. The text behind what is not copied, so it has to outlive the wait, as the literals
// passed here do.
Engine::Wait::Awaiter CarousellController::WaitClip(Engine::Ref<Carousell_CardComp> card, const std::string& clip, const char* what) {
    const double until = Engine::Time::ScaledTime() + (card ? card->ClipSeconds(clip) : 0.0f) + kClipGraceSeconds;
    return Engine::Wait::Until([this, card, until, what] {
        if (!m_IsBusy) return true;
        // A card given back (the carousel closed while it played) plays no clip any more.
        if (!card || !card->GetGameObject()->ActiveInHierarchy()) {
            m_IsBusy = false;
            return true;
        }
        if (Engine::Time::ScaledTime() < until) return false;
        Engine::Debug::LogError(fmt::format("[Cards] the card's {0} clip never told its end: the card's use goes on", what));
        m_IsBusy = false;
        return true;
    });
}

void CarousellController::OnActivateCard() {
    if (useCardFX) {
        // Switching the object off and on restarts the effect when it is still active from an
        // earlier card.
        useCardFX->SetActive(false);
        useCardFX->SetActive(true);
    }
    Sfx(P_SfxID::CARD_SWIPE);
}

Engine::Routine CarousellController::_runActivateCard(Engine::Ref<Carousell_CardComp> card) {
    SetShown(m_Dimmer.Get(), false);
    EnableDrag(false);
    // Raised before the clip starts: the intro's callback lowers it, and WaitClip returns at once
    // when it is already down.
    m_IsBusy = true;
    OnActivateCard();
    // Named values only across the waits (no temporaries in an awaited expression).
    const std::string intro = card ? card->m_ClipIntro : std::string();
    const std::string outro = card ? card->m_ClipOutro : std::string();
    if (card) card->UseCardIntro([this] { m_IsBusy = false; });
    co_await WaitClip(card, intro, "intro");
    // The intro's end lowered the flag; without raising it again the outro would not be waited
    // for.
    m_IsBusy = true;
    if (card) card->UseCardOutro();
    co_await WaitClip(card, outro, "outro");
    // Runs after a timeout or a vanished card as well, since WaitClip ends normally in those
    // cases.
    if (m_Callback) m_Callback();
}

// --- Extra slot ---

void CarousellController::OpenExtraSlot() {
    EnableDrag(false);
    if (!popupBuyExtraSlot || !CacheStoreItem) return;
    // The pop-up is filled before it opens. Dragging comes back through OnBuySlot or
    // OnDeclineBuySlot.
    popupBuyExtraSlot->FillData(CacheStoreItem);
    popupBuyExtraSlot->Open();
}

// A bought slot changes the slot total and the next store item, so the label and the offer are
// rebuilt. A closed carousel skips this, as opening does the same work.
void CarousellController::OnBuySlot() {
    if (!isOpened) return;
    UpdateCardsCounter();
    EnableDrag(true);
}

void CarousellController::OnDeclineBuySlot() {
    // Dragging must stay off while the carousel is closed, so a late answer is ignored.
    if (isOpened) EnableDrag(true);
}

// --- Tutorial ---

Engine::RectTransform* CarousellController::GetActionCard() {
    Carousell_CardComp* centre = CardAtImportance(0);
    return centre ? centre->RectTransform() : nullptr;
}

// Gives the tutorial the start or end reference on the centre card, or null when the centre is
// empty.
Engine::RectTransform* CarousellController::GetCardPointer(bool initial) {
    Carousell_CardComp* centre = CardAtImportance(0);
    if (!centre) return nullptr;
    return initial ? centre->pointerInitReference.Get() : centre->pointerFinalReference.Get();
}

}  // namespace DV::Cards
