#pragma once
// Colliders and ray casts.
//
// A collider belongs to its object's layer. Ray casts test the enabled colliders on active objects
// whose layer is in the mask and return the nearest hit (a ray starting inside a collider hits it at
// distance 0). Box colliders follow their transform's position, rotation and scale; sphere colliders
// its position and the largest axis of its scale.

#include <limits>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/json/JsonRules.h"
#include "platform/physics/Geometry.h"

namespace Engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    Transform* transform() const;
    GameObject* gameObject() const;
};

class Collider : public Component {
public:
    // Distance along the ray to this collider, with the hit point and normal; absent when missed.
    virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;
    // World box around the collider.
    virtual Bounds bounds() const = 0;

    // Enabled colliders on active objects, in enabling order.
    static std::vector<Collider*> AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
    Bounds bounds() const override;
};
DV_RECORD(BoxCollider, center, size)

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
    Bounds bounds() const override;
};
DV_RECORD(SphereCollider, center, radius)

class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              LayerMask layerMask = DefaultRaycastLayers);
};

// Whether the pointer is over a UI element: answered by the UI's event system, which registers itself
// as the source (without one, nothing is over UI and no event system exists).
class PointerOverUI {
public:
    class Source {
    public:
        virtual ~Source() = default;
        virtual bool IsPointerOverUI(glm::vec2 screenPosition) const = 0;
    };
    static void SetSource(Source* source);
    // Clears the source only if it is `source` (an event system going away).
    static void ClearSource(const Source* source);
    static bool EventSystemExists();
    static bool IsOverUI(glm::vec2 screenPosition);
};

}  // namespace Engine
