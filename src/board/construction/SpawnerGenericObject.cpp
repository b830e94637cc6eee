/*
 * Creates mesh objects and fills their material slots from skin variations. Spawn sizes the slot
 * list to the mesh and leaves the slots empty; the AssignMaterials overloads then pair variation i
 * with slot i and pass each pair to AssignMaterial. That method looks the material up through
 * GetMaterial, which reads the link table on first use, and writes the variation's colours,
 * textures and numbers into it. Spawn has to come first, because a slot is accepted only on an
 * object with a filter, a renderer and a mesh.
 */
#include "src/board/construction/SpawnerGenericObject.h"

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/render/Renderer.h"
#include "src/board/look/ChangeMaterials_Controller.h"
#include "src/core/model/Enums.h"

namespace DV::Construction {

void SpawnerGenericObject::LoadLinks() {
    if (m_LinksLoaded) return;
    // Set before the read, so a missing asset is logged once and not tried again on later lookups.
    m_LinksLoaded = true;
    // Links that are already filled in take precedence over the asset.
    if (!matLinks.empty()) return;
    std::string error;
    if (auto links = Engine::Catalogue::Data<MaterialLinks>(kLinksAsset, &error)) {
        matLinks = links->matLinks;
    } else {
        Engine::Debug::LogError("The board's material links are missing: " + error);
    }
}

Engine::GameObject* SpawnerGenericObject::Spawn(const std::string& name, std::shared_ptr<Engine::Mesh> mesh) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    auto* filter = object->AddComponent<Engine::MeshFilter>();
    // Counted before the mesh is moved into the filter on the next line; a null mesh gives an
    // object with no slots.
    const int slots = mesh ? mesh->subMeshCount() : 0;
    filter->sharedMesh = std::move(mesh);
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->m_Materials.assign(static_cast<size_t>(slots), nullptr);
    renderer->shadowCastingMode = Engine::ShadowCastingMode::On;
    ChangeMaterials_Controller::Instance()->SetColorsAndValues(renderer);
    return object;
}

void SpawnerGenericObject::AssignMaterials(Engine::GameObject* object, const Data::MaterialVariation& variation) {
    AssignMaterials(object, std::vector<Data::MaterialVariation>{variation});
}

void SpawnerGenericObject::AssignMaterials(Engine::GameObject* object, const std::vector<Data::MaterialVariation>& variations) {
    for (size_t i = 0; i < variations.size(); ++i) AssignMaterial(object, variations[i], static_cast<int>(i));
}

void SpawnerGenericObject::AssignMaterial(Engine::GameObject* object, const Data::MaterialVariation& variation, int slot) {
    auto* filter = object->GetComponent<Engine::MeshFilter>();
    auto* renderer = object->GetComponent<Engine::MeshRenderer>();
    // Variations beyond the last sub-mesh are dropped silently: with two sub-meshes and three
    // variations, the one at index 2 has no effect.
    if (!filter || !renderer || !filter->sharedMesh || slot < 0 || slot >= filter->sharedMesh->subMeshCount()) return;
    std::shared_ptr<Engine::Material> material = GetMaterial(variation.material);
    auto* look = ChangeMaterials_Controller::Instance();
    // The general look goes on before the variation's own properties, so the variation has the
    // last word where both set the same one.
    if (material) look->SetColorsAndValues(material.get());
    look->SetColorsAndValues(renderer);
    if (static_cast<int>(renderer->m_Materials.size()) <= slot) renderer->m_Materials.resize(static_cast<size_t>(slot) + 1);
    // Stored even when null, so a material without a link empties the slot.
    renderer->m_Materials[static_cast<size_t>(slot)] = material;
    if (!material) return;
    for (const auto& colour : variation.colors) {
        // An entry without a property name is skipped quietly, while a name the material lacks is
        // logged; the textures and values below follow the same rule.
        if (colour.idInShader.empty()) continue;
        if (material->HasProperty(colour.idInShader)) material->SetColor(colour.idInShader, colour.color);
        else Engine::Debug::LogWarning("Could not find a color property called " + colour.idInShader);
    }
    for (const auto& texture : variation.textures) {
        if (texture.idInShader.empty()) continue;
        if (material->HasProperty(texture.idInShader)) material->SetTexture(texture.idInShader, texture.texture.Get());
        else Engine::Debug::LogWarning("Could not find a texture property called " + texture.idInShader);
    }
    for (const auto& value : variation.values) {
        if (value.idInShader.empty()) continue;
        if (material->HasProperty(value.idInShader)) material->SetFloat(value.idInShader, value.value);
        else Engine::Debug::LogWarning("Could not find a value property called " + value.idInShader);
    }
}

std::shared_ptr<Engine::Material> SpawnerGenericObject::GetMaterial(Data::GameMaterials gameMaterial) {
    LoadLinks();
    // The first match wins if a name is linked twice.
    for (const auto& link : matLinks) {
        if (link.materialName == gameMaterial) return link.material.Get();
    }
    Engine::Debug::LogWarning("Material not found. Plase link a material with name" + Model::EnumName(gameMaterial));
    return nullptr;
}

}  // namespace DV::Construction
