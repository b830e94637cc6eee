/*
 * Writes the profile's values into the labels, avatars and object groups of the pop-up, skipping
 * references that are not set. It decides nothing about the profile itself: the controller picks
 * the face and calls the matching setters. The toggle's click action is held here and swapped on
 * each refresh, behind one listener added in Awake.
 */
#include "src/startup/profile/PopUpProfile.h"

#include "platform/core/GameObject.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

namespace {
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(shown);
}
void SetActive(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool shown) {
    for (const auto& object : objects) SetActive(object, shown);
}
void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* live = label.Get()) live->SetText(text);
}
std::string Localised(std::string_view key) { return LanguageService::Instance()->GetMessageByKey(key); }
}  // namespace

// Called on each profile refresh for a signed-in player; it only replaces the stored action, so
// listeners do not pile up on the button.
void PopUpProfile::ShowSocialToggle(bool socialMode, std::function<void()> onClick) {
    SetActive(gameObjectSocialToggle, true);
    m_ToggleClick = std::move(onClick);
    RefreshSocialMode(socialMode);
}

void PopUpProfile::Awake() {
    AnimatedPopUp::Awake();
    if (Engine::Button* toggle = btnSocialToggle.Get())
        toggle->onClick.Add(this, [this] {
            if (m_ToggleClick) m_ToggleClick();
        });
}

// The action is dropped as well, so a click arriving after this does nothing.
void PopUpProfile::HideSocialToggle() {
    SetActive(gameObjectSocialToggle, false);
    m_ToggleClick = nullptr;
}

// One of the on and off objects is active at a time, and the label joins two localised texts with
// a space.
void PopUpProfile::RefreshSocialMode(bool socialMode) {
    SetActive(gameObjectSocialOn, socialMode);
    SetActive(gameObjectSocialOff, !socialMode);
    SetText(txSocialMode, Localised(KEY_TEXT_SOCIAL_MODE) + " " + Localised(socialMode ? KEY_TEXT_ON : KEY_TEXT_OFF));
}

// Shows first and hides second, so an object in both lists ends up hidden; SetCustomMode works the
// same way round.
void PopUpProfile::SetSocialMode() {
    SetActive(gameObjectsSocial, true);
    SetActive(gameObjectsCustom, false);
}

void PopUpProfile::SetCustomMode() {
    SetActive(gameObjectsCustom, true);
    SetActive(gameObjectsSocial, false);
}

// The custom name goes on the social label too, replacing a social name left there;
// SetSocialUsername leaves the custom label alone.
void PopUpProfile::SetUsername(const std::string& name) {
    SetText(txUsername, name);
    SetText(txSocialUsername, name);
}

void PopUpProfile::SetSocialUsername(const std::string& name) { SetText(txSocialUsername, name); }

// A null sprite hides the frames and clears their pictures. The sprite is copied to each widget,
// because moving it would leave the later ones with null.
void PopUpProfile::SetSocialAvatar(std::shared_ptr<Engine::Sprite> sprite) {
    const bool shown = sprite != nullptr;
    for (const auto& picture : {imgSocialAvatar, imgSocialAvatarInTaskMenu, imgSocialAvatarBattle})
        if (AvatarSocialComp* live = picture.Get()) live->SetSocialImage(shown, sprite);
}

// These avatars get no click action; only the look changes.
void PopUpProfile::SetAvatar(const std::string& key) {
    for (const auto& avatar : {imgAvatar, imgAvatarInTaskMenu})
        if (AvatarComp* live = avatar.Get()) live->SetImage(key, nullptr);
}

void PopUpProfile::SetBoardScore(int score) { SetText(txBoardScore, std::to_string(score)); }

void PopUpProfile::SetCapoScore(const std::string& score) { SetText(txCaposScore, score); }

void PopUpProfile::InitAvatars() {
    for (const auto& picture : {imgSocialAvatar, imgSocialAvatarInTaskMenu})
        if (AvatarSocialComp* live = picture.Get()) live->InitImage();
}

}  // namespace DV::Startup
