/*
 * Turns tile indices into placements and hops of a single token. MovePlayerToken starts the
 * MoveToken routine, which looks up both tiles, hands them to BoardToken, waits for its done flag
 * and then raises OnPass or OnLand. Each hop starts from lastTileId, so PutPlayerToken has to set
 * the starting tile before the first one. The zoom functions are independent of the hops and share
 * only _zoomIsPlaying with the feedback's completion listener.
 */
#include "src/board/token/TokenController.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/board/tiles/TileController.h"

namespace DV::Token {

using ViewController::TileController;

// Starts true so that a wait made before any hop ends at once.
bool TokenController::animationDone = true;

// Returns the live token or builds one. Without the template a bare object is made and gets both
// components below, so hops and their events still work, though that object has no authored
// visuals.
BoardToken* TokenController::Token() {
    if (BoardToken* token = tokenPlayer.Get()) return token;
    std::string error;
    Engine::GameObject* object = nullptr;
    if (Engine::GameObject* prefab = Engine::Catalogue::Template(kTokenTemplate, &error)) {
        object = Engine::Object::Instantiate(prefab);
    } else {
        Engine::Debug::LogError("The token template \"" + std::string(kTokenTemplate) + "\" is missing: " + error);
        object = Engine::GameObject::Create("Token");
    }
    auto* move = object->GetComponent<BoardTokenMoveAnim>();
    if (!move) move = object->AddComponent<BoardTokenMoveAnim>();
    // Curves brought by the template are kept. If none can be loaded, each segment jumps straight
    // to its end point and the hop still completes.
    if (!move->animDataCollection) {
        move->animDataCollection = Engine::Catalogue::Data<AnimDataCollection>(kHopCurves, &error);
        if (!move->animDataCollection) Engine::Debug::LogError("The token's hop curves are missing: " + error);
    }
    auto* token = object->GetComponent<BoardToken>();
    if (!token) token = object->AddComponent<BoardToken>();
    token->moveAnim = move;
    if (!token->particlesLanding) token->particlesLanding = object->GetComponentInChildren<Engine::ParticleSystem>();
    tokenPlayer = token;
    return token;
}

// The listener token belongs to the event that issued it, so it is removed only when zoomFeedback
// is still the player it was added to.
void TokenController::CustomStart() {
    if (!zoomFeedback) return;
    zoomFeedback->Initialization();
    // Listening again at every board load; the previous listener goes first so completion runs once.
    if (m_ListenedFeedback == zoomFeedback && m_FeedbackListener) zoomFeedback->OnComplete.Remove(m_FeedbackListener);
    m_FeedbackListener = zoomFeedback->OnComplete.Add(this, [this] { OnFeedbackComplete(); });
    m_ListenedFeedback = zoomFeedback;
    Engine::Debug::Log("Add Listener:  OnCompleteFeedback");
}

void TokenController::PutPlayerToken(int tileIndex) {
    animationDone = true;
    auto* tiles = TileController::Instance();
    BoardToken* token = Token();
    token->Put(tiles->GetTileTransform(tileIndex));
    token->Orient(tiles->GetPathDirection(tileIndex));
    tokenPlayerTileIndex = tileIndex;
    lastTileId = tileIndex;
}

void TokenController::MovePlayerToken(int tileIndex, bool isLandingMove, bool firstMove) {
    // Cleared before the routine is started, because a hop with a missing tile ends without
    // waiting and sets the flag true; clearing it afterwards could undo that.
    animationDone = false;
    handleLand.Run(this, MoveToken(this, tileIndex, isLandingMove, firstMove), Engine::RoutineMode::Replace);
    tokenPlayerTileIndex = tileIndex;
}

// The destination comes first and the tile being left second, as MoveToken passes them. A missing
// transform counts as even ground.
TerrainEveness TokenController::CatchTerrainEveness(const Engine::Transform* current, const Engine::Transform* last) {
    terrainEveness = current && last ? EvenessOf(current->GetPosition().y, last->GetPosition().y) : TerrainEveness::even;
    return terrainEveness;
}

Engine::Routine TokenController::MoveToken(TokenController* self, int tileID, bool isLanding, bool firstMove) {
    auto* tiles = TileController::Instance();
    ViewController::Tile* to = tiles->GetTile(tileID);
    ViewController::Tile* from = tiles->GetTile(self->lastTileId);
    Engine::Ref<BoardToken> token(self->Token());
    if (!to || !from) {
        Engine::Debug::LogWarning("[tile] token hop from " + std::to_string(self->lastTileId) + " to " +
                                  std::to_string(tileID) + " skipped: the tile is not on the board");
        animationDone = true;
        co_return;
    }
    self->CatchTerrainEveness(to->GetTransform(), from->GetTransform());
    // BoardToken picks the animation and curve from this value, so it must be set before
    // StartMovement.
    token->terrainEveness = self->terrainEveness;
    const bool forward = IsForwardHop(from->index, to->index);
    token->StartMovement(from, to, isLanding, forward, firstMove);
    // Updated only for a hop that has started; a skipped one leaves the next hop starting from the
    // same tile as before.
    self->lastTileId = tileID;
    // The token is held by reference handle, so its destruction during the hop ends the wait
    // instead of blocking it.
    co_await Engine::Wait::Until([token] { return !token || token->done; });
    // Set before the events, so listeners see the hop as finished. A listener that starts another
    // hop clears the flag again, and nothing here overwrites that.
    animationDone = true;
    if (isLanding) {
        self->lastTileLanded = tileID;
        self->OnLand.Invoke();
    } else {
        self->OnPass.Invoke(to->GetTransform());
    }
}

void TokenController::startZoomFeedback() {
    if (!zoomFeedback) return;
    // The same feedback player serves both directions; the mode chosen before playing decides
    // between zooming in on a move and resetting afterwards.
    if (auto* zoom = zoomFeedback->GetFeedback<Engine::CameraZoomFeedback>()) zoom->mode = Engine::CameraZoomFeedback::Mode::Set;
    zoomFeedback->PlayFeedbacks();
    _zoomIsPlaying = true;
}

void TokenController::clearZoomFeedback() {
    _zoomIsPlaying = true;
    if (!zoomFeedback) {
        // With no feedback player there is no completion event to clear the flag, so it is cleared
        // here.
        _zoomIsPlaying = false;
        return;
    }
    if (auto* zoom = zoomFeedback->GetFeedback<Engine::CameraZoomFeedback>()) zoom->mode = Engine::CameraZoomFeedback::Mode::Reset;
    zoomFeedback->PlayFeedbacks();
}

}  // namespace DV::Token
