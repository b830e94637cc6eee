#pragma once
// The hand carousel: the whole hand laid out on an authored strip of slots with one centre (action)
// slot. Opening fills the strip in the order of the slots' importance (the centre first), shows the
// counter "cards/free+paid slots" and, with a full hand, the extra-slot offer. Tapping a card turns
// the strip until it sits on the centre; a sideways swipe turns it by the laps its length gives;
// turning stops when the first or the last card reaches the centre. The centre card follows a
// vertical drag (outside the 150-pixel band at the screen's bottom) and, released above the use
// threshold, plays: a trickster card while the bank holds every charge asks first; the card's intro
// and outro play (each ends with its clip event, or after the clip's length plus a second), then
// OnUseCard tells the card and the carousel closes. A release below the close threshold closes it
// unless the tutorial locked closing; any other release puts the card back. End-of-drag routines
// queue on one handle. Main thread only.
//
// The strip is authored to hold the largest hand; a longer hand lays out as many cards as there are
// slots, and a card without a catalogue entry is skipped, both with an error log.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "src/cards/carousel/Carousell_CardComp.h"
#include "src/cards/carousel/Carousell_Drag.h"
#include "src/cards/carousel/Carousell_SlotComp.h"
#include "src/cards/carousel/CarousellConfig.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/draw/CardsPopUps.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/pool/TemplatePool.h"

namespace DV::Cards {

// A card that adds a trickster charge: the id "trickster", or a configured card of that type.
bool IsTricksterCard(const std::string& cardId);

class CarousellController : public Engine::Component {
public:
    static constexpr const char* CARD_TRICKSTER_ID = "trickster";
    // How long past its length a use clip waits for its end event.
    static constexpr double kClipGraceSeconds = 1.0;

    // --- Authored ---
    Engine::Ref<Carousell_Drag> m_Carousell_Drag;
    Engine::Ref<UIAnimationPlayer> m_AnimPlayer;
    Engine::Ref<Engine::Transform> m_CardsContainer;
    std::shared_ptr<CardData> m_CardData;
    Engine::Ref<Engine::GameObject> m_PrefCard;
    CarousellConfig m_Config;
    Engine::Ref<Engine::RectTransform> m_ThresholdUseCard, m_ThresholdCloseCarousell;
    Engine::Ref<Engine::GameObject> m_InputEater, m_Dimmer;
    Engine::Ref<Engine::Button> m_BtnCloseScreenUp, m_BtnCloseScreenBottom;
    Engine::Ref<PopUpCardsConfirm> popUpConfirm;
    Engine::Ref<Engine::Button> btnExtraSlot;
    Engine::Ref<PopupBuyExtraSlot> popupBuyExtraSlot;
    Engine::Ref<Engine::Text> txtCardsCounter;
    Engine::Ref<Engine::GameObject> useCardFX;
    std::vector<DictionarySlots> m_DictionaryOrderedSlots, m_DictionaryImportancySlots;

    Engine::Event<const std::string&> OnUseCard;
    Engine::Event<> OnOpenCarousell, OnCloseCarousell;

    std::map<int, Engine::Ref<Carousell_CardComp>> m_CardsCompPool, m_AuxCards;
    std::map<int, Engine::Ref<Carousell_SlotComp>> m_SlotsByOrder, m_SlotsByImportancy;
    int m_NumberCards = 0;
    int m_LastNumberCards = 0;
    int m_Offset = 1;
    int m_FirstIndex = 0;
    int m_ActionSlotIndex = 0;
    int m_Laps = 0;
    bool m_IsBusy = false;
    bool m_DidDrag = false;
    bool m_LockCloseCardsCarousell = false;
    glm::vec2 m_StartDragPos{0.0f};
    Engine::Ref<Engine::RectTransform> m_MainCardTransform;
    Model::Ref<Model::StoreItemConfig> CacheStoreItem;
    bool isOpened = false;
    std::function<void()> m_Callback;

    // --- Open and close ---
    void OpenCarousell();
    void CloseCarousell();
    void UpdateCardsCounter();
    void ConfigNextStoreItem();
    void CreateCards();
    void ReorderCards();

    // --- Turning ---
    void Next();
    void Prev();
    void MoveCardsBySelection(int currentCardIndex);
    void LinkCardWithSlot();

    // --- Drag and play ---
    void OnDragging(float yAxis);
    void OnEndDrag(float magnitude, float dir, glm::vec2 delta);
    bool VerifyDiscard() const;
    void OnActivateCard();
    void RunActiveCard(Carousell_CardComp* cardToUse, std::function<void()> callback);
    void CreateCarousellCard(const std::string& cardId, int slotIndex);

    // --- Extra slot ---
    void OpenExtraSlot();
    void OnBuySlot();
    void OnDeclineBuySlot();

    // --- Tutorial ---
    void LockCloseCardsCarousell() { m_LockCloseCardsCarousell = true; }
    Engine::RectTransform* GetActionCard();
    Engine::RectTransform* GetCardPointer(bool initial);
    bool IsBusy() const { return m_IsBusy; }

    // The card on the slot of importance `importance`, null when none.
    Carousell_CardComp* CardAtImportance(int importance);
    Carousell_SlotComp* SlotByOrder(int order);
    bool EndOfDragRunning() const { return m_Handle.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    void EnableDrag(bool enable);
    void FillSlots();
    void UpdateCounterAndOffer();
    void PutBack(Carousell_CardComp* card);
    int HandCount() const;
    Engine::Routine EndOfDrag(float magnitude, float dir, glm::vec2 delta, float height, float frameTime);
    Engine::Routine _runActivateCard(Engine::Ref<Carousell_CardComp> card);
    Engine::Wait::Awaiter WaitClip(Engine::Ref<Carousell_CardComp> card, const std::string& clip, const char* what);

    std::shared_ptr<TemplatePool<Carousell_CardComp>> m_Pool;
    Engine::RoutineHandle m_Handle;
    Engine::RoutineHandle m_Activation;
    Engine::EventToken m_EndToken = 0, m_DragToken = 0, m_SelectToken = 0, m_BuyToken = 0, m_DeclineToken = 0;
    Engine::EventToken m_CloseUp = 0, m_CloseBottom = 0, m_ExtraSlot = 0;
    bool m_SlotsFilled = false;
};
DV_RECORD(CarousellController, m_Carousell_Drag, m_AnimPlayer, m_CardsContainer, m_CardData, m_PrefCard, m_Config,
          m_ThresholdUseCard, m_ThresholdCloseCarousell, m_InputEater, m_Dimmer, m_BtnCloseScreenUp, m_BtnCloseScreenBottom,
          popUpConfirm, btnExtraSlot, popupBuyExtraSlot, txtCardsCounter, useCardFX, m_DictionaryOrderedSlots,
          m_DictionaryImportancySlots)

}  // namespace DV::Cards
