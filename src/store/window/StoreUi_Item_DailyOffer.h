#pragma once
// One card of the store's daily-offer section: the capo's full-body picture, its name and role, the
// shard amount, the price (hard or soft currency, or a rewarded ad) and the role's colours. Tapping
// it opens the capo detail pop-up with the offer's purchase panel, which buys; the card then shows
// the result.

#include <map>
#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/Answers.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/store/window/StoreUI_Item.h"

namespace DV::Store {

class StoreUi_Item_DailyOffer : public StoreUI_Item {
public:
    Engine::Ref<Engine::TextGraphic> subclassTxt, shardAmountTxt;
    Engine::Ref<Engine::Image> currencyIcon;
    int dailyOfferID = 0;
    std::map<std::string, std::shared_ptr<Engine::Sprite>> currencyIcons;  // by PriceType name
    Model::PriceType myType = Model::PriceType::hc;
    Model::DailyOfferData cachedOfferData;
    Engine::Ref<Engine::Image> imgBGHeader, imgGradient, imgBricks;
    Engine::Ref<Engine::GameObject> dailyOfferVisuals;
    int costData = -1;

    void SetData(Engine::Color background, Engine::Color gradient, Engine::Color bricks, std::shared_ptr<Engine::Sprite> header,
                 Model::RoleSlotType role, const Model::DailyOfferData& offer);
    void CheckIfEnableBtn(bool purchased);
    void ShowCapoManagmentInfo(const Model::DailyOfferData& offer);
    void OnPurcharseCompleted(Model::Ref<Model::PurchaseDailyOfferResponse> answer);
    void TurnOn() { GetGameObject()->SetActive(true); }
    void TurnOff() { GetGameObject()->SetActive(false); }
    void ToggleButtons(bool available);
    const Model::DailyOfferData& GetCachedDataOffer() const { return cachedOfferData; }
    void OnLanguageChanged() override {}
};
DV_RECORD(StoreUi_Item_DailyOffer, animPlayer, btnBuy, imgItem, imgBckgItem, txCost, txItemName, disabler, subclassTxt, shardAmountTxt,
          currencyIcon, currencyIcons, imgBGHeader, imgGradient, imgBricks, dailyOfferVisuals)

}  // namespace DV::Store
