#pragma once
// Developer test of the reveal: a dice reveal and a three-shard reveal with random amounts, through
// the controller on the same object.

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"

namespace DV::ViewController {

class ObtainRewardsController;

class UT_ObtainReward : public Engine::Component {
public:
    // Dice from 1 to 998, without callback.
    void Test_Dices();
    // Three shards of 1 to 98, each of a random capo configuration among the second to the last.
    void Test_Shards();

protected:
    void Start() override;

private:
    ObtainRewardsController* m_Controller = nullptr;
};
DV_RECORD(UT_ObtainReward)

}  // namespace DV::ViewController
