/*
 * Looks up a capo's battle template in the live container first, then in the content catalogue.
 */
#include "src/battle/figures/BattleCapoPrefabs.h"

#include "platform/content/Content.h"
#include "src/startup/containers/AssetContainers.h"

Engine::GameObject* ContainerBattleCapoPrefabs::GetFetchedCapoPrefab(std::string_view capoId) {
    if (DV::Containers::BattleCaposContainer::IsAlive()) {
        // A container entry settles the lookup, even if its prefab is null; the catalogue serves
        // only capos without an entry.
        if (const auto data = DV::Containers::BattleCaposContainer::Instance()->Find(capoId)) return data->prefabCapo.Get();
    }
    const std::string entry = "capos/battle/" + std::string(capoId);
    if (!Engine::Catalogue::HasData(entry)) return nullptr;
    const auto data = Engine::Catalogue::Data<DV::Data::BattleCapoData>(entry);
    return data ? data->prefabCapo.Get() : nullptr;
}
