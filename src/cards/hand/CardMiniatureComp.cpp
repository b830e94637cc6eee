#include "src/cards/hand/CardMiniatureComp.h"

#include "platform/core/GameObject.h"
#include "src/cards/draw/CardsWorldParts.h"

namespace DV::Cards {

void CardMiniatureComp::FillData(const CardInfo& cardInfo, const std::string& cardId) {
    CardId = cardId;
    FillCardFace({.background = m_CardBackground.Get(),
                  .iconCorner = m_IconCorner.Get(),
                  .iconCenter = m_IconCenter.Get(),
                  .name = m_TextCardName.Get(),
                  .context = m_TextCardContext.Get(),
                  .format = m_TextCardFormat.Get()},
                 cardInfo);
    // A row off screen (a drawn card on screen) shows the miniature without its appear animation.
    if (m_AnimPlayer && GetGameObject()->ActiveInHierarchy()) m_AnimPlayer->PlayForward();
}

}  // namespace DV::Cards
