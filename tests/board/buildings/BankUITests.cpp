// The raid bank reward box as a context-queue item: what it shows at its turn, the press that opens
// it, the box animation, and the queue moving on to what was queued after it only then.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/core/Transform.h"
#include "platform/ui/Selectable.h"
#include "src/board/buildings/Bank.h"
#include "src/board/buildings/BankUI.h"
#include "src/ui/queue/ContextQueueService.h"
#include "src/ui/rewards/ObtainRewardsController.h"

using namespace DV::ViewController;

namespace {

// What the reward pop-up stands for here: the item queued after the box.
class NextItem : public IContextDequeue {
public:
    void OnDequeue(std::function<void()> done) override {
        opened = true;
        m_Done = std::move(done);
    }
    DeployPriority GetDeployPriority() const override { return DeployPriority::Low; }
    void SetDeployPriority(DeployPriority) override {}
    GameContext GetContext() const override { return GameContext::raid; }
    void SetContext(GameContext) override {}
    std::string GetIdentifier() const override { return "reward pop-up"; }
    void SetIdentifier(std::string) override {}
    bool opened = false;

private:
    std::function<void()> m_Done;
};

Engine::GameObject* Part(const char* name, Engine::GameObject* parent) {
    return Engine::GameObject::Create(name, parent->GetTransform());
}

BankUI* MakeBox() {
    Engine::GameObject* root = Engine::GameObject::Create("BankRewardBox", nullptr, false);
    Part("Row", Part("Rewards", root));
    Part("Blocker", root);
    Part("Particles", root);
    auto* animation = Part("Box", root)->AddComponent<Engine::Animation>();
    animation->playAutomatically = false;
    animation->clip = std::make_shared<Engine::AnimationClip>("open", 0.5f);
    animation->AddClip(animation->clip, "open");
    Part("OpenButton", root)->AddComponent<Engine::Button>();
    auto* box = root->AddComponent<BankUI>();
    root->SetActive(true);
    return box;
}

bool Shown(const Engine::Ref<Engine::GameObject>& part) { return part && part->ActiveSelf(); }

TEST(BankRewardBox, ShowsAtItsTurnOpensOnThePressThenLetsTheQueueGoOn) {
    Engine::Player player;
    ContextQueueService::Instance()->SetContext(GameContext::raid);
    BankUI* box = MakeBox();
    EXPECT_EQ(DeployPriority::High, box->GetDeployPriority());
    box->SetDeployPriority(DeployPriority::Low);
    EXPECT_EQ(DeployPriority::High, box->GetDeployPriority()) << "its priority cannot be set";
    EXPECT_EQ("BankRewardBox", box->GetIdentifier());
    EXPECT_FALSE(Shown(box->m_RaycastBlocker));
    EXPECT_FALSE(box->m_BtnOpenReward->GetGameObject()->ActiveSelf());

    NextItem next;
    box->OpenRewards();
    ContextQueueService::Instance()->Enqueue(&next);
    player.StepFrames(3);
    ASSERT_TRUE(box->IsShowing());
    EXPECT_TRUE(Shown(box->m_RaycastBlocker));
    EXPECT_TRUE(Shown(box->m_HorizontalRewards));
    EXPECT_TRUE(Shown(box->m_ParticlesGO));
    EXPECT_TRUE(box->m_BtnOpenReward->GetGameObject()->ActiveSelf());
    player.RunFor(2.0);
    EXPECT_TRUE(box->IsShowing()) << "it waits for the press";
    EXPECT_FALSE(next.opened);

    box->m_BtnOpenReward->Press();
    player.StepFrames(2);
    EXPECT_FALSE(Shown(box->m_HorizontalRewards));
    EXPECT_TRUE(box->m_AnimBankReward->isPlaying());
    EXPECT_FALSE(next.opened) << "the box animation plays first";
    ASSERT_TRUE(player.RunUntil([&] { return next.opened; }, 2.0, "the item after the box"));
    EXPECT_FALSE(box->IsShowing());
    EXPECT_FALSE(box->m_BtnOpenReward->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(box->m_rewardWasClicked);
    EXPECT_TRUE(Shown(box->m_RaycastBlocker)) << "the blocker stays until the reward pop-up closes";

    auto* controller = BankController::Instance();
    controller->m_BankUI = box;
    int claimed = 0;
    controller->OnBankRewardClaimed.Add([&] { ++claimed; });
    controller->OnFinishGachaPopup();
    EXPECT_FALSE(Shown(box->m_RaycastBlocker));
    EXPECT_TRUE(controller->RewardClaimded);
    EXPECT_EQ(1, claimed);
}

// A press before the box is shown, or a second one while it opens, does nothing more.
TEST(BankRewardBox, PressesOutsideItsTurnAreIgnored) {
    Engine::Player player;
    ContextQueueService::Instance()->SetContext(GameContext::raid);
    BankUI* box = MakeBox();
    box->m_BtnOpenReward->GetGameObject()->SetActive(true);
    box->m_BtnOpenReward->Press();
    EXPECT_FALSE(box->m_rewardWasClicked);
    box->m_BtnOpenReward->GetGameObject()->SetActive(false);
    box->OpenRewards();
    player.StepFrames(2);
    ASSERT_TRUE(box->IsShowing());
    player.RunFor(0.5);
    EXPECT_TRUE(box->IsShowing()) << "the early press did not count";
    box->m_BtnOpenReward->Press();
    box->m_BtnOpenReward->Press();
    ASSERT_TRUE(player.RunUntil([&] { return !box->IsShowing(); }, 2.0, "the box"));
}

// After a won raid bank battle: the box first, then the reward pop-up queued behind it (here no
// reveal view is plugged in, so the reward counts as reclaimed as soon as its turn comes); its closing
// takes the box's blocker away and counts the reward as claimed, once.
TEST(BankRewardBox, TheRaidBankRewardsShowTheBoxThenTheRewardPopUp) {
    Engine::Player player;
    ContextQueueService::Instance()->SetContext(GameContext::board);  // not raiding: the pop-up's context
    auto* controller = BankController::Instance();
    controller->m_BankUI = MakeBox();
    BankUI* box = controller->m_BankUI.Get();
    box->SetContext(GameContext::board);
    int claimed = 0;
    controller->OnBankRewardClaimed.Add([&] { ++claimed; });

    controller->OpenRewardsBank();
    player.StepFrames(3);
    ASSERT_TRUE(box->IsShowing());
    player.RunFor(1.0);
    EXPECT_EQ(0, claimed) << "the reward pop-up waits behind the box";
    EXPECT_FALSE(controller->RewardClaimded);
    box->m_BtnOpenReward->Press();
    ASSERT_TRUE(player.RunUntil([&] { return claimed > 0; }, 3.0, "the reward pop-up's turn"));
    EXPECT_FALSE(box->IsShowing());
    EXPECT_EQ(1, claimed);
    EXPECT_TRUE(controller->RewardClaimded);
    EXPECT_FALSE(Shown(box->m_RaycastBlocker));
}

}  // namespace
