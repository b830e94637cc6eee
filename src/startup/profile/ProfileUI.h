#pragma once
// The profile's views on the board: the avatar button and the board-level label, and the owner of
// the three profile pop-ups (the profile, the avatar picker, the title picker). Opening the profile
// refreshes it first; switching between the profile and a picker closes the open pop-up, waits until
// it is closed, opens the other and waits one frame. A switch asked for during another replaces it.
// Awaking, it becomes the profile controller's views unless the controller already has some.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/startup/profile/AvatarWidgets.h"
#include "src/startup/profile/PopUpProfile.h"
#include "src/ui/popups/PopUp.h"

namespace DV::Startup {

class ProfileUI : public Engine::Component {
public:
    Engine::Ref<Engine::Button> btnPlayerProfile;
    Engine::Ref<AvatarComp> avatarPlayer;
    Engine::Ref<Engine::Text> txtPtsBoard;
    Engine::Ref<PopUpProfile> popUpProfile;
    Engine::Ref<PopUp> popUpAvatarSelect;
    Engine::Ref<PopUp> popUpUsernameSelect;
    std::function<void()> OnClose;

    void InitAvatars();
    void OpenProfile();
    void CloseProfile();
    void OpenAvatarSelect();
    void CloseAvatarSelect();
    void OpenTitleSelect();
    void CloseTitleSelect();
    void SetUsername(const std::string& name, bool custom);
    void SetBoardScoreBoardGame(int level);
    void SetAvatar(const std::string& key);
    void SetSocialAvatar(std::shared_ptr<Engine::Sprite> sprite);
    void SetBoardScore(int score);
    void SetCaposScore(const std::string& score);
    void SetAvatarBoardGame(const std::string& key);
    void SetBoardProfileCallback(std::function<void()> action);

    static bool IsOpen(const PopUp* popUp) { return popUp && popUp->openCalled; }
    bool IsSwitching() const { return m_Switch.IsRunning(); }

protected:
    void Awake() override;
    void Start() override;

private:
    void Switch(PopUp* from, PopUp* to);
    static Engine::Routine SwitchRoutine(Engine::Ref<PopUp> from, Engine::Ref<PopUp> to);

    Engine::RoutineHandle m_Switch;
};
DV_RECORD(ProfileUI, btnPlayerProfile, avatarPlayer, txtPtsBoard, popUpProfile, popUpAvatarSelect, popUpUsernameSelect)

}  // namespace DV::Startup
