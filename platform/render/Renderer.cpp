#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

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
    const glm::vec3 mn = local.min(), mx = local.max();
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        const glm::vec3 w = t.TransformPoint(corner);
        if (first) {
            out = Bounds(w, glm::vec3(0.0f));
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

}  // namespace

Renderer::Renderer(const Renderer& other)
    : Component(other),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder) {
    for (const auto& slot : other.m_Slots) m_Slots.push_back(Slot{slot.material, false});
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return m_Slots.empty() ? nullptr : m_Slots.front().material; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_Slots.empty()) m_Slots.emplace_back();
    m_Slots.front() = Slot{std::move(material), false};
}

std::vector<std::shared_ptr<Material>> Renderer::sharedMaterials() const {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(m_Slots.size());
    for (const auto& slot : m_Slots) out.push_back(slot.material);
    return out;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_Slots.clear();
    for (auto& m : materials) m_Slots.push_back(Slot{std::move(m), false});
}

std::shared_ptr<Material> Renderer::InstanceOf(Slot& slot) {
    if (!slot.material || slot.instance) return slot.material;
    auto copy = std::make_shared<Material>(*slot.material);
    copy->name = slot.material->name + " (Instance)";
    slot.material = std::move(copy);
    slot.instance = true;
    return slot.material;
}

std::shared_ptr<Material> Renderer::material() {
    if (m_Slots.empty()) return nullptr;
    return InstanceOf(m_Slots.front());
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(m_Slots.size());
    for (auto& slot : m_Slots) out.push_back(InstanceOf(slot));
    return out;
}

bool Renderer::HasInstance(int index) const {
    return index >= 0 && index < MaterialCount() && m_Slots[static_cast<size_t>(index)].instance;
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

}  // namespace Engine
