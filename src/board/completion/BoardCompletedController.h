#pragma once
// The end of a board. From the player state it decides which boss status the boss panel shows, spawns
// the boss figure while the boss is ready or has survived, opens the board-completed pop-up and then
// the go-to-next-board button once the boss is killed (or, on the last board, the no-more-content
// pop-up once), and on the button sends "player/next-board" and reloads the board through the load
// pipeline. A boss attack reported by a move is an item of the board's context queue: it waits for
// the token's landing, plays the figure's attack, refreshes the buildings and ends 0.5 s later.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/board/boss/BossFightUIController.h"
#include "src/board/boss/BossOnBoardController.h"
#include "src/board/completion/CompletionPopUps.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/ui/queue/IContextDequeue.h"

namespace DV::ViewController {

class BoardCompletedController : public SingletonAsComponent<BoardCompletedController>, public IContextDequeue {
public:
    // --- Authored ---
    Engine::Ref<PopUpBoardCompleted> popUp_BoardCompleted;
    Engine::Ref<PopupNoMoreContent> popUp_NoMoreContent;
    Engine::Ref<GoToNextBoardUIController> m_GoToNextBoardUI;
    Engine::Ref<BossFightUIController> m_BossFightUI;
    float m_BossScaleFactor = 1.0f;

    std::shared_ptr<BossOnBoardController> m_BossController;  // made at creation (a copy makes its own)
    bool doneAnim = false;
    bool goingToNextBoard = false;
    Model::BossStatus currentBossStatus = Model::BossStatus::notready;
    bool endTokenMove = false;
    std::function<void()> OnFinishVisuals;

    // --- Load pipeline hooks ---
    void CustomAwake();
    void CustomStart();
    void Clean();

    void Handle_OnGameStateChanged();
    void Handle_OnChangeGameContext(GameContext context);
    void ShowCompletedBoardUI();
    void OnButtonTaskFees();
    void OnButtonNextBoard();
    void Handle_OnNextBoardLoaded();

    // --- Boss ---
    void Handle_OnBoardCreated();
    void Handle_OnPass(Engine::Transform* tile);
    void Handle_OnLand() { endTokenMove = true; }
    void Handle_OnBossAttack();
    void ShowBossBoard();
    void CleanBoss();
    Engine::RectTransform* GetBossFightTransform() const;

    // --- Tutorial switches ---
    void SetInteraction_AllBtns(bool interactable);
    void SetInteraction_BossFight(bool interactable);
    void Show_BossFightUI(bool show);
    bool IsVisibleBtnNextBoard() const;

    // --- Queue item ---
    void OnDequeue(std::function<void()> done) override;
    ::DeployPriority GetDeployPriority() const override { return m_Priority; }
    void SetDeployPriority(::DeployPriority priority) override { m_Priority = priority; }
    GameContext GetContext() const override { return m_Context; }
    void SetContext(GameContext context) override { m_Context = context; }
    std::string GetIdentifier() const override { return m_Identifier.empty() ? GetName() : m_Identifier; }
    void SetIdentifier(std::string identifier) override { m_Identifier = std::move(identifier); }

    bool NextBoardUnderWay() const { return m_NextBoard.IsRunning(); }
    bool AttackUnderWay() const { return m_Attack.IsRunning(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine NextBoardSequence();
    Engine::Routine BossAttack();
    // The board-completed pop-up opens once no full-screen window (a new capo's) is on screen.
    Engine::Routine OpenBoardCompleted();
    void RemoveSubscriptions();
    static GameContext CurrentContext();

    ::DeployPriority m_Priority = ::DeployPriority::High;
    GameContext m_Context = GameContext::board;
    std::string m_Identifier;
    Engine::RoutineHandle m_NextBoard;
    Engine::RoutineHandle m_Attack;
    Engine::RoutineHandle m_OpenCompleted;
    std::vector<std::function<void()>> m_Removers;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(BoardCompletedController, popUp_BoardCompleted, popUp_NoMoreContent, m_GoToNextBoardUI, m_BossFightUI, m_BossScaleFactor)

// The controller's hooks in the board load pipeline's awake, start and clean lists.
void RegisterBoardCompletedHooks();

}  // namespace DV::ViewController

namespace DV::ViewController {
// Builds the authored board end ("ui/completion/BoardEnd") once when the content has it; false when
// there is none (logged) or it cannot be built.
bool BringUpBoardEnd();
}  // namespace DV::ViewController
