/*
 * Keeps enabling-order lists of the enabled renderers and lights, gives renderers their own
 * material copies on demand, and derives world boxes from the local box of each renderer kind.
 * OnEnable and OnDisable maintain the lists; AllEnabled filters one by active state into a new
 * vector, while Registered hands out the list itself. Material access works on m_Materials, with
 * m_Instances noting which slots hold a copy made here.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

// Built on the first call, so the list exists whenever a renderer registers. It doesn't own the
// pointers; an entry stays until OnDisable removes it.
std::vector<Renderer*>& Renderers() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}

// The world box around a local box under a transform (all eight corners).
Bounds ToWorld(const Transform& t, const Bounds& local) {
    // Two opposite corners would not do under rotation: a square from (-1, -1) to (1, 1) turned by
    // 45 degrees sends them to (0, -1.41) and (0, 1.41), a box without width.
    const glm::vec3 mn = local.min(), mx = local.max();
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose max or min per axis: i = 5 (binary 101) gives max x, min y, max z.
        const glm::vec3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        const glm::vec3 w = t.TransformPoint(corner);
        if (first) {
            // Starting from the first corner keeps the default box of `out` from being counted in.
            out = Bounds(w, glm::vec3(0.0f));
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

}  // namespace

// m_Instances is left out on purpose of the list: the copy shares the source's current materials,
// and its first material() call copies them again.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder),
      m_Materials(other.m_Materials) {}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return m_Materials.empty() ? nullptr : m_Materials.front(); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_Materials.empty()) m_Materials.emplace_back();
    m_Materials.front() = std::move(material);
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const { return m_Materials; }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { m_Materials = std::move(materials); }

// `slot` must be below the number of materials; nothing here checks it.
std::shared_ptr<Material> Renderer::InstanceOf(size_t slot) {
    // A reference, so the assignment below puts the copy into the slot itself and sharedMaterial()
    // returns it from then on.
    std::shared_ptr<Material>& material = m_Materials[slot];
    if (!material || HasInstance(static_cast<int>(slot))) return material;
    auto copy = std::make_shared<Material>(*material);
    copy->name = material->name + " (Instance)";
    material = std::move(copy);
    if (m_Instances.size() < m_Materials.size()) m_Instances.resize(m_Materials.size(), nullptr);
    m_Instances[slot] = material.get();
    return material;
}

std::shared_ptr<Material> Renderer::material() {
    if (m_Materials.empty()) return nullptr;
    return InstanceOf(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < m_Materials.size(); ++i) InstanceOf(i);
    return m_Materials;
}

bool Renderer::HasInstance(int index) const {
    // m_Instances stays empty until the first copy is made, so it can be shorter than the material
    // list.
    if (index < 0 || index >= MaterialCount() || static_cast<size_t>(index) >= m_Instances.size()) return false;
    const Material* current = m_Materials[static_cast<size_t>(index)].get();
    // Without the null test, an empty slot would match its null entry and count as an instance.
    return current && current == m_Instances[static_cast<size_t>(index)];
}

Bounds Renderer::bounds() const { return ToWorld(*GetTransform(), LocalBounds()); }

void Renderer::OnEnable() { Renderers().push_back(this); }

void Renderer::OnDisable() { std::erase(Renderers(), this); }

std::vector<Renderer*> Renderer::AllEnabled() {
    std::vector<Renderer*> out;
    for (Renderer* r : Renderers())
        if (r->IsActiveAndEnabled()) out.push_back(r);
    return out;
}

// This is the live list: enabling or disabling a renderer while looping over it invalidates the
// loop. AllEnabled returns a separate vector.
const std::vector<Renderer*>& Renderer::Registered() { return Renderers(); }

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (!m_OwnCopy) {
        sharedMesh = sharedMesh->Copy(sharedMesh->name + " Instance");
        m_OwnCopy = true;
    }
    return sharedMesh;
}

std::string MeshRenderer::DrawnAssetName() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->name : std::string();
}

Bounds MeshRenderer::LocalBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->bounds() : Bounds();
}

Bounds SpriteRenderer::LocalBounds() const {
    glm::vec2 extent = drawMode == SpriteDrawMode::Simple ? (sprite ? sprite->worldSize() : glm::vec2(0.0f)) : size;
    glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    if (flipX) pivot.x = 1.0f - pivot.x;
    if (flipY) pivot.y = 1.0f - pivot.y;
    // The box centre is measured from the pivot. With extent (2, 1) and pivot (0, 0.5) it is (1,
    // 0); flipX turns the pivot into (1, 0.5) and the centre into (-1, 0).
    const glm::vec2 centre = (glm::vec2(0.5f) - pivot) * extent;
    return Bounds(glm::vec3(centre, 0.0f), glm::vec3(extent, 0.0f));
}

glm::vec3 Light::Direction() const { return GetTransform()->Forward(); }

void Light::OnEnable() { Lights().push_back(this); }

void Light::OnDisable() { std::erase(Lights(), this); }

std::vector<Light*> Light::AllEnabled() {
    std::vector<Light*> out;
    for (Light* l : Lights())
        if (l->IsActiveAndEnabled()) out.push_back(l);
    return out;
}

const std::vector<Light*>& Light::Registered() { return Lights(); }

}  // namespace Engine
