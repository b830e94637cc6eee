#pragma once
// The hand row on the board's HUD: the first three cards of the hand as miniatures, and the button
// that opens the carousel (interactable only with a card in the hand). A refresh gives every
// miniature back, takes one per card shown, then pauses the row's layout (0.3 s, or 0.1 s once after
// TimeToRefreshHorizontalLayout) before switching it on again and playing the sparks. Cards without
// a catalogue entry are skipped with an error log. The row hides while the carousel is open.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "src/cards/carousel/CarousellController.h"
#include "src/cards/draw/CardData.h"
#include "src/cards/hand/CardMiniatureComp.h"
#include "src/ui/pool/TemplatePool.h"

namespace DV::Cards {

class CardsHandUI : public Engine::Component {
public:
    static constexpr int MAX_CARDS_MINIATURE = 3;
    static constexpr float kLayoutPause = 0.3f;
    static constexpr float kShortLayoutPause = 0.1f;
    static constexpr double kSparksSeconds = 0.6;

    // --- Authored ---
    std::shared_ptr<CardData> cardsData;
    Engine::Ref<Engine::Transform> containerCardsHand;
    Engine::Ref<Engine::GameObject> cardHandTemplate;
    Engine::Ref<Engine::Button> btnDimmer;
    Engine::Ref<Engine::Button> btnCards;
    Engine::Ref<Engine::Transform> containerCardsMiniature;
    Engine::Ref<Engine::GameObject> cardMiniatureTemplate;
    Engine::Ref<Engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    Engine::Ref<Engine::GameObject> sparksOnRefreshMiniature;
    Engine::Ref<CarousellController> carousellController;
    float timeForceUpdateLayout = kLayoutPause;

    std::vector<Engine::Ref<CardMiniatureComp>> miniaturesCardsPool;
    std::vector<std::string> cachedMiniatures;

    void RefreshMiniatureCards();
    void RefreshMiniatureCards(const std::string&) { RefreshMiniatureCards(); }
    void OpenMiniatureCards();
    void CloseMiniatureCards();
    void TimeToRefreshHorizontalLayout() { timeForceUpdateLayout = kShortLayoutPause; }
    bool LayoutPaused() const { return horizontalLayoutGroup && !horizontalLayoutGroup->IsEnabled(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine HotFixHorizontalLayoutGroup();
    std::shared_ptr<TemplatePool<CardMiniatureComp>> m_Pool;
    Engine::RoutineHandle m_Layout;
    Engine::EventToken m_Open = 0, m_CarouselOpen = 0, m_CarouselClose = 0;
};
DV_RECORD(CardsHandUI, cardsData, containerCardsHand, cardHandTemplate, btnDimmer, btnCards, containerCardsMiniature,
          cardMiniatureTemplate, horizontalLayoutGroup, sparksOnRefreshMiniature, carousellController, timeForceUpdateLayout)

}  // namespace DV::Cards
