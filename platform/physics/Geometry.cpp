/*
 * Works out where a ray meets a plane, box or sphere, and builds and tests axis-aligned boxes.
 * Ray's constructor normalises the direction, which lets the results here be read as distances. A
 * box is stored as centre and half size, so edits by corner go through SetMinMax.
 */
#include "platform/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

Ray::Ray(const glm::vec3& o, const glm::vec3& d) : origin(o) {
    const float len = glm::length(d);
    direction = len > 0.0f ? d / len : glm::vec3(0.0f);
}

Plane::Plane(const glm::vec3& inNormal, const glm::vec3& inPoint) {
    const float len = glm::length(inNormal);
    normal = len > 0.0f ? inNormal / len : glm::vec3(0.0f);
    distance = -glm::dot(normal, inPoint);
}

// `d` belongs to the unit normal and is not divided by the length: normal (0, 2, 0) with d = -4 is
// the plane y = 4.
Plane::Plane(const glm::vec3& inNormal, float d) {
    const float len = glm::length(inNormal);
    normal = len > 0.0f ? inNormal / len : glm::vec3(0.0f);
    distance = d;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float denom = glm::dot(ray.direction, normal);
    const float num = -glm::dot(ray.origin, normal) - distance;
    if (std::abs(denom) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    // Solves dot(normal, origin + t * direction) + distance = 0 for t. From height 5 straight down
    // onto y = 0 it is -5 / -1 = 5. An origin on the plane gives 0 and returns false.
    enter = num / denom;
    return enter > 0.0f;
}

void Bounds::SetMinMax(const glm::vec3& mn, const glm::vec3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

void Bounds::Encapsulate(const glm::vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 mn = min(), mx = max();
    return point.x >= mn.x && point.x <= mx.x && point.y >= mn.y && point.y <= mx.y && point.z >= mn.z &&
           point.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    const glm::vec3 a0 = min(), a1 = max(), b0 = other.min(), b1 = other.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    // Slab test: the ray is inside the box between the largest entry and the smallest exit.
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    const glm::vec3 mn = min(), mx = max();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A parallel ray never crosses this slab, and dividing could yield 0 / 0.
        if (std::abs(d) < 1e-9f) {
            if (o < mn[axis] || o > mx[axis]) return std::nullopt;
            continue;
        }
        // Slab -1 to 1, o = 3, d = -1: t0 = 4 and t1 = 2, swapped so the entry is 2.
        float t0 = (mn[axis] - o) / d;
        float t1 = (mx[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return std::nullopt;
    }
    return tMin;
}

std::optional<float> IntersectRaySphere(const Ray& ray, const glm::vec3& center, float radius) {
    const glm::vec3 oc = ray.origin - center;
    const float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.0f) return 0.0f;  // origin inside
    const float b = glm::dot(oc, ray.direction);
    if (b > 0.0f) return std::nullopt;  // pointing away
    // Starting 5 in front of a unit sphere: c = 24, b = -5, disc = 1, so the entry is 5 - 1 = 4.
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    return -b - std::sqrt(disc);
}

}  // namespace Engine
