/*
 * Fills one lobby entry with a candidate and reports the press on it. FillData writes the plain
 * texts at once and starts two slower jobs: the picture, which may arrive through a callback, and
 * EnemyCaposData, which adds the gate guardians one by one. Entries are pooled and refilled, so
 * each job must not write into a later candidate's entry: m_Fill marks the picture requests, and
 * the count routine is replaced. AttackCounted turns true when the count has ended.
 */
#include "src/raid/lobby/RaidSocial_Target.h"

#include <fmt/format.h>

#include "platform/routines/Wait.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/rules/Formulas.h"
#include "src/core/server/ServerComConstants.h"
#include "src/startup/pictures/SpriteLoader.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ViewController {

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}

bool DevelopmentEnvironment() { return !ServerCom::ServerComConstants::InProdEnv() && !ServerCom::ServerComConstants::InStagEnv(); }

}  // namespace

// Profile levels count from 0 and are shown from 1 with at least two digits: 0 gives "01", 11
// gives "12", 99 gives "100".
std::string RaidSocial_Target::LevelText(int32_t profileLevel) { return fmt::format("{:02}", profileLevel + 1); }

std::string RaidSocial_Target::NameOf(const Model::PlayerProfile* profile) {
    if (profile && profile->displaySocialData && !Model::TextOrEmpty(profile->socialName).empty())
        return std::string(Model::TextOrEmpty(profile->socialName));
    if (profile && Utils::LanguageDynamicService::IsAlive()) {
        std::string name = Utils::LanguageDynamicService::Instance()->GetProfileName(profile);
        // An empty profile name falls through to the unknown player's text, or to the bare key
        // when no language service is alive.
        if (!name.empty()) return name;
    }
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey("PlayerProfile_Unknown") : "PlayerProfile_Unknown";
}

void RaidSocial_Target::Awake() {
    if (Engine::Button* button = btnTarget.Get()) *m_Press = button->onClick.Add(this, [this] { Press(); });
}

void RaidSocial_Target::OnDestroy() {
    if (Engine::Button* button = btnTarget.Get(); button && *m_Press) button->onClick.Remove(*m_Press);
    // The count routine works through a raw pointer to this entry, so it must not outlive it.
    m_Count.Stop();
}

int RaidSocial_Target::GuardianIconsShown() const {
    if (!*m_Guardians) return 0;
    int shown = 0;
    for (auto& icon : (*m_Guardians)->getList())
        if (icon && icon->GetGameObject()->ActiveSelf()) ++shown;
    return shown;
}

void RaidSocial_Target::ReturnGuardians() {
    if (*m_Guardians) (*m_Guardians)->ReturnAllToPool();
}

void RaidSocial_Target::FillData(Model::Ref<Model::RaidCandidate> target, TypeTargetList type) {
    // Clears the icons of the candidate before, since pooled entries are filled many times.
    ReturnGuardians();
    candidate = std::move(target);
    // Has to precede ShowAvatar, which captures the new number for its picture callback.
    ++m_Fill;
    const auto tab = static_cast<size_t>(type);
    if (Engine::Image* holder = imgHolder.Get(); holder && tab < holders.size() && holders[tab]) holder->SetSprite(holders[tab]);
    const Model::PlayerProfile* profile = candidate ? candidate->profile.get() : nullptr;
    if (Engine::Text* id = txDebugUserId.Get()) {
        const bool development = DevelopmentEnvironment();
        id->GetGameObject()->SetActive(development);
        if (development) id->SetText(candidate ? std::string(Model::TextOrEmpty(candidate->userId)) : std::string());
        // The board level is stored from 0 as well: level 4 reads 5.
        if (development && candidate) SetText(stageId, std::to_string(candidate->level + 1));
    }
    ShowAvatar(profile);
    // Lowered before the count starts, otherwise the lobby's EntriesFilled would still see the
    // result of the last fill.
    m_Counted = false;
    m_Count.Run(this, EnemyCaposData(this, candidate), Engine::RoutineMode::Replace);
    SetText(txTargetName, NameOf(profile));
    SetText(txtCoins, Utils::Formulas::ConvertAmountToFormat(candidate ? candidate->bankScReward : 0));
    SetText(txTargetLvl, LevelText(profile ? profile->level : 0));
}

