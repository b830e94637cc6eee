#pragma once
// The out-of-dice pop-up: the free dice ad (its own ad button), the dice pack for hard currency (or
// the store's dice section when the wallet is short) and, while the ad is not available, the waiting
// bar. It opens 1 second after it is asked to and closes when the dice ad's show operation ends.

#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ads/controller/AdButtonComponent.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/ui/popups/PopUp.h"
#include "src/ui/widgets/TimerProgressBar.h"

namespace DV::Ads {

class PopUpAds : public PopUp {
public:
    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> animPlayer;
    Engine::Ref<Engine::Text> HCCostTxt;
    Engine::Ref<Engine::Text> HCDicesAmount;
    Engine::Ref<AdButtonComponent> boardDice;
    Engine::Ref<Engine::Button> buyBtn;
    Engine::Ref<Engine::GameObject> freebtnDisabled;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::GameObject> rewardContainer;
    Engine::Ref<Engine::GameObject> popupContainer;
    Engine::Ref<Engine::GameObject> barObject;
    Engine::Ref<TimerProgressBar> barTimeProgress;

    Engine::Event<> OnAdDiceClosed;

    int itemprice = 0;
    std::string packID = "com.tervolt.dunvarro.internal.kdicepackad";
    int currentHC = 0;

    void OpenPopup(int currentHc, bool adsAvailable);
    void StoreData(const Model::StoreItemConfig& storeItemConfig);
    void ActiveUITimer(bool active);
    void GoToStore();
    void BuyDices();
    void SetTimeInit(int totalTime);
    void SetProgressBar(int progress);
    void Clean();
    // The opening routine has started and the pop-up is not fully closed.
    bool IsOpening() const { return m_Opening.IsRunning(); }

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine Opening(bool adsAvailable);

    Engine::RunningRoutine m_Opening;
    Engine::EventToken m_FinishedToken = 0;
};

DV_RECORD(PopUpAds, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, animPlayer, HCCostTxt,
          HCDicesAmount, boardDice, buyBtn, freebtnDisabled, closeBtn, rewardContainer, popupContainer, barObject, barTimeProgress)

}  // namespace DV::Ads
