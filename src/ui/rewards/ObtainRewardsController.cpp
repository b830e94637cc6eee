/*
 * Turns each rewards opening into a Request, waits for its turn and hands it to the reveal view.
 * The public openings build a reward list and pass through Open, which queues the request;
 * OnDequeue then leads to Show, and the view's closed callback leads to Finished, which gives the
 * turn back. Reclaiming runs the caller's callback while the request is still the showing one,
 * before the close ends it. The request list is static, so a request can outlive the controller
 * that made it, and its turn still ends.
 */
#include "src/ui/rewards/ObtainRewardsController.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/queue/ContextQueueService.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::ViewController {

RewardRevealNeighbourSet& RewardRevealNeighbours() {
    // Created on first use, so a neighbour can be plugged in before a controller exists. Its
    // pointers may be null and are tested where they are used.
    static RewardRevealNeighbourSet set;
    return set;
}

// One opening: its list, its callback and its turn in the context queue.
class ObtainRewardsController::Request : public IContextDequeue {
public:
    Engine::Ref<ObtainRewardsController> owner;
    std::string visualId;
    std::vector<DV::Model::RewardData> rewards;
    Callback callback;
    std::function<void()> done;
    bool finished = false;

    void OnDequeue(std::function<void()> queueDone) override {
        done = std::move(queueDone);
        if (owner) {
            owner->Show(this);
            return;
        }
        // The scene that asked for it is gone: end the turn.
        finished = true;
        done();
    }
    ::DeployPriority GetDeployPriority() const override { return priority; }
    void SetDeployPriority(::DeployPriority p) override { priority = p; }
    GameContext GetContext() const override { return context; }
    void SetContext(GameContext c) override { context = c; }
    std::string GetIdentifier() const override { return identifier; }
    void SetIdentifier(std::string id) override { identifier = std::move(id); }

private:
    ::DeployPriority priority = ::DeployPriority::High;
    GameContext context = GameContext::board;
    std::string identifier = "ObtainRewardsUI_PubGacha";
};

namespace {
void StartShimmer() { QRV::Audio::AudioManager::Instance()->PlayLoopSFX(QRV::Audio::P_LoopID::REWARD_SHIMMER); }
DV::Model::RewardData Reward(std::string type, std::string subType, float amount) {
    DV::Model::RewardData reward;
    reward.Type = std::move(type);
    reward.SubType = std::move(subType);
    reward.Amount = amount;
    return reward;
}
bool Raiding() {
    auto* service = DV::ServerMediation::GameStateService::Instance();
    auto* state = service ? service->GameState() : nullptr;
    return state && state->InRaidMode;
}
}  // namespace

void ObtainRewardsController::Awake() {
    SingletonAsComponent::Awake();
    // The game reaches the reveal through the singleton: an authored one is the one it means.
    if (!IsAlive()) _Instance(this);
    // A slot already taken is left alone, and OnDestroy clears it only when it holds this
    // controller, so another state plugged in there survives.
    auto& slot = CapoUnlockNeighbours().rewards;
    if (!slot) slot = this;
}

void ObtainRewardsController::OnDestroy() {
    auto& slot = CapoUnlockNeighbours().rewards;
    if (slot == this) slot = nullptr;
    SingletonAsComponent::OnDestroy();
}

void ObtainRewardsController::OpenPopUpReward_Gacha(const std::string& visualId, std::vector<DV::Model::RewardData> rewards,
                                                    Callback callback) {
    Open(visualId, std::move(rewards), std::move(callback));
}

void ObtainRewardsController::OpenPopUpReward_Diamonds(float amount, Callback callback) {
    Open(DefaultVisual, {Reward("currency", "hc", amount)}, std::move(callback));
}

void ObtainRewardsController::OpenPopUpReward_Dices(float amount, Callback callback) {
    Open(DefaultVisual, {Reward("dice", "dice", amount)}, std::move(callback));
}

void ObtainRewardsController::OpenPopUpReward_Card(float amount, const std::string& cardId, Callback callback) {
    Engine::Debug::Log(fmt::format("Amount: {} CardID {}", amount, cardId));
    Open(DefaultVisual, {Reward("card", cardId, amount)}, std::move(callback));
}

void ObtainRewardsController::OpenPopUpReward(float amount, DV::Model::RewardTypeIds type, Callback callback) {
    const std::string name = DV::Model::EnumName(type);
    Open(DefaultVisual, {Reward(name, name, amount)}, std::move(callback));
}

void ObtainRewardsController::OpenPopUpReward_Shards(const std::vector<DV::Model::ShardData>& shards, Callback callback) {
    arrTemp = shards;
    listTemp.clear();
    for (const auto& shard : shards)
        listTemp.push_back(Reward("shard", shard.capoId.value_or(""), static_cast<float>(shard.amount)));
    if (auto* purchase = RewardRevealNeighbours().purchase) purchase->HidePopup();
    ButtonProtectorController::Instance()->Unprotect();
    // Open takes its own copy of the list, so a later shard opening can refill listTemp while this
    // request still waits.
    Open(DefaultVisual, listTemp, std::move(callback));
}

// The context queue outlives the scene: requests stay alive until their turn has ended.
std::vector<std::unique_ptr<ObtainRewardsController::Request>>& ObtainRewardsController::Requests() {
    static std::vector<std::unique_ptr<Request>> requests;
    return requests;
}

