/*
 * Does the arithmetic of the pull and makes the small offsets that spread the arrival points; it
 * keeps no state and changes the caller's particle buffer in place.
 */
#include "src/ui/flights/ParticleSteering.h"

#include <algorithm>

#include "platform/core/Random.h"

namespace ParticleSteering {

std::vector<glm::vec3> MakeOffsets(int count) {
    std::vector<glm::vec3> offsets(static_cast<size_t>(std::max(0, count)));
    for (auto& offset : offsets) offset = Engine::Random::InsideUnitSphere() * 0.05f;
    return offsets;
}

void Steer(std::vector<Engine::Particle>& particles, int count, const std::vector<glm::vec3>& offsets,
           glm::vec3 systemOrigin, glm::vec3 target, const Engine::AnimationCurve& curve, float intensity) {
    const glm::vec3 S = systemOrigin;
    const glm::vec3 T = target;
    for (int i = 0; i < count && i < static_cast<int>(particles.size()); ++i) {
        Engine::Particle& p = particles[static_cast<size_t>(i)];
        const float L = p.startLifetime;
        // With 0.5 s left of 2 s the ratio is 0.25 and u is 0.75; a zero start lifetime or a
        // negative remainder counts as fully aged, u = 1.
        const float ratio = L > 0.0f ? p.remainingLifetime / L : -1.0f;
        const float u = ratio >= 0.0f ? 1.0f - std::min(ratio, 1.0f) : 1.0f;
        const float k = curve.Evaluate(u) * intensity;
        const float h = std::clamp(k, 0.0f, 1.0f);
        const glm::vec3 O = static_cast<size_t>(i) < offsets.size() ? offsets[static_cast<size_t>(i)] : glm::vec3(0.0f);
        const glm::vec3 P = p.position - S;  // in the system's frame
        // On one axis with S = 10, T = 20, O = 0, a particle at 12 and k = 0.5: 2 + 9 - 5 + 10 =
        // 16, halfway to the target.
        p.position = P + h * (T + O - P) - k * S + S;
    }
}

}  // namespace ParticleSteering
