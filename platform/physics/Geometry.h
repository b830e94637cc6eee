#pragma once
// Rays, planes and axis-aligned boxes: the geometry shared by cameras, colliders and meshes.

#include <glm/glm.hpp>
#include <optional>

namespace Engine {

// A half-line from `origin` along `direction` (kept normalised; a zero direction stays zero).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d);
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The plane of points p with dot(normal, p) + distance = 0.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const glm::vec3& inNormal, const glm::vec3& inPoint);
    Plane(const glm::vec3& inNormal, float d);

    // Distance along the ray to the plane. False when the ray is parallel or the plane is behind
    // the origin; `enter` is then 0 (parallel) or the negative distance (behind).
    bool Raycast(const Ray& ray, float& enter) const;
    float GetDistanceToPoint(const glm::vec3& point) const { return glm::dot(normal, point) + distance; }
    bool GetSide(const glm::vec3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    glm::vec3 ClosestPointOnPlane(const glm::vec3& point) const { return point - normal * GetDistanceToPoint(point); }
};

// An axis-aligned box by centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetMinMax(const glm::vec3& mn, const glm::vec3& mx);
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }
    bool Contains(const glm::vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // Entry distance along the ray (0 when the origin is inside); absent when missed.
    std::optional<float> IntersectRay(const Ray& ray) const;
    glm::vec3 ClosestPoint(const glm::vec3& point) const { return glm::clamp(point, min(), max()); }
    bool operator==(const Bounds&) const = default;
};

// Entry distance of a ray into a sphere (0 when the origin is inside); absent when missed.
std::optional<float> IntersectRaySphere(const Ray& ray, const glm::vec3& center, float radius);

}  // namespace Engine
