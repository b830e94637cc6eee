#pragma once
// The bank on the Bank tile: one mesh per level, a raided look, upgrade and segment repair requests,
// and the reward deltas shown after a won raid bank battle.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"
#include "src/board/buildings/BankUI.h"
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
    Engine::GameObject* particlesOnLanding = nullptr;    // "LandingEffect"
    Engine::Transform* popupPivot = nullptr;             // "Pivots/PopupPivot": the anchor of its world pop-up
    // The decoy bank of the trickster presentation, made from DecoyTemplate on a raided board.
    static constexpr const char* DecoyTemplate = "ui/tricksters/BankDecoy";
    Engine::GameObject* bankFake = nullptr;
    Engine::ParticleSystem* particlesLanding = nullptr;  // its particle system
    static constexpr double LandingEffectSeconds = 3.0;
    Model::Ref<Model::BankState> bankState;
    bool authSocial = false;
    int m_level = 0;

    void RefreshBankView(Model::Ref<Model::BankState> state, bool social, bool isBeignRepaired);
    void Action_Upgrade();
    void AnimEvent_AnimMaterial_Damage();
    void AnimEvent_AnimMaterial_Fix();
    // The landing effect: on and playing for LandingEffectSeconds, then off. A landing while it is
    // on starts its time again.
    void OnTokenLanding();
    // The decoy bank comes into view (nothing without a decoy).
    void Action_ShowTrickster();
    bool LandingEffectShown() const { return particlesOnLanding && particlesOnLanding->ActiveSelf(); }
    void Reveal() override;
    void Hide() override;
    Engine::Transform* PopupPivot() const { return popupPivot ? popupPivot : GetTransform(); }
    Engine::Transform* PopUpPivot() const override { return PopupPivot(); }

protected:
    void Awake() override;
    void Start() override;
    bool OnAnimationEvent(const std::string& name) override;

private:
    Engine::Routine LandingEffect();
    Engine::RoutineHandle m_Landing;
};

// Guardians management for the bank: the raid subsystem's defense screen.
class IBankDefense {
public:
    virtual ~IBankDefense() = default;
    virtual void Open(bool bank) = 0;
};

class BankController : public SingletonAsComponent<BankController> {
public:
    Engine::Ref<Bank> m_Bank;
    Engine::Ref<BankUI> m_BankUI;  // the reward box (authored)
    Engine::Event<> OnBankUpdated;
    // Raised when the raid bank reward pop-up closes.
    Engine::Event<> OnBankRewardClaimed;
    bool RewardClaimded = false;
    std::vector<Model::RewardData> CacheRaidRewards;

    void CreateBank(const Data::BoardLayoutData& layout);
    // No view: nothing, and no OnBankUpdated.
    void RefreshBank(bool isBeignRepaired = false);
    void Handle_OnPresenterCheckFinished() { RefreshBank(false); }
    // After every move of the token: the landing effect when the player stands on the bank's tile
    // and the bank is owned and operational. The turn loop calls it at the end of each move.
    void OnTokenLanding();
    void CommandUpgrade();
    void CommandRepairBank();
    // The bank extra features, once paid: input is blocked and the feature consumed; the callback gets
    // the answered bank state (fill) or the soft currency gained (take). Without a state of the
    // feature nothing is sent and input stays free.
    void CommandFillBankSegment(std::function<void(Model::Ref<Model::BankState>)> callback);
    void CommandTakeBankSegment(std::function<void(int)> callback);
    // Opens guardians management for the bank; false (logged) while no defense screen is plugged.
    bool OpenBankDefense();
    static void SetBankDefense(IBankDefense* defense);
    static bool HasBankDefense();
    void SaveCacheRaidRewards();
    // The deltas of the raid state's rewards against the kept ones.
    std::vector<Model::RewardData> CalculateRewardsDeltas() const;
    // After a won raid bank battle: once no curtain is moving, the reward box is queued, then the
    // reward pop-up with the deltas and the reward pack of the raided bank's level; the bank view is
    // refreshed at once. The battle calls it.
    void OpenRewardsBank();
    // The reward pop-up closed: the box's blocker goes, the raid currency bar is refreshed, the reward
    // counts as claimed.
    void OnFinishGachaPopup();
    void Clean();

private:
    Engine::Routine ShowRaidRewards();
};

}  // namespace DV::ViewController
