#include "src/battle/figures/BattleCapoPrefabs.h"

#include "src/startup/containers/AssetContainers.h"

Engine::GameObject* ContainerBattleCapoPrefabs::GetFetchedCapoPrefab(std::string_view capoId) {
    if (!DV::Containers::BattleCaposContainer::IsAlive()) return nullptr;
    const auto data = DV::Containers::BattleCaposContainer::Instance()->Find(capoId);
    return data ? data->prefabCapo.Get() : nullptr;
}
