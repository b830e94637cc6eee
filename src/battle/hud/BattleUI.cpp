/*
 * Fills the battle header from profiles, team formulas and replayed turns. SetTeamStats shows
 * computed totals before the fight, and BoostActive adds to whatever is shown then. The first
 * UpdateTurn sets the bar totals and later turns move only the progress inside them. Each turn
 * also stores its HP and attack, which UpdeteProgress and the next turn's pulse check start from.
 */
#include "src/battle/hud/BattleUI.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/rules/FormulaService.h"
#include "src/startup/pictures/SpriteLoader.h"
#include "src/startup/signin/AuthMediationService.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"

using DV::Model::TextOrEmpty;
using DV::ServerMediation::FormulaService;

namespace {

std::string Localized(const char* key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : std::string(key);
}

// A shown number read back; 0 when the text is not one.
int ParseShown(const Engine::Text* text) {
    if (!text) return 0;
    const std::string& shown = text->GetText();
    int value = 0;
    // Digits at the start are enough, so "12 x" reads as 12. Empty text, text without a leading
    // number and a number too large for int give 0.
    const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
    return error == std::errc() ? value : 0;
}

void SetNumber(Engine::Text* text, int value) {
    if (text) text->SetText(std::to_string(value));
}

// The total goes in first so that the progress is set against the new range.
void SetBar(ProgressBar* bar, int total, int value, bool immediate) {
    if (!bar) return;
    bar->SetTotal(total, false);
    bar->SetProgress(value, immediate, false, false);
}

}  // namespace

void BattleUI::Open() {
    GetGameObject()->SetActive(true);
    if (UIAnimationPlayer* track = animationPlayer.Get()) track->PlayForward();
}

void BattleUI::Close() {
    // The closing animation is played only while the object is active in the hierarchy; otherwise,
    // or without a track, the object is switched off directly.
    if (UIAnimationPlayer* track = animationPlayer.Get(); track && GetGameObject()->ActiveInHierarchy()) track->PlayBackwards();
    else GetGameObject()->SetActive(false);
}

void BattleUI::Hide() { GetGameObject()->SetActive(false); }

bool BattleUI::IsShown() const { return GetGameObject()->ActiveSelf(); }

void BattleUI::FillProfile(bool enemy, const DV::Model::PlayerProfile* profile) {
    DV::Capos::CapoIconComponent* avatar = enemy ? enemyAvatar.Get() : userAvatar.Get();
    Engine::Text* name = enemy ? txtEnemyTeamName.Get() : txtUserTeamName.Get();
    using DV::Auth::AuthMediationService;
    const bool socialPlayer = AuthMediationService::IsAlive() && AuthMediationService::Instance()->IsInSocialMode();
    // An enemy's social name and picture need only the profile's own flag, while the player's also
    // need the session to be in social mode.
    const bool social = profile && profile->displaySocialData && (enemy || socialPlayer);
    if (social) {
        // The picture arrives later, through the sprite loader's checked download.
        if (name) name->SetText(std::string(TextOrEmpty(profile->socialName)));
        const std::string uri(TextOrEmpty(profile->pictureUri));
        if (avatar && !uri.empty())
            DV::Startup::SpriteLoader::Instance()->LoadSpriteFromUri(uri, [life = std::weak_ptr<bool>(m_Life), avatar = Engine::Ref(avatar)](auto sprite) {
                if (life.expired() || !sprite) return;
                if (DV::Capos::CapoIconComponent* live = avatar.Get()) live->SetSocialImage(true, std::move(sprite));
            });
        return;
    }
    if (avatar) {
        // The social picture is turned off before the capo portrait is filled in, since the same
        // avatar may have shown one for an earlier profile. A missing profile or avatar id uses
        // the id "none".
        avatar->SetSocialImage(false, nullptr);
        const std::string capo = profile ? std::string(TextOrEmpty(profile->avatar)) : std::string();
        avatar->FillData(capo.empty() ? std::string("none") : capo, 0.0f);
    }
    std::string shown;
    if (profile && DV::Utils::LanguageDynamicService::IsAlive()) shown = DV::Utils::LanguageDynamicService::Instance()->GetProfileName(profile);
    // With no profile, no language service or an empty name, the enemy is labelled with
    // KEY_UNKNOWN and the player with KEY_USER_TEAM.
    if (shown.empty()) shown = Localized(enemy ? KEY_UNKNOWN : KEY_USER_TEAM);
    if (name) name->SetText(shown);
}

void BattleUI::SetBattleInfo(const BattleInfo& info) {
    FillProfile(false, info.userProfile.get());
    FillProfile(true, info.enemyProfile.get());
    if (Engine::Text* arena = txtBusinessName.Get()) arena->SetText(info.combatScenario);
}

