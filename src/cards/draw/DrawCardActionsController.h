#pragma once
// The actions offered for the drawn card on screen. The card fits when the deck holds no backup card
// (it went into the hand): reclaim and the paid redraw (the rerollCard extra feature) are offered,
// discard is not. Drawn into a full hand: discard, and the extra hand slot when the store sells the
// next paid slot and that item is active. During the tutorial only reclaim. The chosen action goes
// to the callback of the current draw, which is forgotten once a final choice was made.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Selectable.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/draw/CardsPopUps.h"
#include "src/core/model/configs/StoreConfigs.h"

namespace DV::Cards {

constexpr const char* VPURCHASE_ACTION_ID_REROLL_CARD = "rerollCard";

// The store item that sells paid slot `paidSlots` + 1: the first "deckSlot" item (by its first
// reward) whose slot number is that one. Items without rewards or with a slot number that is not a
// whole number are skipped with an error log. Null when none matches.
Model::Ref<Model::StoreItemConfig> NextSlotStoreItem(const Model::RefList<Model::StoreItemConfig>& items, int paidSlots);

class DrawCardActionsController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> dimmer;
    Engine::Ref<PopupBuyExtraSlot> popupBuyExtraSlot;
    Engine::Ref<ViewController::ButtonComp> btnReclaim, btnRedraw, btnDiscard;
    Engine::Ref<Engine::Button> btnExtraSlot;

    bool ButtonShowed = false;
    Engine::Event<const std::string&> OnReloadCard;
    std::function<void(DrawAction)> m_callback;
    Model::Ref<Model::ExtraFeatureConfig> extraFeatureConfig;

    void OpenItems(std::function<void(DrawAction)> callback);
    void ReclaimCard();
    void DiscardCard();
    void RerollCard();
    void OpenBuyExtraSlot();
    void CallbackRerollCard(const std::string& newCard);
    Model::Ref<Model::StoreItemConfig> ConfigNextStoreItem() const;
    void OnExtraSlotBuy();
    void CloseItems();
    void SetInteraction_ReclaimCard(bool allow);
    // The action stage ended: a late purchase then reaches no draw.
    void ForgetCallback() { m_callback = nullptr; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Choose(DrawAction action);
    void SetUp();
    void DressRedraw();
    bool m_SetUp = false;
    Engine::EventToken m_SlotBought = 0;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(DrawCardActionsController, dimmer, popupBuyExtraSlot, btnReclaim, btnRedraw, btnDiscard, btnExtraSlot)

}  // namespace DV::Cards
