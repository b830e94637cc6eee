// The reward reveal's controller on the context queue and the curtain rig: the lists each opening
// builds, one reveal at a time with nothing lost, each opening's own callback, the raid context, the
// shard path, and the new-capo presentation waiting on the reveal.

#include <gtest/gtest.h>

#include "platform/prefs/Prefs.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/menu/MenuSeams.h"
#include "src/ui/queue/ContextQueueService.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/RewardRevealSeams.h"
#include "tests/ui/audio/AudioRig.h"
#include "tests/ui/contexts/CurtainRig.h"

using namespace DV::ViewController;
using DV::ServerMediation::GameStateService;
using Engine::GameObject;

namespace {

struct FakeView : IRewardRevealView {
    struct Shown {
        std::string visual;
        std::vector<DV::Model::RewardData> rewards;
    };
    std::vector<Shown> shown;
    std::function<void()> closed;
    bool open = false;
    void Show(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards,
              std::function<void()> onClosed) override {
        shown.push_back({visualId, rewards});
        closed = std::move(onClosed);
        open = true;
    }
    void Close() override {
        open = false;
        if (auto c = std::move(closed)) c();
    }
};
struct FakePurchase : IPurchaseInProgress {
    int hides = 0;
    void HidePopup() override { ++hides; }
};

class RewardRevealTest : public CurtainRig::Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        audio = std::make_unique<AudioTest::Rig>();
        audio->Start();
        queue = GameObject::Create("ContextQueueService")->AddComponent<ContextQueueService>();
        state = GameStateService::Instance();
        state->InitializeService(nullptr);
        RewardRevealNeighbours() = {&view, &purchase};
        rewards = GameObject::Create("Rewards")->AddComponent<ObtainRewardsController>();
        Step();
    }
    void TearDown() override {
        RewardRevealNeighbours() = {};
        audio.reset();  // before the scene goes
        Rig::TearDown();
    }
    // The reclaim button: callback, then close.
    void Reclaim() {
        rewards->OnReclaim();
        view.Close();
        Step(2);
    }
    bool ShimmerPlaying() {
        for (const auto& voice : audio->sources->m_SFX_LoopSource)
            if (voice && voice->isPlaying()) return true;
        return false;
    }

    std::unique_ptr<AudioTest::Rig> audio;
    ContextQueueService* queue = nullptr;
    GameStateService* state = nullptr;
    FakeView view;
    FakePurchase purchase;
    ObtainRewardsController* rewards = nullptr;
};

std::string Describe(const DV::Model::RewardData& r) {
    return r.Type.value_or("") + "/" + r.SubType.value_or("") + "/" + std::to_string(static_cast<int>(r.Amount));
}

}  // namespace

// The one-element lists of the openings, all with the visual "gold".
TEST_F(RewardRevealTest, OpeningsBuildTheirLists) {
    rewards->OpenPopUpReward_Diamonds(20, {});
    rewards->OpenPopUpReward_Dices(10, {});
    rewards->OpenPopUpReward_Card(1, "goto_next_business", {});
    rewards->OpenPopUpReward(3, DV::Model::RewardTypeIds::chest, {});
    const char* expected[] = {"currency/hc/20", "dice/dice/10", "card/goto_next_business/1", "chest/chest/3"};
    for (const char* e : expected) {
        ASSERT_TRUE(view.open);
        EXPECT_EQ("gold", view.shown.back().visual);
        ASSERT_EQ(1u, view.shown.back().rewards.size());
        EXPECT_EQ(e, Describe(view.shown.back().rewards[0]));
        Reclaim();
    }
    EXPECT_EQ(4u, view.shown.size());
    EXPECT_TRUE(logs.Sink().Contains("Amount: 1 CardID goto_next_business"));
}

// Two openings before the first shows: one reveal at a time, the second after the first has
// closed, nothing lost; each reclaim runs its own opening's callback and a null callback runs nothing.
TEST_F(RewardRevealTest, OneRevealAtATimeEachWithItsOwnCallback) {
    std::vector<std::string> ran;
    rewards->OpenPopUpReward_Gacha("pub_pack", {}, [&] { ran.push_back("C"); });
    rewards->OpenPopUpReward_Dices(10, nullptr);
    rewards->OpenPopUpReward_Diamonds(5, [&] { ran.push_back("D"); });
    EXPECT_EQ(1u, view.shown.size());
    EXPECT_EQ("pub_pack", view.shown[0].visual);
    EXPECT_TRUE(rewards->DisplayingRewardShard());
    EXPECT_TRUE(ShimmerPlaying());
    EXPECT_EQ(2u, queue->QueuedCount(GameContext::board));

    Reclaim();
    EXPECT_EQ(std::vector<std::string>{"C"}, ran);
    ASSERT_EQ(2u, view.shown.size());
    Reclaim();  // the dice reveal had no callback: C does not run again
    EXPECT_EQ(std::vector<std::string>{"C"}, ran);
    Reclaim();
    EXPECT_EQ((std::vector<std::string>{"C", "D"}), ran);
    EXPECT_FALSE(rewards->DisplayingRewardShard());
    EXPECT_TRUE(rewards->gachaClose());
    EXPECT_FALSE(ShimmerPlaying());
    EXPECT_FALSE(queue->IsBusy(GameContext::board));
    EXPECT_EQ(0u, rewards->PendingReveals());
}

