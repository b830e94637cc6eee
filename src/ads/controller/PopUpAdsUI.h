#pragma once
// Holds the out-of-dice pop-up, its waiting promise (the dice ad's next availability) and the board's
// two small ad buttons. The waiting bar counts the whole time left, in seconds, both sides in UTC.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "src/ads/controller/PopUpAds.h"
#include "src/core/foundation/Promise.h"

namespace DV::Ads {

class PopUpAdsUI : public Engine::Component {
public:
    static constexpr const char* PROMISE_KEY = "AdBoardDice";

    // --- Authored ---
    Engine::Ref<PopUpAds> popUp;
    Engine::Ref<Engine::GameObject> hcButton;
    Engine::Ref<Engine::GameObject> freeCardButton;

    Engine::Event<> OnAdAvailable;
    std::shared_ptr<Promise> promise;

    bool isPopUpAdsOpen() const;
    // With no stock: the waiting promise and bar for `nextAvailableOn`. Then, only when the player has
    // no dice left, the pop-up (the ad offered when available and in stock).
    void OpenPopUp(int threshold, int diceAmount, int stock, int currentHc, bool isAdAvailable, const std::string& nextAvailableOn);
    void ForceToShowPopup();
    void ForceToHidePopup();
    void InjectData(const Model::StoreItemConfig& storeItemConfig);
    void ClosePopup() {}
    void ShowAllSmall_Buttons(bool enable);
    void HideAdHC_Button(bool enable);
    void HideAdFreeCard_Button(bool enable);

    // The bar's seconds for a wait until `nextAvailableOn` (0 when past or unreadable).
    static int WaitingSeconds(const std::string& nextAvailableOn);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnExpirePromise();
    void CancelPromise();
    bool m_Subscribed = false;
};

DV_RECORD(PopUpAdsUI, popUp, hcButton, freeCardButton)

}  // namespace DV::Ads
