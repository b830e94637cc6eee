#pragma once
// The authored visual catalogue of the cards: one entry per card id the game can draw, with its
// localisation keys, sprites and name colour. A look-up also sets the entry's amount text from the
// card's configuration: the last character of its first parameter (empty without parameters).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"
#include "src/core/model/configs/CardConfigs.h"

namespace DV::Cards {

// What a card does when played, read strictly by name.
enum class CardType : int32_t { freemove = 0, tilemove = 1, trickster = 2 };
std::optional<CardType> ParseCardType(std::string_view text);

// The player's choice for a drawn card.
enum class DrawAction : int32_t { Reclaim = 0, Discard = 1, Redraw = 2, none = 3 };
const char* DrawActionName(DrawAction action);

struct CardInfo {
    std::string cardID;
    std::string key_cardName, key_cardFormat, key_cardContext, key_cardFlavour;
    // Sprite names of the catalogue (background, corner icon, centre icon).
    std::string spriteCard, spriteIconCorner, spriteIconCenterCard;
    Engine::Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string AmountCard;  // set by each look-up

    void SetAmount(std::string amount) { AmountCard = std::move(amount); }
};
DV_RECORD(CardInfo, cardID, key_cardName, key_cardFormat, key_cardContext, key_cardFlavour, spriteCard, spriteIconCorner,
          spriteIconCenterCard, textColor)

// A sprite of the content by name; null (logged once per name) when it has none.
std::shared_ptr<Engine::Sprite> CardSprite(const std::string& name);

// The one-character amount text of a configured card: the last character of Params[0].
std::string CardAmountText(const Model::CardConfig* config);

struct CardData {
    std::vector<CardInfo> cardsInfo;

    // The first entry whose id equals `cardId` (exact); its amount text set from the configuration
    // service's card. Null when there is none.
    CardInfo* GetCardInfo(std::string_view cardId);
};
DV_RECORD(CardData, cardsInfo)

}  // namespace DV::Cards
