#pragma once
// The combat boost offer from the formation: the boost's text and icon from the offer's parameters,
// paid by currency or by a rewarded ad; once the server has granted it, it is activated for the
// battle and the pop-up closes.

#include <functional>
#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/ui/animation/UIAnimationPlayer.h"
#include "src/ui/popups/PopUp.h"
#include "src/board/worldpopup/ButtonComp.h"

class PopUpBoost : public PopUp {
public:
    static constexpr const char* KEY_BOOST_DESCRIPTION = "Boost_Popup_{0}_Description";
    static constexpr const char* KEY_BOOST_CONFIRM = "Btn_Confirm";

    Engine::Ref<UIAnimationPlayer> animPlayer;
    Engine::Ref<Engine::Text> txtHeader, txtMessage;
    Engine::Ref<Engine::Button> btnClose;
    Engine::Ref<DV::ViewController::ButtonComp> btnConfirm;
    Engine::Ref<Engine::Image> iconModBoost;
    std::shared_ptr<Engine::Sprite> spriteBoostHP, spriteBoostATK;
    DV::Model::Ref<DV::Model::ExtraFeatureConfig> CacheExtraFeatureConfig;

    // Raised with the granted boost (the battle's boost activation).
    std::function<void(const DV::Model::CombatBoostData&)> m_Activate;

    bool IsBusy() const;
    void ClosePopup() { Close(); }
    void ConfirmBoost();
    void ConsumeBoost();
    void OnComplete(const DV::Model::Ref<DV::Model::CombatBoostData>& boost);

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

    // "Boost_Popup_HP_Description" for the parameter "hp".
    static std::string DescriptionKey(std::string_view stat);

protected:
    void Start() override;
    void OnDestroy() override { *m_Life = false; }

private:
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(PopUpBoost, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, animPlayer, txtHeader,
          txtMessage, btnClose, btnConfirm, iconModBoost, spriteBoostHP, spriteBoostATK)
