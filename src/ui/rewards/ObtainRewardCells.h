#pragma once
// The cells of reward lists: an icon with an amount and its particles (the reveal's coins, diamonds,
// dice), a small card, and the store's and events' plain and shard cells. An amount shows as
// "x " and its abbreviation.

#include <memory>
#include <string>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "src/ui/particles/UIParticlesImage.h"
#include "src/ui/rewards/RewardRevealSeams.h"

namespace DV::ViewController {

// "x 1.5K"
std::string RewardAmountText(float amount);

class ObtainReward_RewardComp : public Engine::Component {
public:
    Engine::Ref<Engine::Image> imgReward;
    Engine::Ref<Engine::Text> txAmount;
    Engine::Ref<UIParticlesImage> coinsParticles, diamondsParticles, diceParticles;
    Engine::Ref<UIParticlesImage> currentParticle;

    void SetReward(std::shared_ptr<Engine::Sprite> sprite, float amount);
    // "sc" coins, "hc" diamonds, anything else dice: remembered as the current particle and played.
    void AssignParticles(const std::string& kind);
    void StopParticle();
};
DV_RECORD(ObtainReward_RewardComp, imgReward, txAmount, coinsParticles, diamondsParticles, diceParticles)

// A small card cell; also the large card view of a single card until the card screens exist.
class ObtainReward_CardComp : public ICardComponent {
public:
    Engine::Ref<Engine::Image> m_CardBackground, m_IconCorner, m_IconCenter;

    void SetReward(const CardInfo& card);
    void FillData(const CardInfo& card) override { SetReward(card); }
};
DV_RECORD(ObtainReward_CardComp, m_CardBackground, m_IconCorner, m_IconCenter)

class ObtainReward_BasicReward : public Engine::Component {
public:
    Engine::Ref<Engine::Image> imgReward;
    Engine::Ref<Engine::Text> txtAmount;

    void SetReward(std::shared_ptr<Engine::Sprite> sprite, float amount);
};
DV_RECORD(ObtainReward_BasicReward, imgReward, txtAmount)

// A capo's shards: the holder takes the capo's background at once, the portrait when it arrives.
// It also serves as the reveal's shard cell (with an epic and a normal particle) until the capo
// collection's portrait widget takes that place.
class ObtainReward_ShardReward : public ICapoIconCell {
public:
    Engine::Ref<Engine::Image> imgCapoIcon, imgHolder;
    Engine::Ref<Engine::Text> txtAmount;
    Engine::Ref<UIParticlesImage> epicParticles, normalParticles;

    void SetReward(const std::string& capoId, float amount);

    void FillData(const std::string& capoId, int amount) override { SetReward(capoId, static_cast<float>(amount)); }
    void PlayParticle(bool legendary) override;
    void StopParticles() override;
};
DV_RECORD(ObtainReward_ShardReward, imgCapoIcon, imgHolder, txtAmount, epicParticles, normalParticles)

}  // namespace DV::ViewController
