#pragma once
// The pop-up that tells the player they were raided: houses destroyed and businesses taken against the
// player's own, the bank destroyed or not, and the tricksters spent against the maximum charges.

#include <functional>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/raid/lobby/CopiedEmpty.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

// The pop-up's four texts.
struct RaidedTexts {
    std::string housesDestroyed, businessTaken, bankDestroyed, tricksters;
};

class PopupHasBeenRaided : public PopUp {
public:
    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::Text> txtHousesDestroyed, txtBusinessTaken, txtBankDestroyed, txtTricksters;
    Engine::Ref<Engine::Button> btnConfirm;
    bool shown = false;
    bool allowInteraction = true;

    void Initialize(std::function<void()> completionCallback);
    void FillData(const Model::RaidResult& result);
    void SetInteractions(bool interactable);
    void Confirm();

    static RaidedTexts Texts(const Model::RaidResult& result, int housings, int businesses, int maxTricksters);

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override { return shown; }
    bool IsClosed() override { return !shown; }

protected:
    void OnDestroy() override;

private:
    std::function<void()> m_OnClose;
    CopiedEmpty<Engine::EventToken> m_Press;
};
DV_RECORD(PopupHasBeenRaided, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, panel, txtHousesDestroyed,
          txtBusinessTaken, txtBankDestroyed, txtTricksters, btnConfirm)

}  // namespace DV::ViewController
