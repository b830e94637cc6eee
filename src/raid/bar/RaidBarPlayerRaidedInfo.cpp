/*
 * Drives the bar that shows whose board is being raided. CustomStart drops old listeners, hides
 * the bar and, in raid mode only, subscribes to the raid board, the raid rewards and the battle
 * system. Loading the board fills in the player and opens the bar, a reward change refreshes the
 * currency, and leaving the board closes it. Clean undoes the subscriptions while those objects
 * still live; OnDestroy merely forgets them.
 */
#include "src/raid/bar/RaidBarPlayerRaidedInfo.h"

#include "platform/core/Debug.h"
#include "src/battle/system/BattleSystem.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/bar/TargetAvatar.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ViewController {

namespace {

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    // Unassigned or destroyed texts are skipped, so callers need no checks.
    if (Engine::Text* live = text.Get()) live->SetText(value);
}

}  // namespace

std::string RaidBarPlayerRaidedInfo::PlayerName(const Model::PlayerProfile* profile) {
    // An empty social name falls through to the profile's name even when social data may be
    // displayed.
    if (profile && profile->displaySocialData && !Model::TextOrEmpty(profile->socialName).empty())
        return std::string(Model::TextOrEmpty(profile->socialName));
    std::string name;
    if (profile && Utils::LanguageDynamicService::IsAlive()) name = Utils::LanguageDynamicService::Instance()->GetProfileName(profile);
    // Without a language service the key itself is shown.
    if (name.empty()) name = LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey("PlayerProfile_Unknown") : "PlayerProfile_Unknown";
    return name;
}

void RaidBarPlayerRaidedInfo::CustomStart() {
    // Starting again first removes the earlier listeners; otherwise each event would be handled
    // twice.
    Unsubscribe();
    Close();
    const Model::GameState* state =
        ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    // Outside raid mode the bar stays hidden and listens to nothing.
    if (!state || !state->InRaidMode) return;
    BoardControllerRaid* board = BoardControllerRaid::Instance();
    m_Subscriptions.emplace_back(&board->OnRaidBoardLoaded, board->OnRaidBoardLoaded.Add(this, [this] {
        const Model::RaidState* raid = BoardControllerRaid::raidState();
        // The target is read when the board has loaded, not at subscription; a missing raid gives
        // a null profile and the unknown name.
        FillPlayerId(raid ? raid->targetProfile.get() : nullptr);
        RefreshCurrency();
        Open();
    }));
    auto& rewards = ServerMediation::RaidMediationService::Instance()->OnRewardsChanged;
    m_Subscriptions.emplace_back(&rewards, rewards.Add(this, [this] { RefreshCurrency(); }));
    m_Subscriptions.emplace_back(&board->OnRaidBoardLeaving, board->OnRaidBoardLeaving.Add(this, [this] { Close(); }));
    // This event carries a bool, so it does not fit the list of Event<> pointers and keeps its own
    // token. The bar returns after a battle only if the raid board is still active.
    m_Battle = BattleSystem::Instance()->OnBattleConcluded.Add(this, [this](bool) {
            if (BoardControllerRaid::IsAlive() && BoardControllerRaid::Instance()->Active()) Open();
        });
}

void RaidBarPlayerRaidedInfo::Unsubscribe() {
    // The list holds raw event pointers, so this must run while the board and the raid service
    // still exist.
    for (auto& [event, token] : m_Subscriptions) event->Remove(token);
    m_Subscriptions.clear();
    if (BattleSystem::IsAlive() && m_Battle) BattleSystem::Instance()->OnBattleConcluded.Remove(m_Battle);
    m_Battle = 0;
}

void RaidBarPlayerRaidedInfo::Clean() {
    Unsubscribe();
    Close();
}

void RaidBarPlayerRaidedInfo::OnDestroy() {
    // Listeners bound to this component drop themselves; the other objects may be gone already.
    m_Subscriptions.clear();
    // A zero token means no battle listener is held.
    m_Battle = 0;
    SingletonAsComponent::OnDestroy();
}

void RaidBarPlayerRaidedInfo::Open() {
    if (Engine::GameObject* shown = bar.Get()) shown->SetActive(true);
}

void RaidBarPlayerRaidedInfo::Close() {
    if (Engine::GameObject* shown = bar.Get()) shown->SetActive(false);
}

bool RaidBarPlayerRaidedInfo::IsOpen() const {
    const Engine::GameObject* shown = bar.Get();
    // A bar switched on under a hidden parent does not count as open.
    return shown && shown->ActiveInHierarchy();
}

void RaidBarPlayerRaidedInfo::FillPlayerId(const Model::PlayerProfile* profile) {
    const Model::RaidState* raid = BoardControllerRaid::raidState();
    // The avatar text is only for the log line; the picture is chosen from the profile by
    // ShowTargetAvatar.
    const std::string avatar(profile ? Model::TextOrEmpty(profile->avatar) : std::string_view());
    Engine::Debug::Log("MM_FillPlayerId -> " + std::string(raid ? Model::TextOrEmpty(raid->raidedPlayer) : std::string_view()) + " " + avatar);
    SetText(txtPlayerName, PlayerName(profile));
    // m_Life goes along because the picture may arrive later than this call.
    ShowTargetAvatar(targetAvatar.Get(), profile, m_Life);
}

void RaidBarPlayerRaidedInfo::IncrementSC(int value) { SetText(txtLoot, Utils::Formulas::ConvertAmountToFormat(value)); }

void RaidBarPlayerRaidedInfo::RefreshCurrency() {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->RefreshRaid();
}

}  // namespace DV::ViewController
