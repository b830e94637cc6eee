/*
 * Fires sample reveals with random contents through the controller on the same object, passing no
 * callback; each test does nothing until Start has found that controller.
 */
#include "src/ui/rewards/UT_ObtainReward.h"

#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::ViewController {

void UT_ObtainReward::Start() { m_Controller = GetComponent<ObtainRewardsController>(); }

void UT_ObtainReward::Test_Dices() {
    if (!m_Controller) return;
    m_Controller->OpenPopUpReward_Dices(static_cast<float>(Engine::Random::Range(1, 999)), nullptr);
}

void UT_ObtainReward::Test_Shards() {
    if (!m_Controller) return;
    const auto& configs = DV::ServerMediation::ConfigMediationService::Instance()->CapoConfig();
    // Two are needed because the draw below starts at index 1. Its upper bound is exclusive: with
    // two configurations Range(1, 2) can give 1 alone, and with one there would be no valid index.
    if (!configs || configs->size() < 2) {
        Engine::Debug::LogWarning("[Rewards] the shard test needs at least two capo configurations");
        return;
    }
    std::vector<DV::Model::ShardData> shards(3);
    for (auto& shard : shards) {
        shard.amount = Engine::Random::Range(1, 99);
        const auto& config = (*configs)[static_cast<size_t>(Engine::Random::Range(1, static_cast<int>(configs->size())))];
        // An empty slot in the list gives a shard without a capo id.
        shard.capoId = config ? config->CapoId : DV::Model::Text{};
    }
    m_Controller->OpenPopUpReward_Shards(shards, nullptr);
}

}  // namespace DV::ViewController