// The same hp serves as total and value, so the bar is full after this call.
void BattleUI::SetSide(bool enemy, int power, int hp, bool immediate) {
    SetNumber(enemy ? attackEnemy.Get() : attackLocal.Get(), power);
    SetBar(enemy ? progressEnemy.Get() : progressLocal.Get(), hp, hp, immediate);
}

void BattleUI::SetTeamStats(const DV::Model::RefList<DV::Model::CombatBotInfo>& bots, bool isEnemy) {
    SetSide(isEnemy, FormulaService::GetCombatPower(bots), FormulaService::GetCombatHP(bots), false);
}

void BattleUI::SetTeamStats(const std::vector<std::string>& capoIds, bool isEnemy) {
    SetSide(isEnemy, FormulaService::GetCombatPower(capoIds, isEnemy), FormulaService::GetCombatHP(capoIds, isEnemy), false);
}

void BattleUI::UpdateTurn(const DV::Model::CombatTurn& turn, bool firstTurn) {
    int localATK = turn.LocalATK;
    int localHP = turn.LocalHP;
    if (firstTurn) {
        // The boost mod the first turn carries first on each of the player's capos.
        int hpBoost = 0, atkBoost = 0;
        if (m_Boost && m_Boost() && turn.LocalTeam) {
            for (const auto& combatant : *turn.LocalTeam) {
                // Only the front mod of each combatant is counted as boost. With three capos whose
                // front mod is hp 50 and a MaxLocalHP of 900, the player's bar starts at 1050 of
                // 1050.
                if (!combatant || !combatant->Mods || combatant->Mods->empty() || !combatant->Mods->front()) continue;
                const DV::Model::CombatantMod& mod = *combatant->Mods->front();
                const std::string_view stat = TextOrEmpty(mod.stat);
                if (stat == "hp") hpBoost += mod.amount;
                else if (stat == "atk") atkBoost += mod.amount;
            }
        }
        localATK += atkBoost;
        localHP = turn.MaxLocalHP + hpBoost;
        SetBar(progressLocal.Get(), localHP, localHP, true);
        SetBar(progressEnemy.Get(), turn.MaxEnemyHP, turn.EnemyHP, true);
        Engine::Debug::Log(fmt::format("Init LOCAL-> HP: {0} ATK: {1}", localHP, localATK));
        Engine::Debug::Log(fmt::format("Init ENEMY-> HP: {0} ATK: {1}", turn.EnemyHP, turn.EnemyATK));
    } else {
        // The pulses compare with the previous turn, so they must come before the prev fields are
        // overwritten below. After the first turn the stored local attack includes the boost.
        if (localATK != prevLocalATK)
            if (UIAnimationPlayer* pulse = animLocal.Get()) pulse->PlayForward();
        if (turn.EnemyATK != prevEnemyATK)
            if (UIAnimationPlayer* pulse = animEnemy.Get()) pulse->PlayForward();
        if (ProgressBar* bar = progressLocal.Get()) bar->SetProgress(turn.LocalHP, false, false, false);
        if (ProgressBar* bar = progressEnemy.Get()) bar->SetProgress(turn.EnemyHP, false, false, false);
    }
    // UpdeteProgress counts on from these values, so each turn replaces whatever its hits had
    // added up to.
    temp_LocalHP = localHP;
    temp_EnemyHP = turn.EnemyHP;
    prevLocalATK = localATK;
    prevEnemyATK = turn.EnemyATK;
    SetNumber(attackLocal.Get(), localATK);
    SetNumber(attackEnemy.Get(), turn.EnemyATK);
}

// Adds the boost once for each placed capo, on top of what the header shows: a bar at 400 with
// three capos and an amount of 50 becomes 550 of 550. A second call would add it again, and a
// later SetTeamStats for the player's side overwrites it. Without m_PlacedCount the count is 0 and
// the figures keep their value.
void BattleUI::BoostActive(const DV::Model::CombatBoostData& boost) {
    const int n = m_PlacedCount ? m_PlacedCount() : 0;
    const std::string_view stat = TextOrEmpty(boost.stat);
    if (stat == "hp") {
        ProgressBar* bar = progressLocal.Get();
        if (!bar) return;
        const int value = static_cast<int>(bar->progress()) + n * boost.amount;
        SetBar(bar, value, value, false);
    } else if (stat == "atk") {
        SetNumber(attackLocal.Get(), ParseShown(attackLocal.Get()) + n * boost.amount);
    }
}

// The amount is signed and side 0 is the player. The running total is kept in the temp field and
// not read from the bar, so successive hits add up: 300 with -40 and then -60 shows 260, then 200.
void BattleUI::UpdeteProgress(int side, int amount) {
    int& shown = side == 0 ? temp_LocalHP : temp_EnemyHP;
    shown += amount;
    if (ProgressBar* bar = side == 0 ? progressLocal.Get() : progressEnemy.Get()) bar->SetProgress(shown, false, false, false);
}

int BattleUI::ShownAttack(int side) const { return ParseShown(side == 0 ? attackLocal.Get() : attackEnemy.Get()); }
