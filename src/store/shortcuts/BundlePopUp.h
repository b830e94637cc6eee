#pragma once
// The bundle pop-up the board's shortcut cards open: title, artwork, reward rows, the price (the phone
// store's text, or an amount of game currency, enabled when the wallet covers it), the price before
// the discount, the purchases left as "{0} / {1}" and the time left, with a buy button.
//
// Buying closes the pop-up and raises OnBuy with the bundle id; the controller runs the purchase.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/Enums.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/bundles/RewardsProvider.h"
#include "src/store/window/Bundle_Reward.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/popups/PopUp.h"
#include "src/ui/widgets/FlexibleLayoutGroup.h"
#include "src/ui/widgets/TimerProgressBar.h"

class Promise;

namespace DV::Store {

struct currencySprites {
    Model::PriceType type = Model::PriceType::hc;
    std::shared_ptr<Engine::Sprite> sprite;
};
DV_RECORD(currencySprites, type, sprite)

class BundlePopUp : public PopUp {
public:
    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animPlayer;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<TimerProgressBar> RemainigTime;
    std::vector<currencySprites> currencies;
    Engine::Ref<Engine::TextGraphic> title, subtitle, availableText, offer_discount, initialPrice;
    Engine::Ref<ViewController::ButtonComp> buyBtn;
    Engine::Ref<Engine::Image> popupImg;
    Engine::Ref<Bundle_Reward> rewardTemplate;
    Engine::Ref<FlexibleLayoutGroup> container;
    Engine::Ref<Engine::GameObject> offerSection;
    int maxRewards = 8;
    ServerMediation::bundlesData_ bundlesData_info;

    std::shared_ptr<TemplatePool<Bundle_Reward>> poolBundleRewards;
    Engine::Event<> OnPopUpClosed;
    Engine::Event<const std::string&> OnBuy;
    std::string bundleId;
    bool isOpen = false;

    void CreatePool();
    void InjectData(Model::StoreItemConfig& data, int purchaseCount, const std::shared_ptr<Promise>& promise, int maxTime);
    void Clear();
    void ClosePopUp();
    void Buy();
    // Reward rows in use.
    int RewardRowsShown() const;

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Start() override;

private:
    void SetPrice(Model::StoreItemConfig& data);
    bool m_Wired = false;
};
DV_RECORD(BundlePopUp, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, animPlayer, closeBtn,
          RemainigTime, currencies, title, subtitle, availableText, offer_discount, initialPrice, buyBtn, popupImg, rewardTemplate,
          container, offerSection, maxRewards, bundlesData_info)

}  // namespace DV::Store
