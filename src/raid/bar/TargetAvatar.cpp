/*
 * Clears the icon and shows the plain avatar at once, then requests the social picture, whose
 * callback lays it over the avatar only if it loaded and both the caller's life token and the icon
 * still exist.
 */
#include "src/raid/bar/TargetAvatar.h"

#include <string>

#include "src/startup/pictures/SpriteLoader.h"
#include "src/startup/profile/AvatarWidgets.h"

namespace DV::ViewController {

void ShowTargetAvatar(Capos::CapoIconComponent* portrait, const Model::PlayerProfile* profile, std::weak_ptr<bool> life) {
    if (!portrait) return;
    const std::string avatar(profile ? Model::TextOrEmpty(profile->avatar) : std::string_view());
    // Done first, so a reused icon drops the previous player's picture even when no new one
    // follows.
    portrait->SetSocialImage(false, nullptr);
    portrait->FillData(avatar.find("capo") != std::string::npos ? avatar : std::string(Startup::AvatarComp::NoAvatar), 0.0f);
    const std::string uri(profile && profile->displaySocialData ? Model::TextOrEmpty(profile->pictureUri) : std::string_view());
    if (uri.empty()) return;
    Startup::SpriteLoader::Instance()->LoadSpriteFromUri(uri, [life = std::move(life), portrait = Engine::Ref(portrait)](auto sprite) {
        if (life.expired() || !sprite) return;
        if (Capos::CapoIconComponent* live = portrait.Get()) live->SetSocialImage(true, std::move(sprite));
    });
}

}  // namespace DV::ViewController
