#pragma once
// One capo's shards in a purchase result: the holder of the capo's rarity (uncommon, rare, epic),
// the shard count, and the capo's icon, the loading placeholder until the picture arrives.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"

namespace DV::Store {

class StoreUI_Result_ItemShard : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> holderUncommon, holderRare, holderEpic;
    Engine::Ref<Engine::TextGraphic> txNoShards;
    Engine::Ref<Engine::Image> imgCapo;

    void InjectData(const std::string& capoId, int shards);
    const std::string& CapoId() const { return m_CapoId; }

private:
    std::string m_CapoId;
};
DV_RECORD(StoreUI_Result_ItemShard, holderUncommon, holderRare, holderEpic, txNoShards, imgCapo)

}  // namespace DV::Store
