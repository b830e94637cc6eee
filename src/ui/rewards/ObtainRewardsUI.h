#pragma once
// The reward reveal on screen. ObtainRewardsUI_PubGacha is the pop-up: a briefcase that opens, then
// one cell per reward from three pools (shards, coins/diamonds/dice, small cards) under a reclaim
// button. ObtainRewardsUI shows it for the controller's requests: the request already holds the
// context queue's turn, so the pop-up opens at once; it reports back once it has fully closed,
// however it was closed.
//
// Cell order is the container's child order: the pools make 5 shard, 3 normal and 1 card cell at
// creation, in that order, and a pool that runs out adds 5 at the end. A reward below 1 gets no
// cell; a card or capo that is not known gets none either (logged).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/SharedRecords.h"
#include "src/ui/pool/TemplatePool.h"
#include "src/ui/popups/PopUp.h"
#include "src/ui/rewards/ObtainRewardCells.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::ViewController {

struct BriefCasePack {
    std::shared_ptr<Engine::Sprite> briefCasesClosed, briefCasesOpen, briefCasesOpenLight;
};
DV_RECORD(BriefCasePack, briefCasesClosed, briefCasesOpen, briefCasesOpenLight)

class ObtainRewardsUI_PubGacha : public PopUp {
public:
    static constexpr int ShardCells = 5, NormalCells = 3, CardCells = 1;

    // --- Authored ---
    Engine::Ref<UIAnimationPlayer> popupAnimPlayer;
    Engine::Ref<Engine::Button> btnReclaim;
    Engine::Ref<Engine::Animation> animationPackage;
    Engine::Ref<Engine::Transform> rewardsContainer;
    Engine::Ref<Engine::GameObject> reward_Shard, reward_Normal, reward_Card;
    std::shared_ptr<Engine::Sprite> sprite_Dice, sprite_Hc, sprite_Sc;
    Engine::Ref<Engine::Image> briefCaseIconClosed, briefCaseIconOpen, briefCaseIconOpenLight;
    Engine::Ref<Engine::GameObject> briefCaseParentGO;
    std::vector<BriefCasePack> briefCasesPack;
    std::vector<std::string> prefixGachaPacks;
    Engine::Ref<ICardComponent> card_Component;  // the large view of a single card

    std::shared_ptr<TemplatePool<ICapoIconCell>> reward_ShardsPool;
    std::shared_ptr<TemplatePool<ObtainReward_RewardComp>> reward_NormalPool;
    std::shared_ptr<TemplatePool<ObtainReward_CardComp>> reward_CardPool;

    // The first art set whose prefix starts the visual id (0 when none does).
    size_t BriefcaseIndex(const std::string& visualId) const;
    // Reclaim hidden, the briefcase shown in the art of the visual id, its opening played.
    void PlayBriefcase(const std::string& visualId);
    bool BriefcasePlaying() const;
    // Reclaim shown and one cell per reward, all in this frame.
    void BuildCells(const std::vector<DV::Model::RewardData>& rewards);
    // Briefcase and reclaim hidden, particles stopped, every cell back in its pool, the card view hidden.
    void ClearCells();

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override;
    bool IsClosed() override;

protected:
    void Awake() override;
};
DV_RECORD(ObtainRewardsUI_PubGacha, backgroundRaycastBlocker, nonGameplayPopup, useQueueOnOpen, Context, popupAnimPlayer,
          btnReclaim, animationPackage, rewardsContainer, reward_Shard, reward_Normal, reward_Card, sprite_Dice, sprite_Hc,
          sprite_Sc, briefCaseIconClosed, briefCaseIconOpen, briefCaseIconOpenLight, briefCaseParentGO, briefCasesPack,
          prefixGachaPacks, card_Component)

class ObtainRewardsUI : public Engine::Component, public IRewardRevealView {
public:
    Engine::Ref<ObtainRewardsUI_PubGacha> rewardsPubGacha;

    // CASE_OPEN, the pop-up in the raid context while raiding (else the board's), opened, then filled.
    void OpenRewardGacha(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards);
    void CloseRewards();
    bool popupGachaIsClosed() const;
    bool allpopUpsClosed() const { return popupGachaIsClosed(); }
    bool DisplayingRewardShard() const { return !popupGachaIsClosed(); }

    // --- The controller's side ---
    void Show(const std::string& visualId, const std::vector<DV::Model::RewardData>& rewards,
              std::function<void()> closed) override;
    void Close() override { CloseRewards(); }

protected:
    void Awake() override;

private:
    void Reclaim();
    Engine::Routine Filling(std::string visualId, std::vector<DV::Model::RewardData> rewards);
    Engine::Routine WatchClosed();

    std::function<void()> m_Closed;
    bool m_Closing = false;
    Engine::RoutineHandle m_Fill, m_Watch;
};
DV_RECORD(ObtainRewardsUI, rewardsPubGacha)

}  // namespace DV::ViewController
