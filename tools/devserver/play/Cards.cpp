// Cards. A club landing draws one of the configured cards unlocked at the board's level ("level" of
// the board against the card's "unlockAtBoardLevel"), picked by the seeded generator for the turn; it
// goes into the hand ("deck"."cards") while the hand has fewer cards than its free, temporary and
// paid slots, else it becomes the deck's "backupCard".
//
// POST "player/use-card" {"cardId"} plays a card of the hand and takes it out of the hand; it
// advances the turn and costs no die. No card is played while a raid runs (the token is on the
// raided board):
//   freemove, tilemove  the token moves by the whole number at the end of the card's first parameter
//                       ("move4" moves 4 tiles, "move-2" 2 back), wrapping round the board, with the
//                       landing rules of a dice move (pass and landing income, unlocking, pub, club)
//   trickster           the bank's "trickster" charges rise by one up to the game's
//                       "maxTricksterCharges" (unchanged at the maximum); "moveAmount" is 0
// POST "player/extra-feature/reroll-card" {"extraFeatureId","rerollCardId"} pays the rerollCard
// feature and replaces the card (in the hand, or the backup card) by another unlocked card.
// The hand's paid slots are sold as store items (StorePurchases.cpp).
#include "tools/devserver/play/MoveRules.h"

#include <charconv>
#include <vector>

