/*
 * Switches the parts of an avatar on and off and keeps one replaceable click action per avatar.
 * Setting an image or locking replaces both the look and the action, while the button listener
 * added in Awake stays the same. The social picture is a separate widget whose frame is toggled on
 * its own, and its start-up routine waits for the profile controller before deciding whether to
 * hide it.
 */
#include "src/startup/profile/AvatarWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/pictures/CapoIcons.h"
#include "src/startup/profile/ProfileController.h"

namespace DV::Startup {

namespace {
void Show(Engine::Component* component, bool shown) {
    if (component) component->GetGameObject()->SetActive(shown);
}
}  // namespace

// The listener reads m_Click at the moment of the click, so later changes of the action need no
// new registration.
void AvatarComp::Awake() {
    if (!btn) btn = GetComponent<Engine::Button>();
    if (Engine::Button* button = btn.Get()) {
        button->onClick.Add(this, [this] {
            if (m_Click) m_Click();
        });
    }
}

// The holder stays visible behind a portrait too. With "none" the avatar counts as locked, but key
// keeps "none", whereas SetAsLocked empties it.
void AvatarComp::SetImage(const std::string& avatarKey, std::function<void()> onclick) {
    key = avatarKey;
    Show(imgHolder.Get(), true);
    if (avatarKey == NoAvatar) {
        Show(imgCapo.Get(), false);
        FillLocked(std::move(onclick));
        return;
    }
    Show(imgCapo.Get(), true);
    FillPortrait(avatarKey, std::move(onclick));
}

void AvatarComp::SetAsLocked(std::function<void()> onclick) {
    key.clear();
    Show(imgCapo.Get(), false);
    Show(imgHolder.Get(), true);
    FillLocked(std::move(onclick));
}

void AvatarComp::SetOnClickListener(std::function<void()> action) { m_Click = std::move(action); }

// An empty onclick clears the earlier action, so clicks then do nothing.
void AvatarComp::FillPortrait(const std::string& capoId, std::function<void()> onclick) {
    m_Locked = false;
    if (Engine::Image* image = imgCapo.Get()) image->SetSprite(CapoIconProvider().CapoIcon(capoId));
    m_Click = std::move(onclick);
}

void AvatarComp::FillLocked(std::function<void()> onclick) {
    m_Locked = true;
    m_Click = std::move(onclick);
}

void AvatarSocialComp::SetSocialImage(bool shown, std::shared_ptr<Engine::Sprite> sprite) {
    if (Engine::GameObject* mask = maskContainer.Get()) mask->SetActive(shown);
    if (Engine::Image* picture = imgFBPicture.Get()) picture->SetSprite(std::move(sprite));
}

// Reads the frame's own active flag; a missing frame counts as not shown.
bool AvatarSocialComp::Shown() const {
    const Engine::GameObject* mask = maskContainer.Get();
    return mask && mask->ActiveSelf();
}

void AvatarSocialComp::InitImage() { StartRoutine(InitRoutine(this)); }

// CustomStart launches this before it sets IsInitialize, so the wait normally ends after the first
// UpdateProfile. A missing state or profile counts as not social. For a social profile nothing is
// touched here, since UpdateProfile loads that picture.
Engine::Routine AvatarSocialComp::InitRoutine(AvatarSocialComp* self) {
    while (!ProfileController::IsAlive() || !ProfileController::Instance()->IsInitialize) co_await Engine::Wait::Frame();
    auto* state = ServerMediation::GameStateService::Instance()->GameState();
    const bool social = state && state->PlayerProfile && state->PlayerProfile->displaySocialData;
    if (social) co_return;
    self->SetSocialImage(false, nullptr);
    if (AvatarComp* avatar = self->avatar.Get())
        if (Engine::Image* holder = avatar->imgHolder.Get()) holder->GetGameObject()->SetActive(true);
}

}  // namespace DV::Startup
