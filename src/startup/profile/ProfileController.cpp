/*
 * Holds a working copy of the player's profile and pushes it to the views as either the social or
 * the custom face. CustomStart subscribes to the game state, fills the copy and draws it; from
 * then on state changes, edits and the toggle all end in UpdateProfile. Edits are made on a
 * separate copy and reach CachedProfile through the server's answer, whereas the toggle changes
 * only cachedSocialMode until the pop-up closes. Callbacks that may arrive late hold a weak
 * reference to m_Life and do nothing once the controller is gone.
 */
#include "src/startup/profile/ProfileController.h"

#include "platform/core/Debug.h"
#include "src/core/services/ClientAPIService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/pictures/SpriteLoader.h"
#include "src/startup/profile/ProfileSeams.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Startup {

namespace {
Model::GameState* State() { return ServerMediation::GameStateService::Instance()->GameState(); }

std::string Text(const Model::Text& text) { return std::string(Model::TextOrEmpty(text)); }

size_t OwnedCapos(const Model::GameState* state) {
    return state && state->CapoStates ? state->CapoStates->size() : 0;
}
}  // namespace

// Drops an earlier subscription first, so that a second start does not leave two handlers on the
// container.
void ProfileController::CustomStart() {
    Unsubscribe();
    if (auto* container = ServerMediation::GameStateService::Instance()->Container()) {
        m_Subscribed = container;
        m_StateToken = container->OnGameStateChanged.Add(this, [this] { OnGameStateChanged(); });
    }
    ProfileUI* ui = profileUI.Get();
    // This starts routines that wait for IsInitialize, so it can run before the profile is filled.
    if (ui) ui->InitAvatars();
    if (!CachedProfile) CachedProfile = std::make_shared<Model::PlayerProfile>();
    // Without a game state the copy from an earlier start, or a new empty one, is shown.
    if (Model::GameState* state = State()) CachedProfile->Clone(state->PlayerProfile.get());
    UpdateProfile();
    if (ui) ui->OnClose = [this] { OnProfileClosed(); };
    // Set last: the avatar routines poll this flag and must not go on before the profile is drawn.
    IsInitialize = true;
}

void ProfileController::Clean() {
    IsInitialize = false;
    Unsubscribe();
}

void ProfileController::OnDestroy() {
    Unsubscribe();
    SingletonAsComponent::OnDestroy();
}

// Can be called repeatedly, as it ends with no subscription recorded. The stored pointer is
// compared with the service's current container before it is used, because the old container may
// no longer exist.
void ProfileController::Unsubscribe() {
    // A container replaced since the subscription took its handlers with it.
    auto* service = ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance() : nullptr;
    if (m_Subscribed && service && service->Container() == m_Subscribed) m_Subscribed->OnGameStateChanged.Remove(m_StateToken);
    m_Subscribed = nullptr;
    m_StateToken = {};
}

// Refreshes the picker's owned capos and the views, but does not copy the state's profile into
// CachedProfile. Entries without an id are left out.
void ProfileController::OnGameStateChanged() {
    auto* service = ServerMediation::GameStateService::Instance();
    Model::GameState* state = service->GameState();
    if (!state || service->InFTUE()) return;
    std::vector<std::string> owned;
    if (state->CapoStates)
        for (const auto& capo : *state->CapoStates)
            if (capo && capo->CapoID) owned.push_back(*capo->CapoID);
    if (ProfileUI* ui = profileUI.Get())
        if (auto* picker = dynamic_cast<IAvatarPicker*>(ui->popUpAvatarSelect.Get())) picker->ReloadAvatars(owned);
    UpdateProfile();
}

// Starts from the choice saved in CachedProfile, not from cachedSocialMode, which the overload
// then overwrites.
void ProfileController::UpdateProfile() {
    const bool social = CachedProfile && CachedProfile->displaySocialData &&
                        Auth::AuthMediationService::Instance()->IsInSocialMode();
    UpdateProfile(social);
}

