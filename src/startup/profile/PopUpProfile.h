#pragma once
// The profile pop-up: the player's avatar and title (the custom face) or social name and picture
// (the social face), the board level and the capos owned, the social toggle for players signed in
// with a social account, and the buttons to the avatar and title pickers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/startup/profile/AvatarWidgets.h"
#include "src/ui/popups/PopUp.h"

namespace DV::Startup {

class PopUpProfile : public AnimatedPopUp {
public:
    static constexpr std::string_view KEY_TEXT_SOCIAL_MODE = "Popup_PlayerProfile_SocialMode";
    static constexpr std::string_view KEY_TEXT_ON = "txt_On";
    static constexpr std::string_view KEY_TEXT_OFF = "txt_Off";

    Engine::Ref<Engine::Button> btnBack, btnEditAvatar, btnEditUsername, btnSocialToggle;
    Engine::Ref<AvatarComp> imgAvatar, imgAvatarInTaskMenu;
    Engine::Ref<AvatarSocialComp> imgSocialAvatar, imgSocialAvatarInTaskMenu, imgSocialAvatarBattle;
    Engine::Ref<Engine::Text> txUsername, txSocialUsername, txBoardScore, txCaposScore, txSocialMode;
    std::vector<Engine::Ref<Engine::GameObject>> gameObjectsCustom, gameObjectsSocial;
    Engine::Ref<Engine::GameObject> gameObjectSocialToggle, gameObjectSocialOn, gameObjectSocialOff;

    void ShowSocialToggle(bool socialMode, std::function<void()> onClick);
    void HideSocialToggle();
    void RefreshSocialMode(bool socialMode);
    void SetSocialMode();
    void SetCustomMode();
    void SetUsername(const std::string& name);
    void SetSocialUsername(const std::string& name);
    void SetSocialAvatar(std::shared_ptr<Engine::Sprite> sprite);
    void SetAvatar(const std::string& key);
    void SetBoardScore(int score);
    void SetCapoScore(const std::string& score);
    void InitAvatars();

protected:
    void Awake() override;

private:
    std::function<void()> m_ToggleClick;
};
DV_RECORD(PopUpProfile, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, player,
          btnBack, btnEditAvatar, btnEditUsername, btnSocialToggle, imgAvatar, imgAvatarInTaskMenu, imgSocialAvatar,
          imgSocialAvatarInTaskMenu, imgSocialAvatarBattle, txUsername, txSocialUsername, txBoardScore, txCaposScore,
          txSocialMode, gameObjectsCustom, gameObjectsSocial, gameObjectSocialToggle, gameObjectSocialOn,
          gameObjectSocialOff)

}  // namespace DV::Startup
