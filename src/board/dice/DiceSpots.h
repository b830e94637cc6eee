#pragma once
// The landing spots of a board's dice and which of them a throw has taken.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Random.h"
#include "src/startup/containers/BoardData.h"

namespace DiceRoller {

struct SpotAndRad {
    glm::vec3 spot{0.0f};
    float rad = 0.0f;
};

class IDiceSpotsHandler {
public:
    virtual ~IDiceSpotsHandler() = default;
    virtual std::shared_ptr<DV::Data::DiceBoardSpots> DiceBoardSpots() const = 0;
    virtual void SetDiceBoardSpots(std::shared_ptr<DV::Data::DiceBoardSpots> spots) = 0;
    virtual int OccupiedSpots() const = 0;
    virtual const std::vector<bool>& IsSpotUsed() const = 0;
    virtual SpotAndRad GetRandomSpot() = 0;
    virtual void ClearUsedSpots() = 0;
    virtual void Initialize() = 0;
};

class DiceSpotsHandler final : public IDiceSpotsHandler {
public:
    // `random` draws the spots (the shared generator when null).
    explicit DiceSpotsHandler(std::shared_ptr<DV::Data::DiceBoardSpots> spots,
                              std::shared_ptr<Engine::RandomGenerator> random = nullptr);

    std::shared_ptr<DV::Data::DiceBoardSpots> DiceBoardSpots() const override { return m_Spots; }
    void SetDiceBoardSpots(std::shared_ptr<DV::Data::DiceBoardSpots> spots) override { m_Spots = std::move(spots); }
    int OccupiedSpots() const override { return m_Occupied; }
    const std::vector<bool>& IsSpotUsed() const override { return m_Used; }
    // A free spot drawn uniformly (marked used) with its radius (0 when the spot has none); the origin
    // with radius 1 and the log "All spots occupied" once every spot is taken.
    SpotAndRad GetRandomSpot() override;
    void ClearUsedSpots() override;
    void Initialize() override;

private:
    Engine::RandomGenerator& Rng() const;
    std::shared_ptr<DV::Data::DiceBoardSpots> m_Spots;
    std::shared_ptr<Engine::RandomGenerator> m_Random;
    std::vector<bool> m_Used;
    int m_Occupied = 0;
};

// The sprite index face `face` shows for a throw of `value` on a die of `faces` faces: face 0 carries
// the value, the next faces the next values, wrapping.
int SpriteIndexForFace(int value, int face, int faces);

}  // namespace DiceRoller