// While raiding the reveal waits in the raid context's queue.
TEST_F(RewardRevealTest, RaidContextQueue) {
    state->GameState()->InRaidMode = true;
    rewards->OpenPopUpReward_Dices(4, {});
    Step(2);
    EXPECT_FALSE(view.open);
    EXPECT_EQ(1u, queue->QueuedCount(GameContext::raid));
    controller->OverrideGameContext(GameContext::raid);
    Step(2);
    EXPECT_TRUE(view.open);
}

// Shards: one entry per shard in order, the purchase pop-up hidden and the blocker released; the
// skip-queue request shows at once even outside the current context.
TEST_F(RewardRevealTest, ShardsPathAndSkipQueue) {
    ButtonProtectorController::Instance()->Protect();
    std::vector<DV::Model::ShardData> shards(2);
    shards[0].capoId = "capo002";
    shards[0].amount = 5;
    shards[1].capoId = "capo007";
    shards[1].amount = 12;
    controller->OverrideGameContext(GameContext::battle);
    rewards->SkipQueueRewardShard();
    rewards->OpenPopUpReward_Shards(shards, {});
    ASSERT_TRUE(view.open);
    ASSERT_EQ(2u, view.shown[0].rewards.size());
    EXPECT_EQ("shard/capo002/5", Describe(view.shown[0].rewards[0]));
    EXPECT_EQ("shard/capo007/12", Describe(view.shown[0].rewards[1]));
    EXPECT_EQ(1, purchase.hides);
    EXPECT_FALSE(ButtonProtectorController::Instance()->isProtecting());
    EXPECT_EQ(2u, rewards->listTemp.size());
    Reclaim();
    EXPECT_FALSE(rewards->DisplayingRewardShard());
}

// ClosePopUpsRewards closes the one showing; the camera's layers come back only after it has closed.
TEST_F(RewardRevealTest, CloseAndRestoreLayerMasks) {
    auto* camera = GameObject::Create("Main Camera")->AddComponent<Engine::Camera>();
    camera->GetGameObject()->SetTag("MainCamera");
    const Engine::LayerMask before = camera->cullingMask;
    MenuCameraLayers().LayerMaskHideWorld();
    const Engine::LayerMask hidden = camera->cullingMask;
    ASSERT_NE(before, hidden);
    rewards->OpenPopUpReward_Dices(2, {});
    rewards->RestoreLayerMasks();
    Step(5);
    EXPECT_EQ(hidden, camera->cullingMask);
    rewards->ClosePopUpsRewards();
    Step(2);
    EXPECT_FALSE(view.open);
    EXPECT_EQ(before, camera->cullingMask);
}

// A pub pack that completes a new capo: the capo window opens only after the reveal has closed.
TEST_F(RewardRevealTest, NewCapoWaitsForTheReveal) {
    struct View : ICapoUnlockView {
        bool open = false;
        void InjectData(const DV::Model::CapoConfig&) override {}
        void OpenCapoUnlock(Window*) override { open = true; }
        void Close() override { open = false; }
        bool IsClosed() override { return !open; }
    } capoView;
    EXPECT_EQ(rewards, CapoUnlockNeighbours().rewards);
    auto* capos = GameObject::Create("CapoUnlock")->AddComponent<CapoUnlockController>();
    capos->unlockView = &capoView;
    DV::Model::CapoConfig config;
    config.CapoId = "capo002";
    config.Rarity = 3;
    capos->capoConfigs = {config};
    auto capo = std::make_shared<DV::Model::CapoState>();
    capo->CapoID = "capo002";
    state->GameState()->CapoStates.emplace(1, capo);

    rewards->OpenPopUpReward_Gacha("pub_pack", {}, {});
    capos->CheckForNewCapos(nullptr);
    EXPECT_TRUE(capos->newCapo);
    Step(30);
    EXPECT_FALSE(capoView.open);
    Reclaim();
    ASSERT_TRUE(Until([&] { return capoView.open; }, 2.0));
    player->RunFor(0.4, CurtainRig::kFrame);
    capos->Continue();
    ASSERT_TRUE(Until([&] { return capos->done; }, 2.0));
    EXPECT_EQ(1u, capos->lastCapos.size());
}
