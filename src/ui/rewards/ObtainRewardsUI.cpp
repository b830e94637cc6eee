/*
 * Runs the reveal itself: a briefcase animation, then the reward cells and the reclaim button.
 * Show opens the pop-up and starts two routines. Filling waits for the pop-up's turn, plays the
 * briefcase and builds the cells; WatchClosed waits until the pop-up no longer counts as open,
 * clears up and calls the closed callback. Reclaim and CloseRewards only ask for the close, so the
 * turn is handed back in one place. m_Closing is set from that request until WatchClosed resets
 * it, and blocks a second reclaim or close meanwhile.
 */
#include "src/ui/rewards/ObtainRewardsUI.h"

#include <optional>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/rewards/ObtainRewardsController.h"

using QRV::Audio::AudioManager;
using QRV::Audio::P_SfxID;

namespace DV::ViewController {
namespace {

void PlaySfx(P_SfxID id) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFX(id, 1.0f);
}

void SetActive(Engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetActive(const Engine::Ref<Engine::Button>& button, bool active) {
    if (Engine::Button* live = button.Get()) live->GetGameObject()->SetActive(active);
}

void ShowSprite(const Engine::Ref<Engine::Image>& image, const std::shared_ptr<Engine::Sprite>& sprite) {
    Engine::Image* live = image.Get();
    if (!live) return;
    live->SetSprite(sprite);
    live->SetNativeSize();
}

std::string Text(const DV::Model::Text& text) { return text.value_or(""); }

// The configured rarity of a capo; none when the capo has no configuration.
std::optional<int> CapoRarity(const std::string& capoId) {
    if (!DV::ServerMediation::ConfigMediationService::IsAlive()) return std::nullopt;
    const auto& configs = DV::ServerMediation::ConfigMediationService::Instance()->CapoConfig();
    if (!configs) return std::nullopt;
    for (const auto& config : *configs)
        if (config && config->CapoId == capoId) return config->Rarity;
    return std::nullopt;
}

bool Raiding() {
    auto* service = DV::ServerMediation::GameStateService::IsAlive() ? DV::ServerMediation::GameStateService::Instance() : nullptr;
    auto* state = service ? service->GameState() : nullptr;
    return state && state->InRaidMode;
}

}  // namespace

// --- The pop-up ---

void ObtainRewardsUI_PubGacha::Awake() {
    deployPriority = ::DeployPriority::High;
    Engine::Transform* parent = rewardsContainer.Get();
    // A pool exists only when its template is wired. Without it, rewards of that kind get no cell
    // and ClearCells passes it over.
    if (reward_Shard) reward_ShardsPool = std::make_shared<TemplatePool<ICapoIconCell>>(reward_Shard.Get(), ShardCells, parent);
    if (reward_Normal)
        reward_NormalPool = std::make_shared<TemplatePool<ObtainReward_RewardComp>>(reward_Normal.Get(), NormalCells, parent);
    if (reward_Card) reward_CardPool = std::make_shared<TemplatePool<ObtainReward_CardComp>>(reward_Card.Get(), CardCells, parent);
    ClearCells();
    PopUp::Awake();
}

void ObtainRewardsUI_PubGacha::PopInVisuals() {
    if (UIAnimationPlayer* live = popupAnimPlayer.Get()) live->PlayForward();
}

void ObtainRewardsUI_PubGacha::PopOutVisuals() {
    if (UIAnimationPlayer* live = popupAnimPlayer.Get()) live->PlayBackwards();
}

// Popping in plays the animation forward and popping out plays the same one backwards, so progress
// 1 means fully open and 0 fully closed. At 0.5 the pop-up neither can be closed nor is closed.
// Without a player both tests are true, so a missing animation holds nothing up.
bool ObtainRewardsUI_PubGacha::CanBeClosed() {
    const UIAnimationPlayer* live = popupAnimPlayer.Get();
    return !live || live->GetProgress01() == 1.0f;
}

bool ObtainRewardsUI_PubGacha::IsClosed() {
    const UIAnimationPlayer* live = popupAnimPlayer.Get();
    return !live || live->GetProgress01() == 0.0f;
}

// The first matching prefix wins, so a longer prefix must stand before a shorter one that it
// begins with. With the prefixes "silver" and "gold", "gold_2" gives 1; an id that matches none
// gives 0.
size_t ObtainRewardsUI_PubGacha::BriefcaseIndex(const std::string& visualId) const {
    for (size_t i = 0; i < prefixGachaPacks.size(); ++i)
        if (visualId.starts_with(prefixGachaPacks[i])) return i;
    return 0;
}

void ObtainRewardsUI_PubGacha::PlayBriefcase(const std::string& visualId) {
    SetActive(btnReclaim, false);
    SetActive(briefCaseParentGO.Get(), true);
    const size_t index = BriefcaseIndex(visualId);
    // The list of prefixes may be longer than the list of briefcases. The icons then keep their
    // former sprites and the animation still plays.
    if (index < briefCasesPack.size()) {
        const BriefCasePack& pack = briefCasesPack[index];
        ShowSprite(briefCaseIconClosed, pack.briefCasesClosed);
        ShowSprite(briefCaseIconOpen, pack.briefCasesOpen);
        ShowSprite(briefCaseIconOpenLight, pack.briefCasesOpenLight);
    }
    if (Engine::Animation* clip = animationPackage.Get()) clip->Play();
}

bool ObtainRewardsUI_PubGacha::BriefcasePlaying() const {
    const Engine::Animation* clip = animationPackage.Get();
    return clip && clip->isPlaying();
}

void ObtainRewardsUI_PubGacha::BuildCells(const std::vector<DV::Model::RewardData>& rewards) {
    SetActive(btnReclaim, true);
    for (const auto& reward : rewards) {
        // An amount of 0.5 gets no cell, an amount of 1 does.
        if (reward.Amount < 1.0f) continue;
        const std::string type = Text(reward.Type);
        const std::string subType = Text(reward.SubType);
        if (type == "shard") {
            const auto rarity = CapoRarity(subType);
            if (!rarity) {
                Engine::Debug::LogError(fmt::format("[Rewards] no configuration for the capo \"{}\": its shards get no cell", subType));
                continue;
            }
            ICapoIconCell* cell = reward_ShardsPool ? reward_ShardsPool->Pick() : nullptr;
            if (!cell) continue;
            // The cell takes whole shards, so 2.7 is cut to 2. Rarity 3 then plays the epic
            // particles, other rarities the normal ones.
            cell->FillData(subType, static_cast<int>(reward.Amount));
            cell->PlayParticle(*rarity == 3);
            continue;
        }
        if (type == "card") {
            ICardData* cards = RewardRevealNeighbours().cards;
            const CardInfo* card = cards ? cards->GetCardInfo(subType) : nullptr;
            if (!card) {
                Engine::Debug::LogError(fmt::format("[Rewards] the card \"{}\" is not in the card data: it gets no cell", subType));
                continue;
            }
            // The large card view needs a list of exactly one entry. Entries skipped for a small
            // amount count too, so a card beside a reward of 0.5 still goes to a small cell.
            if (rewards.size() == 1 && card_Component) {
                card_Component->GetGameObject()->SetActive(true);
                card_Component->FillData(*card);
            } else if (ObtainReward_CardComp* cell = reward_CardPool ? reward_CardPool->Pick() : nullptr) {
                cell->SetReward(*card);
            }
            continue;
        }
        ObtainReward_RewardComp* cell = reward_NormalPool ? reward_NormalPool->Pick() : nullptr;
        if (!cell) continue;
        if (type == "dice") {
            cell->SetReward(sprite_Dice, reward.Amount);
            cell->AssignParticles("dice");
        } else if (type == "currency" && (subType == "sc" || subType == "hc")) {
            cell->SetReward(subType == "sc" ? sprite_Sc : sprite_Hc, reward.Amount);
            cell->AssignParticles(subType);
        } else {
            // Other kinds still show their amount but have no icon here; the null sprite replaces
            // whatever a reused cell showed before.
            cell->SetReward(nullptr, reward.Amount);
            cell->AssignParticles("dice");
        }
    }
}

// Runs in Awake, in CloseRewards and again in WatchClosed, so it must stay repeatable on cells
// that are already cleared. Particles are stopped before their cells return to the pool.
void ObtainRewardsUI_PubGacha::ClearCells() {
    SetActive(briefCaseParentGO.Get(), false);
    SetActive(btnReclaim, false);
    if (reward_NormalPool) {
        for (auto& cell : reward_NormalPool->getList())
            if (cell) cell->StopParticle();
        reward_NormalPool->ReturnAllToPool();
    }
    if (reward_ShardsPool) {
        for (auto& cell : reward_ShardsPool->getList())
            if (cell) cell->StopParticles();
        reward_ShardsPool->ReturnAllToPool();
    }
    if (reward_CardPool) reward_CardPool->ReturnAllToPool();
    if (card_Component) card_Component->GetGameObject()->SetActive(false);
}

// --- The view ---

void ObtainRewardsUI::Awake() {
    // Wired at once: a reveal may open in the frame the scene is built.
    if (ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get())
        if (popup->btnReclaim) popup->btnReclaim->onClick.Add(this, [this] { Reclaim(); });
}

bool ObtainRewardsUI::popupGachaIsClosed() const {
    ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get();
    return !popup || popup->IsClosed();
}

void ObtainRewardsUI::OpenRewardGacha(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards) {
    ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get();
    if (!popup) return;
    PlaySfx(P_SfxID::CASE_OPEN);
    popup->SetContext(Raiding() ? GameContext::raid : GameContext::board);
    m_Closing = false;
    popup->SkipQueueInNextOpen();  // the controller's request holds the queue's turn
    popup->Open();
    // Replace ends a filling left from an earlier reveal, so its cells cannot appear in this one.
    m_Fill.Run(this, Filling(visualId, rewards), Engine::RoutineMode::Replace);
}

// The arguments are taken by value because the routine runs on after the caller's references may
// be gone.
Engine::Routine ObtainRewardsUI::Filling(std::string visualId, std::vector<DV::Model::RewardData> rewards) {
    ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get();
    co_await Engine::Wait::Until([popup] { return popup->dequeued; });
    popup->PlayBriefcase(visualId);
    co_await Engine::Wait::Frames(2);
    co_await Engine::Wait::Until([popup] { return !popup->BriefcasePlaying(); });
    // Cells built once a close has begun would reappear after ClearCells had removed them.
    if (m_Closing) co_return;
    popup->BuildCells(rewards);
}

void ObtainRewardsUI::Reclaim() {
    if (m_Closing || !m_Closed) return;  // one reclaim per reveal
    PlaySfx(P_SfxID::CASE_RECLAIM);
    // The callback must run before the close, while the controller still has this request as the
    // showing one. If the callback itself closes the rewards, the CloseRewards below returns at
    // once because m_Closing is set.
    if (ObtainRewardsController::IsAlive()) ObtainRewardsController::Instance()->OnReclaim();
    CloseRewards();
}

void ObtainRewardsUI::CloseRewards() {
    ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get();
    if (!popup || m_Closing || !popup->openCalled) return;
    m_Closing = true;
    m_Fill.Stop();
    if (AudioManager::IsAlive()) AudioManager::Instance()->StopLoopSFX(QRV::Audio::P_LoopID::REWARD_SHIMMER);
    popup->ClearCells();
    popup->Close();
}

void ObtainRewardsUI::Show(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards,
                           std::function<void()> closed) {
    m_Closed = std::move(closed);
    OpenRewardGacha(visualId, rewards);
    // The watch starts after the opening, since a pop-up whose openCalled is still false counts as
    // closed. With no pop-up wired its condition holds from the start, and the controller still
    // gets its turn back.
    m_Watch.Run(this, WatchClosed(), Engine::RoutineMode::Replace);
}

// However the pop-up closes (reclaim, the controller, another pop-up taking its place), its turn has
// ended once it no longer counts as open: then the cells go back and the controller hears of it.
Engine::Routine ObtainRewardsUI::WatchClosed() {
    co_await Engine::Wait::Until([this] {
        ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get();
        return !popup || !popup->openCalled;
    });
    // A close that did not pass through CloseRewards leaves the filling running, so it is stopped
    // here too.
    m_Fill.Stop();
    if (ObtainRewardsUI_PubGacha* popup = rewardsPubGacha.Get()) popup->ClearCells();
    // m_Closing and m_Closed are reset before the call: closed may lead straight to the next Show,
    // which stores its own callback, and clearing afterwards would lose it.
    m_Closing = false;
    if (auto closed = std::exchange(m_Closed, nullptr)) closed();
}

}  // namespace DV::ViewController
