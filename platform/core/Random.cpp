/*
 * Expands a 64-bit seed into two state words, draws 32-bit numbers from them and maps those to
 * integers, floats and points. The mappings all draw through the virtual NextUInt, so an override
 * of it changes their results too. The static Random calls forward to one shared generator.
 */
#include "platform/core/Random.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {

namespace {
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

RandomGenerator::RandomGenerator(uint64_t seed) { Seed(seed); }

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t state = seed;
    m_State[0] = SplitMix(state);
    m_State[1] = SplitMix(state);
    // Xorshift turns an all-zero state into itself and would return 0 forever.
    if (m_State[0] == 0 && m_State[1] == 0) m_State[1] = 1;
}

// xorshift128+
uint32_t RandomGenerator::NextUInt() {
    uint64_t s1 = m_State[0];
    const uint64_t s0 = m_State[1];
    m_State[0] = s0;
    s1 ^= s1 << 23;
    m_State[1] = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5);
    return static_cast<uint32_t>((m_State[1] + s0) >> 32);
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, because the full int range does not fit in an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t value;
    // For a span of 6 the limit is 4294967292, so the top four values are drawn again.
    do {
        value = NextUInt();
    } while (value >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(value % span));
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1 reachable.
float RandomGenerator::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec3 RandomGenerator::InsideUnitSphere() {
    while (true) {
        const glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are redrawn; about 52% of tries succeed.
        if (glm::dot(point, point) <= 1.0f) return point;
    }
}

glm::vec3 RandomGenerator::OnUnitSphere() {
    while (true) {
        const glm::vec3 point = InsideUnitSphere();
        const float length = glm::length(point);
        // A tiny length would magnify rounding in the division, so such points are redrawn.
        if (length > 1e-4f) return point / length;
    }
}

namespace {
std::shared_ptr<RandomGenerator>& Shared() {
    // Never deleted, so destructors of other statics can still draw numbers.
    static auto* generator = new std::shared_ptr<RandomGenerator>(std::make_shared<RandomGenerator>());
    return *generator;
}
}  // namespace

RandomGenerator& Random::Generator() { return *Shared(); }
int Random::Range(int minInclusive, int maxExclusive) { return Generator().Range(minInclusive, maxExclusive); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
float Random::Value() { return Generator().Value(); }
glm::vec3 Random::InsideUnitSphere() { return Generator().InsideUnitSphere(); }
glm::vec3 Random::OnUnitSphere() { return Generator().OnUnitSphere(); }
void Random::InitState(uint64_t seed) { Generator().Seed(seed); }
void Random::SetGenerator(std::shared_ptr<RandomGenerator> generator) {
    // A reference taken earlier from Generator() stays valid only while something else owns the
    // old generator.
    Shared() = generator ? std::move(generator) : std::make_shared<RandomGenerator>();
}

}  // namespace Engine
