#pragma once
// The pull of reward particles toward a target, shared by the queued HUD flights and the stand-alone
// attraction component.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/ParticleSystem.h"

namespace ParticleSteering {

// `count` random offsets inside a sphere of radius 0.05, one per particle slot.
std::vector<glm::vec3> MakeOffsets(int count);

// Moves each particle toward `target` (world): u is its age fraction, k = curve(u) x intensity and
// h = clamp01(k); in the system's frame (origin S) the new position is P + h(T + O - P) - kS, which
// lands the particle on T + O as the pull reaches 1. The engine keeps particles in world space, so
// they are taken into the system's frame and back.
void Steer(std::vector<Engine::Particle>& particles, int count, const std::vector<glm::vec3>& offsets,
           glm::vec3 systemOrigin, glm::vec3 target, const Engine::AnimationCurve& curve, float intensity);

}  // namespace ParticleSteering
