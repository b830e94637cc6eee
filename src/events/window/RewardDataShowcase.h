#pragma once
// A strip of reward items (picture and amount): currencies, dice and capo shards, at most a given
// number; other kinds of reward are left out.

#include <memory>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/SharedRecords.h"
#include "src/ui/pool/TemplatePool.h"

namespace DV::ViewController {

// One item of the strip.
class RewardShowcaseItem : public Engine::Component {
public:
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> amount;
};
DV_RECORD(RewardShowcaseItem, icon, amount)

class RewardDataShowcase : public Engine::Component {
public:
    // --- Authored ---
    Engine::Ref<Engine::Transform> m_PoolParent;
    Engine::Ref<Engine::GameObject> basicRewardTemplate;
    std::shared_ptr<Engine::Sprite> sprite_Dice, sprite_Hc, sprite_Sc;

    bool IsInitialized = false;

    void Initialize();
    void Clear();
    void InjectData(const Model::RefList<Model::RewardData>& rewards, int maxItems);
    int Shown() const;

private:
    std::shared_ptr<TemplatePool<RewardShowcaseItem>> basicRewardPool;  // made by Initialize
};
DV_RECORD(RewardDataShowcase, m_PoolParent, basicRewardTemplate, sprite_Dice, sprite_Hc, sprite_Sc)

}  // namespace DV::ViewController