namespace DevServer {

namespace {

constexpr int64_t CardNotInHand = 42280;      // the card played or rerolled is not the player's
constexpr int64_t UnknownCard = 42281;        // the card has no configuration, or one this server cannot play
constexpr int64_t CardInRaid = 42282;         // a card played while a raid runs

std::vector<const json::object*> UnlockedCards(const PlayTurn& turn) {
    std::vector<const json::object*> cards;
    const json::array* configured = turn.config.Cards();
    if (!configured) return cards;
    const int64_t level = IntAt(turn.board, "level", 1);
    for (const auto& entry : *configured) {
        if (!entry.is_object()) continue;
        const json::object& card = entry.as_object();
        if (!TextAt(card, "id").empty() && IntAt(card, "unlockAtBoardLevel") <= level) cards.push_back(&card);
    }
    return cards;
}

std::string Pick(const std::vector<const json::object*>& cards, uint64_t seed, int64_t turn, const std::string& avoid) {
    if (cards.empty()) return {};
    const auto roll = RollDice(seed, turn);
    size_t index = static_cast<size_t>(roll[0] * 6 + roll[1]) % cards.size();
    if (cards.size() > 1 && TextAt(*cards[index], "id") == avoid) index = (index + 1) % cards.size();
    return TextAt(*cards[index], "id");
}

int64_t HandCapacity(const json::object& deck) {
    return IntAt(deck, "freeSlots") + IntAt(deck, "tempSlots") + IntAt(deck, "paidSlots");
}

// The trailing whole number of a text, with its sign ("move-2" gives -2); absent without one.
std::optional<int64_t> TrailingNumber(const std::string& text) {
    size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    if (start == text.size()) return std::nullopt;
    if (start > 0 && text[start - 1] == '-') --start;
    int64_t value = 0;
    const auto parsed = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::string> BodyText(const PlayRequest& request, std::string_view key) {
    const auto body = BodyObject(request);
    if (!body) return std::nullopt;
    const auto found = body->find(key);
    if (found == body->end() || !found->value().is_string() || found->value().as_string().empty()) return std::nullopt;
    return std::string(found->value().as_string());
}

// Position of the first occurrence of `id` in the hand, -1 when absent.
int64_t InHand(const json::object& deck, const std::string& id) {
    const json::array* cards = FindArray(deck, "cards");
    if (!cards) return -1;
    for (size_t i = 0; i < cards->size(); ++i) {
        if ((*cards)[i].is_string() && (*cards)[i].as_string() == id) return static_cast<int64_t>(i);
    }
    return -1;
}

}  // namespace

const json::object* ConfiguredCard(const PlayConfig& config, std::string_view id) {
    const json::array* cards = config.Cards();
    if (!cards) return nullptr;
    for (const auto& entry : *cards) {
        if (entry.is_object() && TextAt(entry.as_object(), "id") == id) return &entry.as_object();
    }
    return nullptr;
}

std::string DrawClubCard(PlayTurn& turn, int64_t serverTurn) {
    const std::string card = Pick(UnlockedCards(turn), turn.diceSeed + 13, serverTurn, {});
    if (card.empty()) return card;
    json::object& deck = ObjectAt(turn.state, "deck");
    json::array& hand = ArrayAt(deck, "cards");
    if (static_cast<int64_t>(hand.size()) < HandCapacity(deck)) {
        hand.emplace_back(json::string(card));
        Set(deck, "backupCard", "");
    } else {
        Set(deck, "backupCard", json::string(card));
    }
    return card;
}

void GiveCard(PlayTurn& turn, const std::string& card) {
    if (card.empty()) return;
    json::object& deck = ObjectAt(turn.state, "deck");
    json::array& hand = ArrayAt(deck, "cards");
    if (static_cast<int64_t>(hand.size()) < HandCapacity(deck)) hand.emplace_back(json::string(card));
    else Set(deck, "backupCard", json::string(card));
}

std::optional<std::string> RerollCard(PlayTurn& turn, const std::string& cardId, int64_t salt) {
    json::object& deck = ObjectAt(turn.state, "deck");
    const int64_t position = InHand(deck, cardId);
    if (position < 0 && TextAt(deck, "backupCard") != cardId) return std::nullopt;
    const std::string card = Pick(UnlockedCards(turn), turn.diceSeed + 17 + static_cast<uint64_t>(salt), IntAt(turn.state, "turn"), cardId);
    if (card.empty()) return std::nullopt;
    if (position >= 0)
        ArrayAt(deck, "cards")[static_cast<size_t>(position)] = json::string(card);
    else
        Set(deck, "backupCard", json::string(card));
    Set(turn.state, "lastDrawnCard", json::string(card));
    return card;
}

void RegisterCards(PlayRoutes& routes) {
    routes.Add("POST", "/dunvarro/v1/player/use-card", [](PlayEnvironment& env, const PlayRequest& request) {
        const auto cardId = BodyText(request, "cardId");
        if (!cardId) return BadRequest("the body must be an object with the text cardId");
        return PlayAction(env, request, [&](PlayTurn& turn) {
            json::object& state = turn.state;
            if (const json::value* raiding = state.if_contains("inRaid"); raiding && raiding->is_bool() && raiding->as_bool())
                return Refuse(CardInRaid, "no card is played during a raid");
            const int64_t position = InHand(ObjectAt(state, "deck"), *cardId);
            if (position < 0) return Refuse(CardNotInHand, "the card " + *cardId + " is not in the player's hand");
            const json::object* card = ConfiguredCard(turn.config, *cardId);
            if (!card) return Refuse(UnknownCard, "the card " + *cardId + " has no configuration");
            const std::string type = TextAt(*card, "type");
            const json::array* params = FindArray(*card, "params");
            const std::string first = params && !params->empty() && params->front().is_string()
                                          ? std::string(params->front().as_string())
                                          : std::string();

            const int64_t serverTurn = IntAt(state, "turn");
            MoveOutcome outcome;
            outcome.landing = IntAt(state, "playerAtTile");
            int64_t moveAmount = 0;
            if (type == "freemove" || type == "tilemove") {
                const auto distance = TrailingNumber(first);
                if (!distance || *distance == 0)
                    return Refuse(UnknownCard, "the move card " + *cardId + " names no distance");
                ArrayAt(ObjectAt(state, "deck"), "cards").erase(ArrayAt(ObjectAt(state, "deck"), "cards").begin() + position);
                std::string error;
                if (!MoveToken(turn, *distance, serverTurn, outcome, &error)) return ServerFault(error);
                moveAmount = *distance;
            } else if (type == "trickster") {
                ArrayAt(ObjectAt(state, "deck"), "cards").erase(ArrayAt(ObjectAt(state, "deck"), "cards").begin() + position);
                json::object& bank = ObjectAt(state, "bank");
                const int64_t max = IntAt(turn.config.Game(), "maxTricksterCharges");
                Set(bank, "trickster", std::min(IntAt(bank, "trickster") + 1, std::max<int64_t>(max, 0)));
                Set(state, "lastDrawnCard", "");
            } else {
                return Refuse(UnknownCard, "the card " + *cardId + " is of a type this server cannot play: " + type);
            }
            Set(state, "turn", serverTurn + 1);

            json::object answer;
            for (const char* member : {"moveAmount", "playerAtTile", "currencies", "businesses", "boardTasks", "clubCard",
                                       "activeCards", "unlockedTiles", "deck", "gachaPackId", "extraLandIncome", "turn",
                                       "bank", "pubRewards"})
                answer[member] = nullptr;
            answer["moveAmount"] = moveAmount;
            AnswerMove(turn, outcome, answer);
            answer["turn"] = state.at("turn");
            return JsonReply(200, answer);
        });
    });
}

}  // namespace DevServer
