/*
 * Finds which colliders a ray hits, and passes pointer-over-UI questions to a registered source.
 * Colliders enter one shared list when enabled and leave it when disabled; both kinds of cast walk
 * that list, filter by active state and layer, and let each collider test itself. Boxes are tested
 * in local space and spheres in world space, but both report world points and distances, so hits
 * can be compared.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Engine {
namespace {

// Holds plain pointers and owns nothing, so a collider must be disabled before it is destroyed.
std::vector<Collider*>& Colliders() {
    static std::vector<Collider*> colliders;
    return colliders;
}

PointerOverUI::Source* g_Source = nullptr;

}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->GetTransform() : nullptr; }

GameObject* RaycastHit::gameObject() const { return collider ? collider->GetGameObject() : nullptr; }

void Collider::OnEnable() { Colliders().push_back(this); }

void Collider::OnDisable() { std::erase(Colliders(), this); }

// The result is a copy, so a caller may enable or disable colliders while walking it.
std::vector<Collider*> Collider::AllEnabled() {
    std::vector<Collider*> out;
    for (Collider* c : Colliders())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    // In the box's own space the box is axis-aligned; the hit is mapped back to measure it in the world.
    const Transform* t = GetTransform();
    const glm::mat4 toLocal = t->WorldToLocalMatrix();
    const glm::vec3 localOrigin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 localDir = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const Bounds box(center, size);
    // Ray normalises localDir, so `enter` is a length in local units. Under scale 2 a local 3 can
    // be 6 in the world, which is why the distance is measured again from the mapped point.
    const Ray local(localOrigin, localDir);
    const auto enter = box.IntersectRay(local);
    if (!enter) return std::nullopt;
    const glm::vec3 localPoint = local.GetPoint(*enter);
    const glm::vec3 point = t->TransformPoint(localPoint);
    const float distance = glm::length(point - ray.origin);
    if (distance > maxDistance) return std::nullopt;
    // The face entered: the axis on which the point lies on the box's surface.
    glm::vec3 localNormal(0.0f);
    // Dividing by the half size puts each face at 1 or -1. For size (2, 4, 2) the offset (1, 1, 0)
    // becomes (1, 0.5, 0), so x is the face. The tiny floor keeps a flat box from dividing by
    // zero.
    const glm::vec3 rel = (localPoint - center) / glm::max(size * 0.5f, glm::vec3(1e-9f));
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(rel[i]) > std::abs(rel[axis])) axis = i;
    localNormal[axis] = rel[axis] >= 0.0f ? 1.0f : -1.0f;
    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.point = point;
    // Normals need the inverse transpose of the local-to-world matrix; otherwise uneven scale
    // would tilt them off the face.
    hit.normal = glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(localNormal, 0.0f)));
    hit.distance = distance;
    return hit;
}

Bounds BoxCollider::bounds() const {
    const Transform* t = GetTransform();
    const Bounds local(center, size);
    // Starts from a real corner, since a default box would also take in the world origin. Bits 0,
    // 1 and 2 of i pick the maximum on x, y and z: i = 5 is max x, min y, max z.
    Bounds out(t->TransformPoint(local.min()), glm::vec3(0.0f));
    for (int i = 1; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? local.max().x : local.min().x, (i & 2) ? local.max().y : local.min().y,
                               (i & 4) ? local.max().z : local.min().z);
        out.Encapsulate(t->TransformPoint(corner));
    }
    return out;
}

namespace {
float WorldRadius(const Transform& t, float radius) {
    // The absolute value keeps a mirrored scale from giving a negative radius: scale (1, 2, -3)
    // and radius 0.5 give 1.5.
    const glm::vec3 s = glm::abs(t.GetLossyScale());
    return radius * std::max({s.x, s.y, s.z});
}
}  // namespace

std::optional<RaycastHit> SphereCollider::Raycast(const Ray& ray, float maxDistance) const {
    const Transform* t = GetTransform();
    const glm::vec3 c = t->TransformPoint(center);
    const float r = WorldRadius(*t, radius);
    const auto d = IntersectRaySphere(ray, c, r);
    if (!d || *d > maxDistance) return std::nullopt;
    RaycastHit hit;
    hit.collider = const_cast<SphereCollider*>(this);
    hit.distance = *d;
    hit.point = ray.GetPoint(*d);
    const glm::vec3 n = hit.point - c;
    // An origin exactly at the centre leaves no outward direction to normalise.
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : -ray.direction;
    return hit;
}

Bounds SphereCollider::bounds() const {
    const Transform* t = GetTransform();
    return Bounds(t->TransformPoint(center), glm::vec3(2.0f * WorldRadius(*t, radius)));
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask) {
    std::vector<RaycastHit> hits;
    // Without this, a ray with no direction would still hit any collider around its origin at
    // distance 0.
    if (glm::length(ray.direction) == 0.0f) return hits;
    for (Collider* c : Colliders()) {
        if (!c->IsActiveAndEnabled() || !layerMask.Contains(c->GetGameObject()->GetLayer())) continue;
        if (auto hit = c->Raycast(ray, maxDistance)) hits.push_back(*hit);
    }
    // Stable, so equal distances stay in enabling order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    if (glm::length(ray.direction) == 0.0f) return false;
    bool found = false;
    for (Collider* c : Colliders()) {
        if (!c->IsActiveAndEnabled() || !layerMask.Contains(c->GetGameObject()->GetLayer())) continue;
        // The strict comparison lets the collider enabled first win a tie, matching the front of
        // RaycastAll. `hit` is untouched on a miss.
        if (auto h = c->Raycast(ray, maxDistance); h && (!found || h->distance < hit.distance)) {
            hit = *h;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

// The source is not owned and must be cleared before it is destroyed.
void PointerOverUI::SetSource(Source* source) { g_Source = source; }

void PointerOverUI::ClearSource(const Source* source) {
    if (g_Source == source) g_Source = nullptr;
}

bool PointerOverUI::EventSystemExists() { return g_Source != nullptr; }

bool PointerOverUI::IsOverUI(glm::vec2 screenPosition) { return g_Source && g_Source->IsPointerOverUI(screenPosition); }

}  // namespace Engine
