#pragma once
// One turn of the main board: the dice button asks the server for the next move with input blocked,
// and the answer (already applied to the player state) is played back in stages: the camera on the
// dice zone, the dice thrown to the server's values, the camera on the token with a zoom-in, one hop per
// passed tile with its coin burst, the landing hop, the payout, the pub's reward pack or the raid
// hand-over, the zoom-out. OnMoveBegin and OnMoveEnd frame every presentation.
//
// A null answer (the request was made obsolete by a resynchronisation, or the game is being reset)
// presents nothing; outside a reset it releases the blocker and, outside the tutorial, makes the dice
// button usable again, so the player is never left locked out.
// In raid mode the controller stays idle (the raid board has its own turn loop). A scene singleton of
// the gameplay scene; main thread only.

#include <memory>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/board/turn/TurnSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/configs/BoardConfigs.h"
#include "src/core/rules/BoardMoveInfo.h"

namespace DV::ViewController {

class BoardController : public SingletonAsComponent<BoardController> {
public:
    struct Neighbours {
        ITokenMoves* Token = nullptr;
        IBoardCamera* Camera = nullptr;
        IMoveEffects* Effects = nullptr;
        IRaidHandOver* Raid = nullptr;
        ITurnScreens* Screens = nullptr;
        IDicePanel* Dice = nullptr;
        Engine::Event<>* BoardCreated = nullptr;  // the board builder's OnBoardCreated
    };

    Engine::Event<> OnMoveBegin;
    Engine::Event<> OnMoveEnd;
    // The bank controller's landing handler: the landing and the soft currency of the passes.
    Engine::Event<const Model::LandInfo&, int> OnLandAtBank;

    bool MovementDone = false;
    int acumulatedScOnPass = 0;
    bool inFTUE = false;
    bool doneTileAction = false;
    Model::Ref<Model::BoardConfig> boardConfig;
    Model::Ref<Model::BoardMoveInfo> boardMove;
    ShakeData shakeData{0.2f, 25.0f, 1.2f};

    // Each pointer must outlive its plugging; pass null members to unplug. Plug in before CustomStart.
    void SetNeighbours(const Neighbours& neighbours) { m_N = neighbours; }
    // The dice panel plugs itself in (null: unplugged).
    void SetDicePanel(IDicePanel* dice) { m_N.Dice = dice; }
    const Neighbours& GetNeighbours() const { return m_N; }

    void CustomAwake() {}
    void CustomStart();
    void Clean();
    // The board builder's OnBoardCreated: the token goes to the player's tile.
    void BoardInitSetup();
    void CatchGameStateAndConfig();

    // Blocks input and asks for the next move; the dice button calls it.
    void RequestNextMove();
    // Presents a move answer; `hideDices` skips the dice throw (a move card).
    void HandleNextMove(Model::Ref<Model::BoardMoveInfo> nextMove, bool hideDices);

    void FocusCamOverDiceZone();
    void FocusCamOverToken();
    bool IsPresenting() const;

protected:
    void OnDestroy() override;

private:
    Engine::Routine StagesOfNextMove(bool hideDices);
    Engine::Routine RollDices();
    Engine::Routine zoomInFeedback();
    Engine::Routine zoomOutFeedback();
    Engine::Routine Passes();
    Engine::Routine Landing();
    // The answer that presents nothing.
    void HandleNoMove();
    bool TokenDone() const { return !m_N.Token || m_N.Token->AnimationDone(); }
    void Play(QRV::Audio::P_SfxID sound) {
        if (m_N.Screens) m_N.Screens->PlaySfx(sound);
    }

    Neighbours m_N;
    Engine::RoutineHandle handleStagesOfNextMove;
    Engine::EventToken m_BoardCreatedToken = 0;
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);
};

}  // namespace DV::ViewController
