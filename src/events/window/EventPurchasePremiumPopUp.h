#pragma once
// The premium pass pop-up: the pass item's title and flavour text, the countdown to the event's end,
// and a buy button with the phone store's price text, or the game-currency price and its icon. Buying
// or closing runs the callback given with the data (the rewards tab refreshes).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/foundation/PromiseView.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

struct currencySprites {
    std::string type;  // a PriceType name: ad, hc, sc
    std::shared_ptr<Engine::Sprite> sprite;
};
DV_RECORD(currencySprites, type, sprite)

class EventPurchasePremiumPopUp : public AnimatedPopUp {
public:
    static constexpr const char* KEY_ENDS_IN = "Bundles_EndsIn";

    // --- Authored ---
    Engine::Ref<Engine::Text> txtEventTitle;
    Engine::Ref<Engine::Text> txtFlavorText;
    Engine::Ref<PromiseView> timer;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::Button> btnBuy;
    Engine::Ref<Engine::Text> txtPrice;
    Engine::Ref<Engine::Image> imgCurrency;
    std::vector<currencySprites> currencies;

    std::function<void()> OnPremiumAcquired;
    bool iapMode = false;
    std::string cachedItemId;

    void FillData(Model::StoreItemConfig& item, std::shared_ptr<Promise> promise, std::function<void()> premiumCallback);
    void PopInVisuals() override;

protected:
    void Start() override;

private:
    void OnBuy();
    void CloseAndReport();
    bool m_Wired = false;
    bool m_Buying = false;
    std::shared_ptr<Promise> m_Promise;
};
DV_RECORD_DERIVED(EventPurchasePremiumPopUp, (AnimatedPopUp), txtEventTitle, txtFlavorText, timer, closeBtn, btnBuy, txtPrice,
                  imgCurrency, currencies)

}  // namespace DV::ViewController
