#pragma once
// The player's token on the board: put on a tile at board build, moved one tile per call by the turn
// loops (once per passed tile, once for the landing tile). OnPass and OnLand tell the end of a hop;
// the static animationDone tells the turn loops that the hop has finished. Also the camera zoom effect
// around a move.
//
// A hop to a tile that is not on the board logs, moves nothing and still sets animationDone, so a
// turn loop waiting on it goes on.

#include <memory>

#include "platform/anim/FeedbackPlayer.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/board/token/BoardToken.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Token {

class TokenController : public SingletonAsComponent<TokenController> {
public:
    static constexpr const char* kTokenTemplate = "art/Token";
    static constexpr const char* kHopCurves = "boardscene/TokenHops";

    Engine::Event<> OnLand;
    Engine::Event<Engine::Transform*> OnPass;
    static bool animationDone;
    int lastTileLanded = 0;
    Engine::RoutineHandle handleLand;
    Engine::Ref<BoardToken> tokenPlayer;  // made from the token template on first use when not authored
    int tokenPlayerTileIndex = 0;
    Engine::FeedbackPlayer* zoomFeedback = nullptr;
    bool _zoomIsPlaying = false;
    TerrainEveness terrainEveness = TerrainEveness::even;
    int lastTileId = 0;

    void PutPlayerToken(int tileIndex);
    // One hop to `tileIndex` from the last tile; animationDone turns true when it has ended.
    void MovePlayerToken(int tileIndex, bool isLandingMove, bool firstMove);
    TerrainEveness CatchTerrainEveness(const Engine::Transform* current, const Engine::Transform* last);
    void startZoomFeedback();
    void clearZoomFeedback();
    void OnFeedbackComplete() { _zoomIsPlaying = false; }
    Engine::Transform* GetTokenPosition() const { return tokenPlayer ? tokenPlayer.Get()->GetTransform() : nullptr; }

    void CustomAwake() {}
    void CustomStart();
    void Clean() {}

    // The token, made when none is set.
    BoardToken* Token();

private:
    static Engine::Routine MoveToken(TokenController* self, int tileID, bool isLanding, bool firstMove);
    Engine::EventToken m_FeedbackListener = 0;
    Engine::FeedbackPlayer* m_ListenedFeedback = nullptr;
};

}  // namespace DV::Token
