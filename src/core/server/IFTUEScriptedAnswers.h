#pragma once
// The tutorial's scripted answers: while the player state is in the tutorial, eight actions are answered
// from the current tutorial step instead of the network. Each operation reads the step's scripted answer
// and calls the callback at once with it; nothing is sent.

#include <functional>

#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/ModelTypes.h"

namespace DV::ServerCom {

class IFTUEScriptedAnswers {
public:
    template <class R>
    using Answer = std::function<void(Model::Ref<R>)>;

    virtual ~IFTUEScriptedAnswers() = default;

    virtual void MockNextMoveResponse(Answer<Model::PlayerNextMoveResponse> callback) = 0;
    virtual void MockClaimTaskReward(Answer<Model::TaskRewardResponse> callback) = 0;
    virtual void MockUpgradeCapo(Answer<Model::UpgradeCapoResponse> callback) = 0;
    virtual void MockUseCard(Answer<Model::UseCardResponse> callback) = 0;
    // Both battle kinds: the board battle and the boss battle.
    virtual void MockCombat(Answer<Model::CombatResponse> callback) = 0;
    virtual void MockPurchaseChest(Answer<Model::PurchaseChestResponse> callback) = 0;
    virtual void MockUpgradeHouse(Answer<Model::UpgradeHousingResponse> callback) = 0;
};

}  // namespace DV::ServerCom
