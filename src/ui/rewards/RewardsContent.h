#pragma once
// Makes the reward reveal's components known to content by name: "ObtainRewardsController",
// "ObtainRewardsUI", "ObtainRewardsUI_PubGacha", the four reward cells and "UT_ObtainReward".
// Safe to call more than once.

namespace DV::ViewController {
void RegisterRewardsContent();
}