void ProfileController::UpdateProfile(bool socialMode) {
    if (!CachedProfile) CachedProfile = std::make_shared<Model::PlayerProfile>();
    // Must be set before the picture is requested: a cached or refused picture calls back at once,
    // and the callback checks this flag.
    cachedSocialMode = socialMode;
    Model::GameState* state = State();
    const int level = state ? state->VisualBoardLevel() : 0;
    const size_t capos = OwnedCapos(state);
    ProfileUI* ui = profileUI.Get();
    PopUpProfile* popUp = ui ? ui->popUpProfile.Get() : nullptr;

    if (socialMode) {
        // If either value is missing, both are taken from the signed-in account. They are written
        // into CachedProfile, so a later send carries them too.
        if (Model::IsNullOrEmpty(CachedProfile->socialName) || Model::IsNullOrEmpty(CachedProfile->pictureUri)) {
            if (auto social = Auth::AuthMediationService::Instance()->GetSocialProfile()) {
                CachedProfile->socialName = social->name;
                CachedProfile->pictureUri = social->uri;
            }
        }
        if (ui) ui->SetUsername(Text(CachedProfile->socialName), false);
        SpriteLoader::Instance()->LoadSpriteFromUri(
            Text(CachedProfile->pictureUri), [life = std::weak_ptr<bool>(m_Life), this](auto sprite) {
                // The life check comes first because the members may be gone. A picture that
                // arrives after a switch to the custom face is dropped, or it would cover the
                // avatar.
                if (life.expired() || !cachedSocialMode) return;
                if (ProfileUI* live = profileUI.Get()) live->SetSocialAvatar(std::move(sprite));
            });
        if (popUp) popUp->SetSocialMode();
    } else {
        std::string name;
        if (Utils::LanguageDynamicService* composer = Utils::LanguageDynamicService::Instance())
            name = composer->GetProfileName(CachedProfile.get());
        // Covers both a missing composer and an empty composed name.
        if (name.empty()) name = LanguageService::Instance()->GetMessageByKey(KEY_UNKNOWN_NAME);
        if (ui) {
            ui->SetUsername(name, true);
            ui->SetAvatar(Text(CachedProfile->avatar));
            ui->SetAvatarBoardGame(Text(CachedProfile->avatar));
        }
        if (popUp) {
            popUp->SetCustomMode();
            // A null sprite hides the social pictures left from the other face.
            popUp->SetSocialAvatar(nullptr);
        }
    }

    if (ui) {
        ui->SetBoardScoreBoardGame(level);
        ui->SetBoardScore(level);
        const auto& configs = ServerMediation::ConfigMediationService::Instance()->CapoConfig();
        // With 12 capos owned and 40 configured this reads "12/40"; without a configuration it
        // reads "12/0".
        ui->SetCaposScore(std::to_string(capos) + "/" + std::to_string(configs ? configs->size() : 0));
    }
    if (popUp) {
        // Depends on the sign-in, not on the face shown, so a signed-in player on the custom face
        // still gets the toggle to switch back.
        if (Auth::AuthMediationService::Instance()->IsInSocialMode())
            popUp->ShowSocialToggle(cachedSocialMode, [this] { OnToggleSocial(); });
        else
            popUp->HideSocialToggle();
    }
}

void ProfileController::UpdateProfileBoardGame() {
    if (ProfileUI* ui = profileUI.Get()) {
        Model::GameState* state = State();
        ui->SetBoardScoreBoardGame(state ? state->VisualBoardLevel() : 0);
    }
}

// Edits a copy, because Send compares it with CachedProfile to tell whether anything changed.
void ProfileController::ChangeAvatar(const std::string& avatarKey) {
    Model::PlayerProfile changed;
    changed.Clone(CachedProfile.get());
    changed.avatar = avatarKey;
    // Carries along a toggle not yet saved: going to a picker closes the pop-up without running
    // OnClose.
    changed.displaySocialData = cachedSocialMode;
    Send(changed);
}

void ProfileController::ChangeTitle(const std::string& t1, const std::string& t2, const std::string& t3) {
    Model::PlayerProfile changed;
    changed.Clone(CachedProfile.get());
    changed.title1 = t1;
    changed.title2 = t2;
    changed.title3 = t3;
    changed.displaySocialData = cachedSocialMode;
    Send(changed);
}

void ProfileController::Send(const Model::PlayerProfile& changed) {
    // Nothing to send, so this call merely closes the picker.
    if (changed.IsEqual(CachedProfile.get())) {
        OnProfileUpdated(changed);
        return;
    }
    // A failed request is settled by the server error service; the picker stays open meanwhile.
    ServerMediation::ClientAPIService::Instance()->UpdatePlayerProfile(
        changed, [life = std::weak_ptr<bool>(m_Life), this](Model::Ref<Model::PlayerProfile> answer) {
            if (life.expired() || !answer) return;
            OnProfileUpdated(*answer);
        });
}

// Takes over the server's version, not the one sent, and redraws before the picker closes so that
// the profile pop-up reopens with the new values.
void ProfileController::OnProfileUpdated(const Model::PlayerProfile& profile) {
    if (!profile.IsEqual(CachedProfile.get())) {
        if (!CachedProfile) CachedProfile = std::make_shared<Model::PlayerProfile>();
        CachedProfile->Clone(&profile);
        UpdateProfile(profile.displaySocialData);
    }
    CloseCurrentPopup();
}

void ProfileController::CloseCurrentPopup() {
    ProfileUI* ui = profileUI.Get();
    if (!ui) return;
    if (ProfileUI::IsOpen(ui->popUpUsernameSelect.Get())) ui->CloseTitleSelect();
    else if (ProfileUI::IsOpen(ui->popUpAvatarSelect.Get())) ui->CloseAvatarSelect();
}

// Only the view changes here; OnProfileClosed saves the choice.
void ProfileController::OnToggleSocial() { UpdateProfile(!cachedSocialMode); }

// Toggling twice brings back the saved value, so nothing is sent. Otherwise the new value is
// stored locally at once and the answer is not waited for.
void ProfileController::OnProfileClosed() {
    if (!CachedProfile || cachedSocialMode == CachedProfile->displaySocialData) return;
    CachedProfile->displaySocialData = cachedSocialMode;
    ServerMediation::ClientAPIService::Instance()->UpdatePlayerProfile(*CachedProfile, nullptr);
}

}  // namespace DV::Startup
