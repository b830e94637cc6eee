#pragma once
// The player's profile as other players see it: an avatar and a three-keyword title (the custom
// face) or, for a player signed in with a social account who chooses so, the account's name and
// picture (the social face). Keeps a copy of the game state's profile, applies the player's edits
// and sends the profile to the server only when it really changed: choosing the avatar or title
// already shown sends nothing, and the social toggle is sent once, when the profile pop-up closes.
//
// A gameplay-scene singleton. The board load pipeline calls CustomStart at each board start and
// Clean before the board goes; IsInitialize holds in between. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/SharedRecords.h"
#include "src/startup/profile/ProfileUI.h"

namespace DV::ServerMediation {
class GameStateContainer;
}

namespace DV::Startup {

class ProfileController : public SingletonAsComponent<ProfileController> {
public:
    static constexpr std::string_view KEY_UNKNOWN_NAME = "PlayerProfile_Unknown";

    Engine::Ref<ProfileUI> profileUI;
    std::shared_ptr<Model::PlayerProfile> CachedProfile;
    bool IsInitialize = false;

    void CustomStart();
    void Clean();
    // Shows the social face when the cached profile asks for it and the player is signed in with a
    // social account, else the custom face.
    void UpdateProfile();
    void UpdateProfile(bool socialMode);
    void ChangeAvatar(const std::string& avatarKey);
    void ChangeTitle(const std::string& t1, const std::string& t2, const std::string& t3);
    // Closes an open picker and reopens the profile pop-up.
    void CloseCurrentPopup();
    void UpdateProfileBoardGame();

    bool CachedSocialMode() const { return cachedSocialMode; }
    ProfileUI* UI() const { return profileUI.Get(); }

protected:
    void OnDestroy() override;

private:
    void OnGameStateChanged();
    void Send(const Model::PlayerProfile& changed);
    void OnProfileUpdated(const Model::PlayerProfile& profile);
    void OnToggleSocial();
    void OnProfileClosed();
    void Unsubscribe();

    bool cachedSocialMode = false;
    ServerMediation::GameStateContainer* m_Subscribed = nullptr;
    Engine::EventToken m_StateToken{};
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};

}  // namespace DV::Startup
