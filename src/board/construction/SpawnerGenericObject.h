#pragma once
// Makes the board's generic mesh objects (board base, exterior, board assets) and gives their
// material slots the skin's material variations through the authored material links.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"

namespace DV::Construction {

struct MaterialLink {
    Data::GameMaterials materialName = Data::GameMaterials::BackgroundElements;
    Data::AssetRef<Engine::Material> material;
};
DV_RECORD(MaterialLink, materialName, material)

struct MaterialLinks {
    std::vector<MaterialLink> matLinks;
};
DV_RECORD(MaterialLinks, matLinks)

class SpawnerGenericObject : public SingletonAsComponent<SpawnerGenericObject> {
public:
    static constexpr const char* kLinksAsset = "boardscene/MaterialLinks";
    std::vector<MaterialLink> matLinks;  // read from the links asset when first needed

    // An object with the mesh and as many empty material slots as it has sub-meshes, casting shadows.
    Engine::GameObject* Spawn(const std::string& name, std::shared_ptr<Engine::Mesh> mesh);
    void AssignMaterials(Engine::GameObject* object, const Data::MaterialVariation& variation);
    void AssignMaterials(Engine::GameObject* object, const std::vector<Data::MaterialVariation>& variations);
    void AssignMaterial(Engine::GameObject* object, const Data::MaterialVariation& variation, int slot);
    std::shared_ptr<Engine::Material> GetMaterial(Data::GameMaterials gameMaterial);

private:
    void LoadLinks();
    bool m_LinksLoaded = false;
};

}  // namespace DV::Construction
