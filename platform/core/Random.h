#pragma once
// Seedable random numbers with results that depend only on the seed (our own generator and
// mappings, the same on every machine). `Random` is the shared generator; tests seed it or
// install their own.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

namespace Engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0x5eed);
    virtual ~RandomGenerator() = default;
    void Seed(uint64_t seed);

    virtual uint32_t NextUInt();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max] (bounds inclusive); swapped bounds are accepted.
    float Range(float min, float max);
    float Value();  // [0, 1]
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();

private:
    uint64_t m_State[2];
};

class Random {
public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float min, float max);
    static float Value();
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();
    static void InitState(uint64_t seed);
    // Replaces the shared generator (null restores a default one).
    static void SetGenerator(std::shared_ptr<RandomGenerator> generator);
    static RandomGenerator& Generator();
};

}  // namespace Engine
