#pragma once
// The draw scene: the deck on the board, the card flying to the front of the camera, the card face
// with its actions, and the fly into the hand or the discard. Every stage runs on one queueing
// handle, so a stage started while another plays waits for it. A stage that waits for a clip's end
// event also gives up after the clip's length plus one second (logged). Two presses 0.333 s apart or
// closer (unscaled time) while a stage plays speed its clips up tenfold; each stage starts at normal
// speed.
//
// It is also the draw trigger: at the end of each token landing on the player's own board, outside a
// raid, in the board context and on a Club tile, it queues itself on the context queue; its turn
// plays the draw (CardsSystem) and the queue is released when the card reached the hand or was
// discarded, before the stage's own callback.

#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/routines/Wait.h"
#include "src/board/construction/BoardCreator.h"
#include "src/cards/draw/CardsWorldParts.h"
#include "src/ui/queue/IContextDequeue.h"

namespace DV::Cards {

class CardsWorldController : public Engine::Component, public IContextDequeue, public Construction::IBoardCards {
public:
    static constexpr float kSkipSpeed = 10.0f;
    static constexpr double kDeckFocusSeconds = 0.75;
    // How long past its length a clip stage waits for its end event.
    static constexpr double kClipGraceSeconds = 1.0;

    // --- Authored ---
    GameContext Context = GameContext::board;
    Engine::Ref<CardsWorldDeck> cardsDeck;
    Engine::Ref<CardsWorldUI> cardsUI;
    Engine::Ref<CardsWorldFrontOfCam> cardsFrontOfCam;
    float tapThreshold = 0.333f;

    float animSpeedFactor = 1.0f;
    double timeOfLastTap = -1000.0;
    Engine::Event<> OnCardAnimEnd;
    std::function<void()> OnFinishVisual;
    bool cardIsPlaying = false;
    Model::RefList<Model::CardConfig> cardConfigs;
    std::function<void()> m_Callback;

    // --- Load pipeline hooks ---
    void CustomAwake();
    void CustomStart();
    void Clean();

    // --- Draw trigger and queue item ---
    void CheckMustPlay();
    void OnDequeue(std::function<void()> done) override;
    ::DeployPriority GetDeployPriority() const override { return m_Priority; }
    void SetDeployPriority(::DeployPriority priority) override { m_Priority = priority; }
    GameContext GetContext() const override { return Context; }
    void SetContext(GameContext context) override { Context = context; }
    std::string GetIdentifier() const override { return GetGameObject() ? GetGameObject()->GetName() : std::string(); }
    void SetIdentifier(std::string) override {}
    std::string DebugName() const { return "CardsWorldController"; }
    // Gives the queue its turn back now (a draw that cannot be shown); nothing when it holds none.
    void ReleaseQueue();

    // --- Stages ---
    void RunCardObtained(std::function<void()> callback);
    void RunCardOnScreen(std::function<void()> callback);
    void RunCardReclaim(std::function<void()> callback);
    void RunScreenToMiniatures(std::function<void()> callback);
    void RunDiscardCard(std::function<void()> callback);
    void RunScreenToTarget(std::function<void()> callback, glm::vec3 targetPos);
    bool StageRunning() const { return handlePlayCard.IsRunning(); }

    bool InsertCardData(const Model::CardConfig& cardConfig);
    void PutDeckInScene(const Data::BoardLayoutData& layout) override;
    void SetInteraction_ReclaimCard(bool allow);
    bool ReclaimButtonShowed() const { return cardsUI && cardsUI->ReclaimButtonShowed(); }
    bool CardIsPlaying() const { return cardIsPlaying; }
    void ClearSkip() { ApplySpeed(1.0f); }

protected:
    void Update() override;

private:
    void ApplySpeed(float speed);
    void Skip() { ApplySpeed(kSkipSpeed); }
    // Waits for `done`, or gives up after `seconds` plus the grace (logged).
    enum class Part { Deck, FrontOfCam, Face };
    bool PartDone(Part part) const;
    Engine::Wait::Awaiter WaitClip(Part part, float seconds, const char* what);
    void FinishVisual(bool targetOrder);
    Engine::Routine DeckToFrontOfCam();
    Engine::Routine CardFaceShows();
    Engine::Routine ActionChoice();
    Engine::Routine FlyToHand(bool target, glm::vec3 targetPos);
    Engine::Routine Discard();

    Engine::RoutineHandle handlePlayCard;
    std::shared_ptr<DrawAction> m_Choice = std::make_shared<DrawAction>(DrawAction::none);
    ::DeployPriority m_Priority = ::DeployPriority::Low;
    void ShowDeckInContext(GameContext context);

    Engine::EventToken m_LandToken = 0;
    Engine::EventToken m_ContextToken = 0;
    bool m_DeckOnBoard = false;  // the board has a club, and the player is not raiding
};
DV_RECORD(CardsWorldController, Context, cardsDeck, cardsUI, cardsFrontOfCam, tapThreshold)

}  // namespace DV::Cards
