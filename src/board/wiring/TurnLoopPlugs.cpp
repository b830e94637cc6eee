/*
 * Connects the turn loop, the dice panel and the world pop-ups to the scene through small
 * adapters. Each adapter implements one interface and looks its controller up at the call, so a
 * rebuilt scene needs no new adapter. The three Plug functions hand out pointers to the shared
 * adapters at the bottom; they run from the start and awake hooks, before the receiving
 * controller's own start-up code.
 */
#include "src/board/wiring/TurnLoopPlugs.h"

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "src/board/cameras/CameraController.h"
#include "src/board/dice/Dice.h"
#include "src/board/dicepanel/DiceController.h"
#include "src/board/effects/BoardEffects.h"
#include "src/board/tiles/TileController.h"
#include "src/board/token/TokenController.h"
#include "src/board/tapinfo/TileInfoController.h"
#include "src/board/turn/BoardController.h"
#include "src/board/worldpopup/BoardPopUpsController.h"

namespace DV::BoardWiring {

namespace {

using DV::Token::TokenController;
using DV::ViewController::ShakeData;

// Placing, moving and starting the zoom go to the token controller without a test, so they belong
// to a running board. Clearing the zoom and the queries about zoom and position also work with no
// controller, as during a clean-up.
class BoardTokenMoves final : public ViewController::ITokenMoves {
public:
    void PutPlayerToken(int tileIndex) override { TokenController::Instance()->PutPlayerToken(tileIndex); }
    void MovePlayerToken(int tileIndex, bool landing, bool firstHop) override {
        TokenController::Instance()->MovePlayerToken(tileIndex, landing, firstHop);
    }
    // A static flag, so it can be read even when no token controller is alive.
    bool AnimationDone() const override { return TokenController::animationDone; }
    void StartZoomFeedback() override { TokenController::Instance()->startZoomFeedback(); }
    void ClearZoomFeedback() override {
        if (TokenController::IsAlive()) TokenController::Instance()->clearZoomFeedback();
    }
    bool ZoomIsPlaying() const override { return TokenController::IsAlive() && TokenController::Instance()->_zoomIsPlaying; }
    glm::vec3 TokenPosition() const override {
        const Engine::Transform* token = TokenTransform();
        // The origin stands for a missing token; a caller that must tell the two apart asks
        // TokenTransform for null.
        return token ? token->GetPosition() : glm::vec3(0.0f);
    }
    Engine::Transform* TokenTransform() const override {
        return TokenController::IsAlive() ? TokenController::Instance()->GetTokenPosition() : nullptr;
    }
};

// The focus camera turns to what the loop names: the dice zone before the throw, then the token.
class BoardCameraHub final : public ViewController::IBoardCamera {
public:
    void EnableCamFocus(Engine::Transform* target) override {
        // A null target is dropped, so the camera keeps the focus it has.
        if (Cameras::CameraController::IsAlive() && target) Cameras::CameraController::Instance()->EnableCamFocus(target);
    }
    void SetFocusActive(bool active) override {
        if (Cameras::CameraController::IsAlive()) Cameras::CameraController::Instance()->setFocusActive(active);
    }
    void Shake(const ShakeData& shake) override {
        // The values are passed by position: intensity, frequency, duration. Reordering either
        // struct would mix them up.
        if (Cameras::CameraController::IsAlive())
            Cameras::CameraController::Instance()->Shake({shake.intensity, shake.frequency, shake.duration});
    }
    void LayerMaskDisableOverUI() override {
        if (Cameras::CameraController::IsAlive()) Cameras::CameraController::Instance()->LayerMaskDisableOverUI();
    }
};

// Particles are only decoration: without their controller the call does nothing and the move goes
// on.
class BoardMoveEffects final : public ViewController::IMoveEffects {
public:
    void SpawnParticlesOnPass(int tileIndex, int amount, bool hardCurrency) override {
        if (Effects::UIParticleOnPassController::IsAlive())
            Effects::UIParticleOnPassController::Instance()->SpawnParticlesOnPass(tileIndex, amount, Currency(hardCurrency));
    }
    void SpawnParticlesOnLandSC(int tileIndex, int amount, bool hardCurrency) override {
        if (Effects::UIParticleOnLandController::IsAlive())
            Effects::UIParticleOnLandController::Instance()->SpawnParticlesOnLandSC(tileIndex, amount, Currency(hardCurrency));
    }
    glm::vec3 TileWorldPosition(int tileIndex) const override {
        const Engine::Transform* tile =
            ViewController::TileController::IsAlive() ? ViewController::TileController::Instance()->GetTileTransform(tileIndex) : nullptr;
        // A tile without a transform gives the origin, the same answer as a tile that really lies
        // there.
        return tile ? tile->GetPosition() : glm::vec3(0.0f);
    }

private:
    // The loop speaks of a hard-currency flag, the effects of currency ids: true becomes hc, false
    // becomes sc.
    static Model::CurrenciesIds Currency(bool hard) { return hard ? Model::CurrenciesIds::hc : Model::CurrenciesIds::sc; }
};

// The gameplay scene's 3D dice; with none built the dice panel's throw ends at once.
class SceneDieThrower final : public ViewController::IDieThrower {
public:
    size_t AvailableDiceCount() const override {
        const DiceRoller::DieThrower* dice = Find();
        // No dice in the scene counts as 0 available, which is an ordinary answer here and not an
        // error.
        return dice ? static_cast<size_t>(dice->AvailableDiceCount()) : 0;
    }
    void ThrowDice(const std::vector<int32_t>& results) override {
        // Copies the results in order into the vector type the dice take, so results 3 and 5
        // arrive as 3 and 5. Without dice they are dropped.
        if (DiceRoller::DieThrower* dice = Find()) dice->ThrowDice(std::vector<int>(results.begin(), results.end()));
    }
    bool CanGetInput() const override {
        const DiceRoller::DieThrower* dice = Find();
        // Missing dice answer true: a false would keep a caller that polls for the end of the
        // throw waiting forever.
        return !dice || dice->canGetInput();
    }
    void ShowDice(bool show) override {
        if (DiceRoller::DieThrower* dice = Find()) dice->HideShowDice(show);
    }

private:
    // The thrower is polled every frame of a throw: the scene is searched only when the one found
    // last has gone (a rebuilt board).
    DiceRoller::DieThrower* Find() const {
        if (DiceRoller::DieThrower* cached = m_Thrower.Get()) return cached;
        // When nothing is found the reference stays empty, so the next call searches again and
        // picks up dice made later.
        m_Thrower = Engine::Ref<DiceRoller::DieThrower>(Engine::Object::FindObjectOfType<DiceRoller::DieThrower>(true));
        return m_Thrower.Get();
    }
    // Mutable because the const queries fill it through Find.
    mutable Engine::Ref<DiceRoller::DieThrower> m_Thrower;
};

// The token's landings as the world pop-ups follow them.
class BoardTokenLandings final : public ViewController::ITokenLandings {
public:
    // A reference cannot stand for nothing, so this one goes to the controller without a liveness
    // test, unlike the tile index below, which falls back to 0.
    Engine::Event<>& OnLand() override { return TokenController::Instance()->OnLand; }
    int TokenPlayerTileIndex() const override {
        return TokenController::IsAlive() ? TokenController::Instance()->tokenPlayerTileIndex : 0;
    }
};

// Controllers keep the addresses of these adapters, so they live as long as the program and not as
// long as a scene.
BoardTokenMoves g_Token;
BoardTokenLandings g_Landings;
BoardCameraHub g_Camera;
BoardMoveEffects g_Effects;
SceneDieThrower g_Dice;

}  // namespace

void PlugTurnLoopNeighbours() {
    ViewController::BoardController* board = ViewController::BoardController::Instance();
    // Changes a copy of the current neighbours, so fields set elsewhere, such as Screens and
    // BoardCreated, survive.
    ViewController::BoardController::Neighbours neighbours = board->GetNeighbours();
    neighbours.Token = &g_Token;
    neighbours.Camera = &g_Camera;
    neighbours.Effects = &g_Effects;
    board->SetNeighbours(neighbours);
}

void PlugDiceThrower() {
    if (!ViewController::DiceController::IsAlive()) return;
    // A panel without a dice world is left as it is, with no thrower set.
    if (ViewController::DiceWorld* world = ViewController::DiceController::Instance()->diceWorld.Get()) world->SetThrower(&g_Dice);
}

void PlugWorldPopUps() {
    auto* popups = Engine::Object::FindObjectOfType<ViewController::BoardPopUpsController>(true);
    if (!popups) return;
    popups->SetTokenLandings(&g_Landings);
    // Points at an event inside TileInfoController, so it is good only while that controller
    // lives. It and the landings are set before CustomStart, which can then rely on both.
    popups->tapSource = &ViewController::TileInfoController::Instance()->OnColliderHit;
    popups->CustomStart();
}

}  // namespace DV::BoardWiring
