/*
 * Resolves a card id to its catalogue entry and refreshes that entry's amount text from the
 * current configuration, alongside the strict name parsing and sprite loading that drawing a card
 * needs.
 */
#include "src/cards/draw/CardData.h"

#include <set>

#include "platform/content/Content.h"
#include "platform/core/Debug.h"
#include "platform/render/Texture.h"
#include "src/core/services/ConfigMediationService.h"

namespace DV::Cards {

std::optional<CardType> ParseCardType(std::string_view text) {
    if (text == "freemove") return CardType::freemove;
    if (text == "tilemove") return CardType::tilemove;
    if (text == "trickster") return CardType::trickster;
    return std::nullopt;
}

const char* DrawActionName(DrawAction action) {
    switch (action) {
        case DrawAction::Reclaim: return "Reclaim";
        case DrawAction::Discard: return "Discard";
        case DrawAction::Redraw: return "Redraw";
        case DrawAction::none: break;
    }
    return "none";
}

std::shared_ptr<Engine::Sprite> CardSprite(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string error;
    auto sprite = Engine::Catalogue::Get<Engine::Sprite>(name, &error);
    // The set outlives the call, so repeated look-ups of one missing name log a single error.
    static std::set<std::string> told;
    if (!sprite && told.insert(name).second) Engine::Debug::LogError("[Cards] no sprite " + name + ": " + error);
    return sprite;
}

// "move3" gives "3" and "12" gives "2", since one byte is taken. The emptiness checks must come
// first: size() - 1 would wrap round on an empty string.
std::string CardAmountText(const Model::CardConfig* config) {
    if (!config || !config->Params || config->Params->empty() || config->Params->front().empty()) return {};
    const std::string& first = config->Params->front();
    return first.substr(first.size() - 1);
}

CardInfo* CardData::GetCardInfo(std::string_view cardId) {
    for (CardInfo& info : cardsInfo) {
        if (info.cardID != cardId) continue;
        Model::Ref<Model::CardConfig> config;
        if (ServerMediation::ConfigMediationService::IsAlive())
            config = ServerMediation::ConfigMediationService::Instance()->GetCardConfig(std::string(cardId));
        // Also runs when no configuration was found: the null card gives an empty text, so the
        // amount of an earlier look-up does not linger in the shared entry.
        info.SetAmount(CardAmountText(config.get()));
        return &info;
    }
    return nullptr;
}

}  // namespace DV::Cards
