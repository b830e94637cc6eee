/*
 * A hop runs on two levels of routines. MoveAnim works out the points of the path and awaits one
 * Segment after another; each Segment passes a pair of points to BoardTokenMoveAnim, whose _Move
 * writes a position once per frame. Two flags join the levels: stepReached ends a segment and done
 * ends the hop. StartMovement clears done and Place sets it again, so a caller starts a hop and
 * then polls done.
 */
#include "src/board/token/BoardToken.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/routines/Wait.h"
#include "src/board/elements/PivotContainer.h"
#include "src/board/tiles/Tile.h"

namespace DV::Token {

using Model::TileType;

Engine::Transform* BoardTokenMoveAnim::Moved() const { return m_Transform ? m_Transform : GetTransform(); }

// The result points into the collection's own vector, so it is valid only while those entries stay
// where they are. Null covers both a missing collection and an index outside 0 to size - 1.
const AnimData* BoardTokenMoveAnim::GetAnimData(int index) const {
    if (!animDataCollection || index < 0 || index >= static_cast<int>(animDataCollection->entries.size())) return nullptr;
    return &animDataCollection->entries[static_cast<size_t>(index)];
}

void BoardTokenMoveAnim::Animate(const MoveData& move, int index, std::function<void()> done) {
    Moved()->SetPosition(move.from);
    const AnimData* data = GetAnimData(index);
    if (!data || data->speed <= 0.0f) {
        if (!data) Engine::Debug::LogWarning("[tile] token hop curve " + std::to_string(index) + " is not authored");
        Moved()->SetPosition(move.to);
        if (done) done();
        return;
    }
    // The entry goes in by value, so the running routine keeps its own copy of the curve and does
    // not depend on the collection.
    handleAnim.Run(this, _Move(this, move, *data, std::move(done)), Engine::RoutineMode::Replace);
}

// Speed is progress per unit of DeltaTime: with speed 2 and frames of 0.2, progress goes 0.4, 0.8,
// and 1.2 leaves the loop. The wait comes first because Animate has already placed the transform
// at the start point.
Engine::Routine BoardTokenMoveAnim::_Move(BoardTokenMoveAnim* self, MoveData move, AnimData data, std::function<void()> done) {
    float progress = 0.0f;
    while (true) {
        co_await Engine::Wait::Frame();
        progress += Engine::Time::DeltaTime() * data.speed;
        if (progress >= 1.0f) break;
        self->Moved()->SetPosition(data.Evaluate(move, progress));
    }
    // The loop ends before evaluating at 1 or beyond, so the end point is written here exactly,
    // whatever the last frame's length.
    self->Moved()->SetPosition(move.to);
    if (done) done();
}

void BoardToken::Awake() {
    if (!anim) anim = GetComponent<Engine::Animator>();
    if (!moveAnim) moveAnim = GetComponent<BoardTokenMoveAnim>();
    PlayState("Idle");
}

void BoardToken::PlayState(const std::string& state) {
    // Recorded before the animator check, so it holds the requested state even when no enabled
    // animator plays it.
    lastState = state;
    if (anim && anim->IsEnabled()) anim->Play(state);
}

// A null tile leaves the token where it is, yet done is still set so that nobody keeps waiting on
// it.
void BoardToken::Put(Engine::Transform* tile) {
    if (tile) GetTransform()->SetPosition(tile->GetPosition());
    done = true;
}

void BoardToken::Orient(glm::vec3 direction) {
    direction.y = 0.0f;
    // Two points straight above each other leave no horizontal direction; the old facing is kept,
    // since normalizing a zero vector gives NaN.
    if (glm::length(direction) < 1e-6f) return;
    GetTransform()->SetForward(glm::normalize(direction));
    const glm::vec3 euler = GetTransform()->GetEulerAngles();
    GetTransform()->SetEulerAngles({0.0f, euler.y, 0.0f});
}

void BoardToken::Face(glm::vec3 from, glm::vec3 to) { Orient(to - from); }

void BoardToken::StartMovement(ViewController::Tile* from, ViewController::Tile* to, bool landing, bool positiveMove,
                               bool firstMove) {
    // Cleared before the routine starts; otherwise a caller polling done could read the true left
    // by the previous hop.
    done = false;
    StartRoutine(MoveAnim(this, from, to, landing, positiveMove, firstMove));
}

Engine::Routine BoardToken::Segment(glm::vec3 from, glm::vec3 to, AnimationTags tag) {
    // Must come before Animate, which calls back at once when the curve is missing or its speed is
    // not positive. Clearing the flag afterwards would leave the wait below without an end.
    stepReached = false;
    if (moveAnim) {
        moveAnim->Animate({from, to}, static_cast<int>(tag), [this] { stepReached = true; });
    } else {
        GetTransform()->SetPosition(to);
        stepReached = true;
    }
    co_await Engine::Wait::Until([this] { return stepReached; });
}

// Example for a pass over the bank: the token goes from the previous tile's centre to the bank's
// entry pivot, then to its exit pivot. The next hop, with firstMove false, starts at that exit
// pivot and goes to the next tile's centre. A landing on the bank ends at its centre instead. The
// direction of the move selects which pivots count as entry and exit, and a bank without a
// PivotContainer uses its centre for both.
Engine::Routine BoardToken::MoveAnim(BoardToken* self, ViewController::Tile* from, ViewController::Tile* to, bool landing,
                                     bool positiveMove, bool firstMove) {
    auto pivots = [](ViewController::Tile* tile) { return tile->GetComponent<PivotContainer>(); };
    auto exitOf = [&](ViewController::Tile* tile) {
        PivotContainer* container = pivots(tile);
        return container ? container->GetExitPivot(positiveMove)->GetPosition() : tile->GetTransform()->GetPosition();
    };
    auto entryOf = [&](ViewController::Tile* tile) {
        PivotContainer* container = pivots(tile);
        return container ? container->GetEntryPivot(positiveMove)->GetPosition() : tile->GetTransform()->GetPosition();
    };
    const glm::vec3 fromCentre = from->GetTransform()->GetPosition();
    glm::vec3 exitPos = exitOf(from);
    glm::vec3 entryPos = entryOf(to);
    glm::vec3 targetPos = to->GetTransform()->GetPosition();
    const bool fromBank = from->type == TileType::Bank;
    const bool toBank = to->type == TileType::Bank;
    if (!fromBank) exitPos = fromCentre;
    if (!toBank) entryPos = targetPos;
    if (toBank && !landing) targetPos = exitOf(to);  // crossing the bank

    // Only a first move starts at the bank's centre and needs this walk out to the exit pivot.
    if (fromBank && firstMove) {
        self->Face(fromCentre, exitPos);
        self->PlayState("Idle");
        co_await self->Segment(fromCentre, exitPos, AnimationTags::StraightLineOutro);
    }
    self->Face(exitPos, entryPos);
    const HopLook look = HopLookFor(self->terrainEveness, landing);
    self->PlayState(look.state);
    co_await self->Segment(exitPos, entryPos, look.tag);
    if (toBank) {
        self->Face(entryPos, targetPos);
        self->PlayState("Idle");
        co_await self->Segment(entryPos, targetPos, AnimationTags::StraightLineIntro);
    }
    self->Place(landing);
}

// Ends a hop in the rest pose: unit scale and no local pitch, with yaw and roll kept. done is set
// last, so a waiter resumes with the pose already settled.
void BoardToken::Place(bool isLanding) {
    if (isLanding && particlesLanding) particlesLanding->Play();
    PlayState("Idle");
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
    const glm::vec3 euler = GetTransform()->GetLocalEulerAngles();
    GetTransform()->SetLocalEulerAngles({0.0f, euler.y, euler.z});
    done = true;
}

}  // namespace DV::Token
