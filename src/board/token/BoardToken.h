#pragma once
// The token's scene components: BoardTokenMoveAnim moves a transform along one hop curve between two
// points; BoardToken builds a hop from the two tiles (up to three segments: the bank's pivots shape the
// path, every other hop goes centre to centre) and plays the token's animation states.

#include <functional>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Routine.h"
#include "src/board/token/AnimData.h"

namespace DV::ViewController {
class Tile;
}

namespace DV::Token {

class BoardTokenMoveAnim : public Engine::Component {
public:
    Engine::Transform* m_Transform = nullptr;  // the moved transform; this object's when unset
    std::shared_ptr<AnimDataCollection> animDataCollection;
    Engine::RoutineHandle handleAnim;

    // Puts the transform at `from` and moves it to `to` along entry `index`; `done` runs at the end.
    // An unknown entry or a speed of 0 or below ends the segment at once at `to`.
    void Animate(const MoveData& move, int index, std::function<void()> done);
    const AnimData* GetAnimData(int index) const;

private:
    static Engine::Routine _Move(BoardTokenMoveAnim* self, MoveData move, AnimData data, std::function<void()> done);
    Engine::Transform* Moved() const;
};

class BoardToken : public Engine::Component {
public:
    Engine::ParticleSystem* particlesLanding = nullptr;
    Engine::GameObject* tokenMesh = nullptr;
    Engine::Animator* anim = nullptr;
    BoardTokenMoveAnim* moveAnim = nullptr;
    bool done = true;
    bool stepReached = false;
    TerrainEveness terrainEveness = TerrainEveness::even;  // of the coming hop, set by the controller
    std::string lastState;                                 // the animation state played last

    void Put(Engine::Transform* tile);
    // Faces the direction, keeping only the turn about the vertical axis.
    void Orient(glm::vec3 direction);
    void StartMovement(ViewController::Tile* from, ViewController::Tile* to, bool landing, bool positiveMove,
                       bool firstMove);
    void Place(bool isLanding);
    void PlayState(const std::string& state);

protected:
    void Awake() override;

private:
    static Engine::Routine MoveAnim(BoardToken* self, ViewController::Tile* from, ViewController::Tile* to, bool landing,
                                    bool positiveMove, bool firstMove);
    Engine::Routine Segment(glm::vec3 from, glm::vec3 to, AnimationTags tag);
    void Face(glm::vec3 from, glm::vec3 to);
};

}  // namespace DV::Token
