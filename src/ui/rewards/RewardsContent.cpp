/*
 * Binds the names that authored content uses for the reveal's components to their C++ types, after
 * registering the engine, animation, particle and localization components.
 */
#include "src/ui/rewards/RewardsContent.h"

#include "platform/content/Content.h"
#include "src/ui/animation/UIAnimationContent.h"
#include "src/ui/localization/LocalizationComponents.h"
#include "src/ui/particles/ParticlesContent.h"
#include "src/ui/rewards/ObtainRewardCells.h"
#include "src/ui/rewards/ObtainRewardsController.h"
#include "src/ui/rewards/ObtainRewardsUI.h"
#include "src/ui/rewards/UT_ObtainReward.h"

namespace DV::ViewController {

void RegisterRewardsContent() {
    Engine::ComponentRegistry::RegisterEngineComponents();
    DV::UI::RegisterAnimationContent();
    DV::UI::RegisterParticlesContent();
    RegisterLocalizationComponents();  // the authored texts' keys
    // This one name stands for the whole block: the eight registrations below run together, so
    // once it is present a repeated call adds nothing. The four calls above run on every call,
    // before this check. A new reveal component belongs below this line, under the name its
    // authored data uses.
    if (Engine::ComponentRegistry::IsRegistered("ObtainRewardsController")) return;
    Engine::ComponentRegistry::Register<ObtainRewardsController>("ObtainRewardsController");
    Engine::ComponentRegistry::Register<ObtainRewardsUI>("ObtainRewardsUI");
    Engine::ComponentRegistry::Register<ObtainRewardsUI_PubGacha>("ObtainRewardsUI_PubGacha");
    Engine::ComponentRegistry::Register<ObtainReward_RewardComp>("ObtainReward_RewardComp");
    Engine::ComponentRegistry::Register<ObtainReward_CardComp>("ObtainReward_CardComp");
    Engine::ComponentRegistry::Register<ObtainReward_BasicReward>("ObtainReward_BasicReward");
    Engine::ComponentRegistry::Register<ObtainReward_ShardReward>("ObtainReward_ShardReward");
    Engine::ComponentRegistry::Register<UT_ObtainReward>("UT_ObtainReward");
}

}  // namespace DV::ViewController
