#pragma once
// The boss figure on the board, a plain object of the board-completion controller: it takes the built
// board's layout and the boss capo from the configuration, spawns the figure at the layout's boss
// position once the layout is ready, no loading curtain is up and it has waited 1 second hidden,
// turns it towards each tile the token passes and releases it at the clean hook.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "src/board/figures/BoardCapo.h"
#include "src/startup/containers/BoardData.h"

namespace DV::ViewController {

class BossOnBoardController {
public:
    explicit BossOnBoardController(float scaleFactor) : m_BossScale(glm::vec3(scaleFactor)) {}
    BossOnBoardController(const BossOnBoardController&) = delete;
    BossOnBoardController& operator=(const BossOnBoardController&) = delete;

    glm::vec3 m_BossScale;
    std::shared_ptr<Data::BoardLayoutData> boardLayout;
    std::string bossID;
    bool isLayoutReady = false;
    Engine::Ref<BoardCapo> currentBoardCapo;
    bool bossInBoard = false;

    // `owner` runs the routines (the completion controller).
    void SetOwner(Engine::RoutineOwner* owner) { m_Owner = owner; }
    void GetData();
    void TrySpawnBoardBoss();
    void UpdateBossRotation(Engine::Transform* tile);
    void Clean();
    // The figure's attack on the buildings; `done` at once when there is no figure.
    void BossDestroyBuildings(std::function<void()> done);
    bool SpawnUnderWay() const { return m_Spawn.IsRunning(); }

private:
    Engine::Routine SpawnBoss();
    Engine::RoutineOwner* m_Owner = nullptr;
    Engine::RoutineHandle m_Spawn;
};

}  // namespace DV::ViewController