void ObtainRewardsController::Open(std::string visualId, std::vector<DV::Model::RewardData> rewards, Callback callback) {
    auto& requests = Requests();
    // Finished requests are freed here and not in Finished, which can run while the request's own
    // OnDequeue is still on the stack.
    std::erase_if(requests, [](const auto& r) { return r->finished; });
    auto request = std::make_unique<Request>();
    request->owner = Engine::Ref<ObtainRewardsController>(this);
    request->visualId = std::move(visualId);
    request->rewards = std::move(rewards);
    request->callback = std::move(callback);
    // The context is fixed now: a request made on the board stays in the board's queue even if a
    // raid begins before its turn.
    request->SetContext(Raiding() ? GameContext::raid : GameContext::board);
    Request* item = request.get();
    // The queue keeps a bare pointer and a Request is not an engine object, so the queue could not
    // notice its deletion. The list therefore owns it until it is finished; growth moves the
    // unique_ptrs and leaves the requests where they are.
    requests.push_back(std::move(request));
    // While another reveal shows, the request is queued and the skip stays set for a later
    // opening. A direct show holds no queue turn, hence the empty done.
    if (skipQueueOnce && !showing) {
        skipQueueOnce = false;
        item->OnDequeue([] {});
        return;
    }
    ContextQueueService::Instance()->Enqueue(item);
}

IRewardRevealView* ObtainRewardsController::View() const {
    if (ObtainRewardsUI* authored = obtainRewardsUI.Get()) return authored;
    return RewardRevealNeighbours().view;
}

void ObtainRewardsController::Show(Request* request) {
    // Set first, since OnReclaim finds the callback through showing, also on the path without a
    // view.
    showing = request;
    auto* view = View();
    if (!view) {
        // Nothing can show it: the caller's flow goes on as if reclaimed.
        Engine::Debug::LogError("[Rewards] no reveal pop-up: the rewards are taken as reclaimed");
        OnReclaim();
        Finished(request);
        return;
    }
    // The shimmer sounds while this reveal shows (queued ones wait silently).
    StartShimmer();
    // The bare request pointer stays valid because only finished requests are freed. The view must
    // call this once the reveal has closed: until then a queued request keeps its context's queue
    // waiting.
    view->Show(request->visualId, request->rewards, [self = Engine::Ref<ObtainRewardsController>(this), request] {
        if (self) {
            self->Finished(request);
            return;
        }
        // The controller went first: the turn still ends.
        request->finished = true;
        if (auto done = std::move(request->done)) done();
    });
}

void ObtainRewardsController::Finished(Request* request) {
    if (request->finished) return;
    request->finished = true;
    // Cleared before done runs: done may start the next reveal, which sets showing itself, and a
    // later reset would wipe that out.
    if (showing == request) showing = nullptr;
    QRV::Audio::AudioManager::Instance()->StopLoopSFX(QRV::Audio::P_LoopID::REWARD_SHIMMER);
    auto done = std::move(request->done);
    if (done) done();
}

void ObtainRewardsController::OnReclaim() {
    if (showing && showing->callback) showing->callback();
}

void ObtainRewardsController::ClosePopUpsRewards() {
    if (!showing) return;
    // The caller's callback is not run from here; the request finishes later, when the view
    // reports that it has closed.
    if (auto* view = View()) view->Close();
}

size_t ObtainRewardsController::PendingReveals() const {
    // The reveal on screen counts until it is finished: one showing and two waiting give 3.
    size_t count = 0;
    for (const auto& r : Requests())
        if (!r->finished && r->owner.Get() == this) ++count;
    return count;
}

void ObtainRewardsController::DEBUG_SHOWCARD() { OpenPopUpReward_Card(1.0f, "goto_next_business", nullptr); }

void ObtainRewardsController::DEBUG_SHOWGACHAPACK() {
    const auto& packs = DV::ServerMediation::ConfigMediationService::Instance()->GachaPackConfig();
    if (!packs || packs->empty()) {
        Engine::Debug::LogWarning("[Rewards] no gacha pack configuration to show");
        return;
    }
    // With three packs, successive calls show 0, 1 and 2; the fourth finds 3 and starts again at
    // 0.
    if (debug_GachaIDX < 0 || static_cast<size_t>(debug_GachaIDX) >= packs->size()) debug_GachaIDX = 0;
    const auto& pack = (*packs)[static_cast<size_t>(debug_GachaIDX)];
    std::vector<DV::Model::RewardData> rewards;
    if (pack && pack->Rewards)
        for (const auto& reward : *pack->Rewards)
            if (reward) rewards.push_back(*reward);
    OpenPopUpReward_Gacha(pack ? pack->ID.value_or("") : "", std::move(rewards), nullptr);
    ++debug_GachaIDX;
}

void ObtainRewardsController::RestoreLayerMasks() { StartRoutine(RestoreLayerMasksRoutine()); }

Engine::Routine ObtainRewardsController::RestoreLayerMasksRoutine() {
    // showing is null while a request still waits for its turn, so testing it at once could pass
    // before a reveal just asked for appears. The frames bridge a short gap only, not a long wait
    // in the queue.
    co_await Engine::Wait::Frames(3);
    co_await Engine::Wait::Until([this] { return showing == nullptr; });
    MenuCameraLayers().LayerMaskRestore();
}

}  // namespace DV::ViewController
