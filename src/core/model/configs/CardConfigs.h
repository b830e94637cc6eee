#pragma once
// Cards and card decks, as the configuration package describes them.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"

namespace DV::Model {

// One card (member "card").
struct CardConfig {
    Text ID;
    int32_t Rarity = 0;
    Text Usage;
    Text Type;
    // The card view shows the last character of the first entry as the card's amount.
    List<std::string> Params;
    int32_t UnlockedAtBoardLevel = 0;
};
DV_RECORD(CardConfig, ID, Rarity, Usage, Type, Params, UnlockedAtBoardLevel)
DV_JSON_RULES(CardConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(Rarity).Name("rarity"),
    DV_MEMBER(Usage).Name("usage"),
    DV_MEMBER(Type).Name("type"),
    DV_MEMBER(Params).Name("params"),
    DV_MEMBER(UnlockedAtBoardLevel).Name("unlockAtBoardLevel"))

// A board's card deck (member "deck"); the slot counts in use come from the player state.
struct DeckConfig {
    Text ID;
    int32_t FreeSlots = 0;
    int32_t TempSlotsCap = 0;
    int32_t PaidSlotsCap = 0;
};
DV_RECORD(DeckConfig, ID, FreeSlots, TempSlotsCap, PaidSlotsCap)
DV_JSON_RULES(DeckConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(FreeSlots).Name("freeSlots"),
    DV_MEMBER(TempSlotsCap).Name("tempSlotsCap"),
    DV_MEMBER(PaidSlotsCap).Name("paidSlotsCap"))

}  // namespace DV::Model
