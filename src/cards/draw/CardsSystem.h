#pragma once
// The cards' orchestrator in the gameplay scene: the visual catalogue, the draw scene, the card on
// the draw screen and the player's choice for it. A draw plays four stages one after another (the
// deck throws the card in front of the camera, its face shows, the player chooses, the card flies into
// the hand or is discarded); the choice only decides the presentation, since the server already put
// the card into the hand or kept it as the deck's backup card. A draw whose card has no configuration
// or catalogue entry is not shown: it is logged, the board's queue is released and the draw ends.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/draw/CardsWorldController.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::Cards {

class CardsSystem : public SingletonAsComponent<CardsSystem> {
public:
    // --- Authored ---
    std::string cardDebugID;
    std::shared_ptr<CardData> cardData;
    Engine::Ref<CardsWorldController> cardsWorldController;
    Engine::Ref<Engine::Transform> CardTarget;

    Model::Ref<Model::CardConfig> CacheCardConfig;
    DrawAction drawAction = DrawAction::none;
    Engine::Event<> OnExtraSlotBuy;
    Engine::Event<> OnExtraSlotDecline;
    // The hand row hides while a drawn card is on screen (false) and shows again at the draw's end.
    Engine::Event<bool> OnShowHandRow;
    bool OnRunningCardsSteps = false;
    bool m_Busy = false;
    std::function<void()> onComplete;

    // Plays the draw of the state's last drawn card; `callback` (may be empty) runs when it ends.
    void PlayCardGotten(std::function<void()> callback);
    Model::Ref<Model::CardConfig> DebugCard(int index) const;
    // The entry of cardDebugID when set, else of the configured card at `index`; null when absent.
    CardInfo* GetCardInfo(int index);
    bool SequenceRunning() const { return m_Sequence.IsRunning(); }

private:
    Engine::Routine _RunCardFromDeckToHand(Model::Ref<Model::CardConfig> cardConfig);
    void EndWithoutShowing(const std::string& why);
    Engine::RoutineHandle m_Sequence;
};
DV_RECORD(CardsSystem, cardDebugID, cardData, cardsWorldController, CardTarget)

}  // namespace DV::Cards
