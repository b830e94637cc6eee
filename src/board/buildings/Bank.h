#pragma once
// The bank on the Bank tile: one mesh per level, a raided look, upgrade and segment repair requests,
// and the reward deltas shown after a won raid bank battle.

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "src/board/buildings/BuildingView.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/startup/containers/BoardData.h"

namespace DV::ViewController {

// Each reward as it is now, less the amount of the first earlier reward of the same sub-type.
std::vector<Model::RewardData> CalculateRewardsDeltas(const std::vector<Model::RewardData>& rewards,
                                                      const std::vector<Model::RewardData>& before);
// The reward pack shown for a bank level: RaidGachaPackIds[level - 1] limited to the list; empty
// when the list is.
std::string RaidGachaPackId(const Model::List<std::string>& ids, int level);

class Bank : public BuildingView {
public:
    Engine::GameObject* fire_VFX = nullptr;  // "Fire"
    Model::Ref<Model::BankState> bankState;
    bool authSocial = false;
    int m_level = 0;

    void RefreshBankView(Model::Ref<Model::BankState> state, bool social, bool isBeignRepaired);
    void Action_Upgrade();
    void AnimEvent_AnimMaterial_Damage();
    void AnimEvent_AnimMaterial_Fix();
    void Reveal() override;
    void Hide() override;

protected:
    void Awake() override;
    bool OnAnimationEvent(const std::string& name) override;
};

class BankController : public SingletonAsComponent<BankController> {
public:
    Engine::Ref<Bank> m_Bank;
    Engine::Event<> OnBankUpdated;
    std::vector<Model::RewardData> CacheRaidRewards;

    void CreateBank(const Data::BoardLayoutData& layout);
    // No view: nothing, and no OnBankUpdated.
    void RefreshBank(bool isBeignRepaired = false);
    void Handle_OnPresenterCheckFinished() { RefreshBank(false); }
    void CommandUpgrade();
    void CommandRepairBank();
    void SaveCacheRaidRewards();
    // The deltas of the raid state's rewards against the kept ones.
    std::vector<Model::RewardData> CalculateRewardsDeltas() const;
    void Clean();
};

}  // namespace DV::ViewController
