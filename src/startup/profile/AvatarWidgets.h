#pragma once
// The avatar widgets of the profile. AvatarComp shows a capo's portrait (the avatar key is a capo id;
// "none" is no avatar) or the locked holder, and carries the click action. AvatarSocialComp shows a
// social picture in its frame over an avatar.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace DV::Startup {

class AvatarComp : public Engine::Component {
public:
    static constexpr std::string_view NoAvatar = "none";

    Engine::Ref<Engine::Image> imgCapo;
    Engine::Ref<Engine::Image> imgHolder;
    Engine::Ref<Engine::Button> btn;  // its own button when not set
    Engine::Ref<Engine::GameObject> avatarSocial;
    std::string key;  // the avatar shown; empty when locked

    void SetImage(const std::string& avatarKey, std::function<void()> onclick);
    void SetAsLocked(std::function<void()> onclick);
    void SetOnClickListener(std::function<void()> action);
    bool IsLocked() const { return m_Locked; }

protected:
    void Awake() override;

private:
    void FillPortrait(const std::string& capoId, std::function<void()> onclick);
    void FillLocked(std::function<void()> onclick);

    std::function<void()> m_Click;
    bool m_Locked = true;
};
DV_RECORD(AvatarComp, imgCapo, imgHolder, btn, avatarSocial)

class AvatarSocialComp : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> maskContainer;
    Engine::Ref<Engine::Image> imgFBPicture;
    Engine::Ref<Engine::Image> imgBorder;
    Engine::Ref<AvatarComp> avatar;

    // Shows or hides the framed picture; the sprite goes on the picture either way.
    void SetSocialImage(bool shown, std::shared_ptr<Engine::Sprite> sprite);
    // Once the profile controller is set up: a profile that does not show its social face hides the
    // picture and shows the avatar's holder.
    void InitImage();
    bool Shown() const;

private:
    static Engine::Routine InitRoutine(AvatarSocialComp* self);
};
DV_RECORD(AvatarSocialComp, maskContainer, imgFBPicture, imgBorder, avatar)

}  // namespace DV::Startup
