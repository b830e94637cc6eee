/*
 * Fills the event-ended window from a player profile and an optional late-rewards record, then
 * hands the rewards to the reveal window when the player confirms. FillData stores the reward list
 * in lateRewards and OnConfirm reads it from there, so what is revealed comes from the last fill.
 * Widgets are tested before use, so a template without some of them still fills the rest.
 */
#include "src/events/window/EventResultsPopUp.h"

#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventsUI.h"
#include "src/startup/pictures/SpriteLoader.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::ViewController {

void EventResultsPopUp::Start() {
    // The flag keeps a second Start from adding the handler again, which would run OnConfirm twice
    // for one press. A missing button leaves it false.
    if (m_Wired || !btnConfirm) return;
    m_Wired = true;
    btnConfirm->onClick.Add(this, [this] { OnConfirm(); });
}

void EventResultsPopUp::PopInVisuals() {
    AnimatedPopUp::PopInVisuals();
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::RAID_ENDED_POPUP);
}

void EventResultsPopUp::FillData(const Model::LateRewardsData* data, const Model::PlayerProfile& profile) {
    const Model::GameState* state = ServerMediation::GameStateService::Instance()->GameState();
    // A null game state counts as the board context.
    SetContext(state && state->InRaidMode ? GameContext::raid : GameContext::board);
    if (txt_EventTitle) txt_EventTitle->SetText(EventsUI::Localised(ServerMediation::EventServiceConstants::EVENT_COMPLETE_TITLE));
    if (txt_BoardLevel) txt_BoardLevel->SetText(std::to_string(profile.level));
    if (targetAvatar) {
        // The picture callbacks hold this reference instead of the pop-up and test it on arrival,
        // since the image may be gone by then. The locked avatar is set first and stays whenever
        // no picture replaces it.
        Engine::Ref<Engine::Image> avatar = targetAvatar;
        targetAvatar->SetSprite(lockedAvatar);
        const std::string key(Model::TextOrEmpty(profile.avatar));
        if (profile.displaySocialData) {
            // Through the sprite loader: only the allowed picture hosts, size-capped, and the refused-picture
            // sprite when the picture cannot be had.
            Startup::SpriteLoader::Instance()->LoadSpriteFromUri(std::string(Model::TextOrEmpty(profile.pictureUri)),
                                                                 [avatar](std::shared_ptr<Engine::Sprite> picture) {
                                                                     if (avatar && picture) avatar->SetSprite(std::move(picture));
                                                                 });
        } else if (key.find("capo") != std::string::npos) {
            if (auto* capos = RewardRevealNeighbours().capoIcons)
                targetAvatar->SetSprite(capos->GetCapoVisuals(key, [avatar](std::shared_ptr<Engine::Sprite> picture) {
                                                 if (avatar && picture) avatar->SetSprite(std::move(picture));
                                             }).portrait);
        }
    }
    if (txt_UserName) {
        // An empty name from either source, or a language service that is gone, ends at the
        // unknown-player text.
        std::string name;
        if (profile.displaySocialData) name = std::string(Model::TextOrEmpty(profile.socialName));
        else if (Utils::LanguageDynamicService::IsAlive()) name = Utils::LanguageDynamicService::Instance()->GetProfileName(&profile);
        if (name.empty()) name = EventsUI::Localised(std::string(Utils::LanguageDynamicService::KEY_UNKNOWNPLAYER));
        txt_UserName->SetText(name);
    }
    // Null data and an absent list both become nullopt; an empty list is treated the same way
    // through the flag below.
    lateRewards = data ? data->lateRewards : std::nullopt;
    const bool any = lateRewards && !lateRewards->empty();
    if (showcase) {
        showcase->Initialize();
        showcase->Clear();
        if (any) showcase->InjectData(lateRewards, kMaxRewards);
    }
    if (rewardsLabel) rewardsLabel->SetActive(any);
    if (noRewardsLabel) noRewardsLabel->SetActive(!any);
}

void EventResultsPopUp::OnConfirm() {
    // Closing and the callback come before the reward test, so the listener is told even when
    // there is nothing to reveal.
    Close();
    if (OnClosePopup) OnClosePopup();
    if (!lateRewards || lateRewards->empty() || !ObtainRewardsController::IsAlive()) return;
    // Null entries are dropped: a list of three with one null reveals two.
    std::vector<Model::RewardData> shown;
    for (const auto& reward : *lateRewards)
        if (reward) shown.push_back(*reward);
    ObtainRewardsController::Instance()->OpenPopUpReward_Gacha(kRevealVisual, std::move(shown), nullptr);
}

}  // namespace DV::ViewController
