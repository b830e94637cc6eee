#pragma once
// The two small pop-ups of the cards. PopupBuyExtraSlot sells the hand's next paid slot: a phone-store
// item shows the store's price and is always enabled; a game-currency item shows its price, the icon
// of its own price type, and is enabled only while the balance of that currency covers it. A
// purchase that goes through raises the state's paid slots by the item's first reward (whole slots),
// closes the pop-up and announces the slot; one that fails only closes it. PopUpCardsConfirm asks
// whether to waste a trickster card. Both open at once, not through the context queue.

#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/Answers.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/ui/popups/PopUp.h"

namespace DV::Cards {

constexpr const char* VPURCHASE_ACTION_ID_PAID_SLOT = "paidSlot";

class PopupBuyExtraSlot : public AnimatedPopUp {
public:
    Engine::Ref<Engine::Text> txtHeader, txtMessage;
    Engine::Ref<ViewController::ButtonComp> btnConfirm;
    Engine::Ref<Engine::Button> btnClose;
    // Currency icons by price type ("sc", "hc").
    std::shared_ptr<Engine::Sprite> iconSc, iconHc;

    bool isIAP = false;
    Model::Ref<Model::StoreItemConfig> CacheStoreItem;

    void FillData(Model::Ref<Model::StoreItemConfig> storeItem);
    void ConfirmBuy();
    void DeclineBuy();
    void OnComplete(Model::Ref<Model::PurchaseStoreItemResponse> response);
    void ClosePopup() { Close(); }
    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool IsBusy() const;

protected:
    void Start() override;

private:
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD_DERIVED(PopupBuyExtraSlot, (AnimatedPopUp), txtHeader, txtMessage, btnConfirm, btnClose, iconSc, iconHc)

class PopUpCardsConfirm : public AnimatedPopUp {
public:
    Engine::Ref<Engine::Text> txtHeader, txtMessage;
    Engine::Ref<Engine::Button> btnConfirm, btnClose;
    bool canDiscard = false;

    void ConfirmDiscard();
    void DeclineDiscard();
    void ClosePopup() { Close(); }
    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool IsBusy() const;

protected:
    void Start() override;
};
DV_RECORD_DERIVED(PopUpCardsConfirm, (AnimatedPopUp), txtHeader, txtMessage, btnConfirm, btnClose)

}  // namespace DV::Cards