void RaidSocial_Target::ShowAvatar(const Model::PlayerProfile* profile) {
    Capos::CapoIconComponent* icon = capoIcon.Get();
    if (!icon) return;
    if (profile && profile->displaySocialData && Startup::SpriteLoader::IsAlive()) {
        // The loader only fetches from the allowed picture hosts; anything else comes back as the placeholder.
        const int fill = m_Fill;
        // The callback may come after the entry is destroyed, so it holds a reference it can test
        // and not the bare pointer.
        Engine::Ref<RaidSocial_Target> self(this);
        Startup::SpriteLoader::Instance()->LoadSpriteFromUri(std::string(Model::TextOrEmpty(profile->pictureUri)),
                                                             [self, fill](std::shared_ptr<Engine::Sprite> sprite) {
                                                                 RaidSocial_Target* live = self.Get();
                                                                 // Drops a late picture: if fill 3 asked for it and
                                                                 // the entry is now on fill 4, the picture belongs to
                                                                 // another candidate.
                                                                 if (!live || live->m_Fill != fill) return;
                                                                 if (Capos::CapoIconComponent* shown = live->capoIcon.Get())
                                                                     shown->SetSocialImage(true, std::move(sprite));
                                                             });
        return;
    }
    // Switches the social picture off first, because an entry used before may still show one.
    icon->SetSocialImage(false, nullptr);
    const std::string avatar = profile ? std::string(Model::TextOrEmpty(profile->avatar)) : std::string();
    // Only avatar names containing "capo" are passed on; others, and a missing profile, become
    // "none".
    icon->FillData(avatar.find("capo") != std::string::npos ? avatar : std::string("none"), std::function<void()>{});
}

Engine::Routine RaidSocial_Target::EnemyCaposData(RaidSocial_Target* self, Model::Ref<Model::RaidCandidate> target) {
    co_await Engine::Wait::Frame();
    int total = 0;
    SetText(self->txAttack, "0");
    if (target && target->gateDefense) {
        // The icon pool is made when the first candidate with a gate defence needs it, and later
        // fills of this entry reuse it. Without a template the attack is still added up, just
        // without icons.
        if (!*self->m_Guardians)
            if (Capos::CapoIconComponent* pref = self->prefSocial.Get())
                *self->m_Guardians = std::make_unique<TemplatePool<Capos::CapoIconComponent>>(pref->GetGameObject(), 6, self->container.Get());
        for (const auto& guardian : *target->gateDefense) {
            if (!guardian) continue;
            const std::string id(Model::TextOrEmpty(guardian->capoId));
            if (*self->m_Guardians)
                if (Capos::CapoIconComponent* icon = (*self->m_Guardians)->Pick()) icon->FillDataLevel(id, guardian->level);
            // The icon appears first and its attack follows one step later. Two guardians with
            // maximum attacks of 10 and 25 show "0", then "10" after 0.2 seconds and "35" after
            // 0.4.
            co_await Engine::Wait::Seconds(kGuardianStep);
            // The answer's own attack figure is not trusted: the configuration's maximum is shown.
            total += ServerMediation::FormulaService::GetCapoMaxAttack(ServerMediation::ConfigId(id), guardian->level);
            SetText(self->txAttack, std::to_string(total));
        }
    }
    // Also reached without a gate defence, where the total stays 0 and the count is over after one
    // frame.
    SetText(self->txAttack, std::to_string(total));
    self->m_Counted = true;
}

void RaidSocial_Target::Press() {
    if (!candidate) return;
    // Icons go back first, because the callback can close the lobby and return this entry to its
    // pool.
    ReturnGuardians();
    if (OnPicked) OnPicked(candidate);
}

}  // namespace DV::ViewController
