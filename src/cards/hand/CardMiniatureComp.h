#pragma once
// One card miniature of the hand row: the card's sprites and texts, and its appear animation.

#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/cards/draw/CardData.h"
#include "src/ui/animation/UIAnimationPlayer.h"

namespace DV::Cards {

class CardMiniatureComp : public Engine::Component {
public:
    Engine::Ref<UIAnimationPlayer> m_AnimPlayer;
    Engine::Ref<Engine::Image> m_CardBackground, m_IconCorner, m_IconCenter;
    Engine::Ref<Engine::Text> m_TextCardName, m_TextCardFormat, m_TextCardContext;
    std::string CardId;

    void FillData(const CardInfo& cardInfo, const std::string& cardId);
};
DV_RECORD(CardMiniatureComp, m_AnimPlayer, m_CardBackground, m_IconCorner, m_IconCenter, m_TextCardName, m_TextCardFormat,
          m_TextCardContext)

}  // namespace DV::Cards
