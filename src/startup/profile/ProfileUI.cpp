/*
 * Connects the scene's buttons to the profile pop-up and its pickers, and passes the controller's
 * values on to the pop-up and the board's own widgets. Opening redraws the profile first, and
 * closing reports through OnClose, where the controller saves the social toggle. Moves between the
 * pop-up and a picker go through one routine that waits for the old one to close before opening
 * the next.
 */
#include "src/startup/profile/ProfileUI.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/startup/profile/ProfileController.h"

namespace DV::Startup {

// A controller that already has a view keeps it.
void ProfileUI::Awake() {
    // The views of the scene are the controller's unless it was given others.
    ProfileController* controller = ProfileController::Instance();
    if (!controller->profileUI) controller->profileUI = this;
}

void ProfileUI::Start() {
    if (PopUpProfile* profile = popUpProfile.Get()) {
        if (Engine::Button* back = profile->btnBack.Get()) back->onClick.Add(this, [this] { CloseProfile(); });
        if (Engine::Button* edit = profile->btnEditAvatar.Get()) edit->onClick.Add(this, [this] { OpenAvatarSelect(); });
        if (Engine::Button* edit = profile->btnEditUsername.Get()) edit->onClick.Add(this, [this] { OpenTitleSelect(); });
    }
    if (Engine::Button* button = btnPlayerProfile.Get()) button->onClick.Add(this, [this] { OpenProfile(); });
}

// Runs at each board start; the board avatar's action is replaced, not added.
void ProfileUI::InitAvatars() {
    if (PopUpProfile* profile = popUpProfile.Get()) profile->InitAvatars();
    SetBoardProfileCallback([this] { OpenProfile(); });
}

// Redraws before opening, so the pop-up appears with current values.
void ProfileUI::OpenProfile() {
    ProfileController::Instance()->UpdateProfile();
    if (PopUpProfile* profile = popUpProfile.Get()) profile->Open();
}

// Only this way of closing runs OnClose; Switch closes the pop-up directly, so a visit to a picker
// does not save the toggle.
void ProfileUI::CloseProfile() {
    if (PopUpProfile* profile = popUpProfile.Get()) profile->Close();
    if (OnClose) OnClose();
}

void ProfileUI::OpenAvatarSelect() { Switch(popUpProfile.Get(), popUpAvatarSelect.Get()); }
void ProfileUI::CloseAvatarSelect() { Switch(popUpAvatarSelect.Get(), popUpProfile.Get()); }
void ProfileUI::OpenTitleSelect() { Switch(popUpProfile.Get(), popUpUsernameSelect.Get()); }
void ProfileUI::CloseTitleSelect() { Switch(popUpUsernameSelect.Get(), popUpProfile.Get()); }

// Without a target nothing happens, so the current pop-up is not closed with nothing to follow it.
// The pop-ups travel as references because they may go while the routine waits.
void ProfileUI::Switch(PopUp* from, PopUp* to) {
    if (!to) return;
    m_Switch.Run(this, SwitchRoutine(Engine::Ref<PopUp>(from), Engine::Ref<PopUp>(to)), Engine::RoutineMode::Replace);
}

Engine::Routine ProfileUI::SwitchRoutine(Engine::Ref<PopUp> from, Engine::Ref<PopUp> to) {
    // A pop-up that is not open is not waited for. The wait needs both closed checks to agree, and
    // it also ends if the pop-up disappears.
    if (PopUp* closing = from.Get(); closing && IsOpen(closing)) {
        closing->Close();
        while (from && (!from->IsClosed() || IsOpen(from.Get()))) co_await Engine::Wait::Frame();
    }
    if (PopUp* opening = to.Get()) opening->Open();
    co_await Engine::Wait::Frame();
}

void ProfileUI::SetUsername(const std::string& name, bool custom) {
    PopUpProfile* profile = popUpProfile.Get();
    if (!profile) return;
    if (custom) profile->SetUsername(name);
    else profile->SetSocialUsername(name);
}

// Negative levels show as 0 on the board: -1 gives "0". The pop-up's score is not clamped this
// way.
void ProfileUI::SetBoardScoreBoardGame(int level) {
    if (Engine::Text* label = txtPtsBoard.Get()) label->SetText(std::to_string(std::max(0, level)));
}

void ProfileUI::SetAvatar(const std::string& key) {
    if (PopUpProfile* profile = popUpProfile.Get()) profile->SetAvatar(key);
}

void ProfileUI::SetSocialAvatar(std::shared_ptr<Engine::Sprite> sprite) {
    if (PopUpProfile* profile = popUpProfile.Get()) profile->SetSocialAvatar(std::move(sprite));
}

void ProfileUI::SetBoardScore(int score) {
    if (PopUpProfile* profile = popUpProfile.Get()) profile->SetBoardScore(score);
}

void ProfileUI::SetCaposScore(const std::string& score) {
    if (PopUpProfile* profile = popUpProfile.Get()) profile->SetCapoScore(score);
}

// Only keys containing "capo" give a portrait; an empty key or "none" locks the avatar. Both
// branches pass the open action again, since each replaces the stored one.
void ProfileUI::SetAvatarBoardGame(const std::string& key) {
    AvatarComp* avatar = avatarPlayer.Get();
    if (!avatar) return;
    auto open = [this] { OpenProfile(); };
    if (key.empty() || key.find("capo") == std::string::npos) avatar->SetAsLocked(open);
    else avatar->SetImage(key, open);
}

void ProfileUI::SetBoardProfileCallback(std::function<void()> action) {
    if (AvatarComp* avatar = avatarPlayer.Get()) avatar->SetOnClickListener(std::move(action));
}

}  // namespace DV::Startup
