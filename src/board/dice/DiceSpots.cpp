/*
 * Hands out landing spots at random without repeats until ClearUsedSpots frees them, and maps a
 * throw's value to the sprites around a die. The used flags and the occupied counter describe the
 * same spots, so they change together.
 */
#include "src/board/dice/DiceSpots.h"

#include "platform/core/Debug.h"

namespace DiceRoller {

DiceSpotsHandler::DiceSpotsHandler(std::shared_ptr<DV::Data::DiceBoardSpots> spots,
                                   std::shared_ptr<Engine::RandomGenerator> random)
    : m_Spots(std::move(spots)), m_Random(std::move(random)) {
    Initialize();
}

Engine::RandomGenerator& DiceSpotsHandler::Rng() const { return m_Random ? *m_Random : Engine::Random::Generator(); }

void DiceSpotsHandler::Initialize() {
    if (m_Spots) m_Used.assign(m_Spots->m_LandingSpots.size(), false);
}

void DiceSpotsHandler::ClearUsedSpots() {
    m_Occupied = 0;
    m_Used.assign(m_Used.size(), false);
}

SpotAndRad DiceSpotsHandler::GetRandomSpot() {
    const int count = m_Spots ? static_cast<int>(m_Spots->m_LandingSpots.size()) : 0;
    if (static_cast<int>(m_Used.size()) != count) m_Used.resize(static_cast<size_t>(count), false);
    if (m_Occupied >= count) {
        Engine::Debug::Log("All spots occupied");
        return {glm::vec3(0.0f), 1.0f};
    }
    // Redraws until a free spot turns up. The exit above keeps this finite: with fewer occupied
    // than count, at least one flag is false.
    int index = Rng().Range(0, count);
    while (m_Used[static_cast<size_t>(index)]) index = Rng().Range(0, count);
    m_Used[static_cast<size_t>(index)] = true;
    ++m_Occupied;
    const auto& radii = m_Spots->m_freedomRadius;
    return {m_Spots->m_LandingSpots[static_cast<size_t>(index)],
            index < static_cast<int>(radii.size()) ? radii[static_cast<size_t>(index)] : 0.0f};
}

int SpriteIndexForFace(int value, int face, int faces) {
    if (faces <= 0) return 0;
    // Value 5 on six faces gives face 3 index 7 % 6 = 1, the sprite of value 2.
    const int index = (value - 1 + face) % faces;
    return index < 0 ? index + faces : index;
}

}  // namespace DiceRoller
