#pragma once
// The hand row's refreshes and the play of a card of the hand. The row is rebuilt when a full state
// was loaded, when a board was built, when a drawn card reached the hand or was let go, and one frame
// after a card's use was answered; it hides while a drawn card is on screen. The carousel's OnUseCard
// plays the card. The use request goes to the server (input stays blocked until it went
// through, retries included); its answer is applied to the player state, and one frame later the
// card's effect plays by its type: a move card replays the server's move on the board without a dice
// throw (the board's move road gives input back after the landing), a trickster card updates the
// bank's charge icons (or, when the charges did not change, plays their waste effect) and gives input
// and the dice button back. A move card answered without a move, or a type that names none of the
// three, ends the card's flow with an error log, input free and the dice button back.

#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/hand/CardsHandUI.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"

namespace DV::Cards {

class CardsHandController : public SingletonAsComponent<CardsHandController> {
public:
    Engine::Ref<CardsHandUI> cardsHandUI;  // authored
    Model::Ref<Model::CardConfig> m_CardConfig;
    int previousTrickster = 0;
    std::string m_LastCardUsed;

    // --- Load pipeline hooks ---
    void CustomStart();
    void Clean();

    // --- The hand row ---
    void RefreshMiniaturesCards();
    // The next refresh pauses the row's layout for 0.1 s only.
    void ForceTimeUpdateLayout();
    void OpenMiniatures();
    void CloseMiniatures();
    CarousellController* Carousell() const;

    void LaunchCurrentCard(const std::string& cardId);
    void Handle_CommandActivateCard(Model::Ref<Model::UseCardResponse> response);
    void ExecuteEffectCard(const Model::UseCardResponse* response, const std::string& cardType);
    void TrisckterCallback();
    bool EffectRunning() const { return m_Effect.IsRunning(); }

private:
    Engine::Routine _Handle_CommandActivateCard(Model::Ref<Model::UseCardResponse> response);
    void GiveInputBack();
    void Unsubscribe();
    Engine::EventToken m_UseToken = 0, m_LoadedToken = 0, m_CreatedToken = 0, m_AnimEndToken = 0, m_RowToken = 0;
    Engine::RoutineHandle m_Effect;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(CardsHandController, cardsHandUI)

}  // namespace DV::Cards
