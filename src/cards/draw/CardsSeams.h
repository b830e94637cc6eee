#pragma once
// What the cards call before their neighbours exist: the phone store and the game-currency purchase
// of the store service, and the analytics events of a drawn and a used card. Null members leave the
// feature without them: a purchase then fails (its pop-up closes, nothing changes) and no event is sent.

#include <functional>
#include <string>

#include "src/core/model/Answers.h"
#include "src/core/model/configs/CardConfigs.h"

namespace DV::Cards {

// The store service's purchases (StoreMediationService). Each calls back once: with the answer, or
// with null when the purchase did not happen.
class ICardsStore {
public:
    virtual ~ICardsStore() = default;
    virtual void PurchaseIAP(const std::string& storeItemId, std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)> done) = 0;
    // `sectionKey` is the analytics section of the purchase.
    virtual void PurchaseInternal(const std::string& storeItemId, const std::string& sectionKey,
                                  std::function<void(Model::Ref<Model::PurchaseStoreItemResponse>)> done) = 0;
};

class ICardsAnalytics {
public:
    virtual ~ICardsAnalytics() = default;
    virtual void Event_TookACard(const Model::CardConfig& card, int playerAtTile) = 0;
    virtual void Event_CardUsed(const Model::CardConfig& card) = 0;
    virtual void CreateAndSend_VPGameCurrency(const std::string& actionId, const std::string& costId, int costAmount,
                                              const std::string& creditId, int creditAmount) = 0;
};

// Whether the player is in a raid (no card is drawn then). Null: never.
class ICardsRaidMode {
public:
    virtual ~ICardsRaidMode() = default;
    virtual bool InRaidMode() const = 0;
};

// Whether the player is raiding now: the plugged raid mode, or the game state's flag.
bool PlayerInRaid();

struct CardsNeighbourSet {
    ICardsStore* store = nullptr;
    ICardsAnalytics* analytics = nullptr;
    ICardsRaidMode* raid = nullptr;
};
CardsNeighbourSet& CardsNeighbours();

}  // namespace DV::Cards
