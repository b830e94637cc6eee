#pragma once
// What a token move does on the server, shared by the dice move and the move cards: every passed tile
// pays the board's "scOnPass", the landing tile its "scOnLand" plus the tile's extra income, passed
// and landing tiles become unlocked, a pub landing gives a reward pack and a club landing draws a
// card. The distance may be negative (the token moves back); the landing wraps round the board.

#include "tools/devserver/play/PlayRules.h"

#include <cstdint>
#include <optional>
#include <string>

namespace DevServer {

struct MoveOutcome {
    int64_t landing = 0;
    int64_t extraSc = 0;
    int64_t extraHc = 0;
    const json::object* pubPack = nullptr;  // the pack a pub landing gave, else null
    std::string clubCard;                   // the card a club landing drew, else empty
};

// Moves the token `distance` tiles and applies the landing; `serverTurn` seeds the pub pack and the
// card drawn. False with *error set when the board has no tiles.
bool MoveToken(PlayTurn& turn, int64_t distance, int64_t serverTurn, MoveOutcome& outcome, std::string* error);

// The move members that the dice move and a card move answer alike.
void AnswerMove(const PlayTurn& turn, const MoveOutcome& outcome, json::object& answer);

// Cards (Cards.cpp). The card a club landing draws: one of the configured cards unlocked at the
// board's level, picked by the seeded generator for the turn. It goes into the hand when the hand
// (free, temporary and paid slots) has room, else it becomes the deck's "backupCard". Empty when no
// card is unlocked.
std::string DrawClubCard(PlayTurn& turn, int64_t serverTurn);
// The redraw of a card of the hand (or of the backup card): another unlocked card takes its place and
// becomes "lastDrawnCard"; `salt` varies the pick between redraws of one turn. Absent when the card is
// not the player's or no card is unlocked.
std::optional<std::string> RerollCard(PlayTurn& turn, const std::string& cardId, int64_t salt);
// A card given to the player (an ad's reward): into the hand when it has room, else the backup card.
void GiveCard(PlayTurn& turn, const std::string& card);
// The configured card of an id, or null.
const json::object* ConfiguredCard(const PlayConfig& config, std::string_view id);

}  // namespace DevServer
