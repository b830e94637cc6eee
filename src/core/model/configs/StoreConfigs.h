#pragma once
// Store items, rewarded-ad placements, extra features and the daily offer, as the configuration package
// describes them.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// The store service's price filler: sets the price texts of every store item of the package from the
// phone store's products. The store service registers itself when it starts.
class IStorePriceSource {
public:
    virtual ~IStorePriceSource() = default;
    // Sets each item's strPrice to its product's localised price text.
    virtual void FetchStrPricesForIAPs() = 0;
    // Sets each item's strCost_noSymbol to its product's decimal price, without currency symbol.
    virtual void FetchStrPricesForIAPs_NoSymbol() = 0;
};

// Registers the price filler (none to unregister); it must stay alive while registered.
void SetStorePriceSource(IStorePriceSource* source);
IStorePriceSource* GetStorePriceSource();

// One store item (member "storeItem"). Its id is also the phone-store product id of items bought with money.
struct StoreItemConfig {
    Text id;
    RefList<RewardData> rewards;
    bool active = false;
    Text priceType;
    int32_t price = 0;
    Ref<StoreItemViewData> viewProperties;
    // Filled on the client by the store service; never travel.
    std::string strPrice;
    std::string strCost_noSymbol;

    // The localised price text; while it is empty, first asks the store service to fill all items' prices.
    const std::string& StrPrice();
    // The decimal price without currency symbol; while it is empty, first asks the store service to fill them.
    const std::string& StrCost_noSymbol();
};
DV_RECORD(StoreItemConfig, id, rewards, active, priceType, price, viewProperties, strPrice, strCost_noSymbol)
DV_JSON_RULES(StoreItemConfig,
    DV_MEMBER(strPrice).ClientOnly(),
    DV_MEMBER(strCost_noSymbol).ClientOnly())

// One rewarded-ad placement (member "adControl"); the first reward is the placement's reward.
struct AdControlConfig {
    Text id;
    bool active = false;
    int32_t cooldownMins = 0;
    int32_t maxPerCooldown = 0;
    int32_t threshold = 0;
    int32_t maxPerDay = 0;
    RefList<RewardData> rewards;
};
DV_RECORD(AdControlConfig, id, active, cooldownMins, maxPerCooldown, threshold, maxPerDay, rewards)

// One extra feature (member "extraFeature").
struct ExtraFeatureConfig {
    Text ID;
    Text Type;
    bool Active = false;
    int32_t MaxPerDay = 0;
    int32_t MaxPerCooldown = 0;
    int32_t CooldownInMin = 0;
    Text PriceType;
    int32_t Price = 0;
    List<std::string> Parameters;
};
DV_RECORD(ExtraFeatureConfig, ID, Type, Active, MaxPerDay, MaxPerCooldown, CooldownInMin, PriceType, Price, Parameters)
DV_JSON_RULES(ExtraFeatureConfig,
    DV_MEMBER(ID).Name("id"),
    DV_MEMBER(Type).Name("type"),
    DV_MEMBER(Active).Name("active"),
    DV_MEMBER(MaxPerDay).Name("maxPerDay"),
    DV_MEMBER(MaxPerCooldown).Name("maxPerCooldown"),
    DV_MEMBER(CooldownInMin).Name("cooldownMins"),
    DV_MEMBER(PriceType).Name("priceType"),
    DV_MEMBER(Price).Name("price"),
    DV_MEMBER(Parameters).Name("params"))

// The daily capo-shard offer (member "dailyOffer"); prices per shard are indexed by the capo's rarity - 1.
struct DailyOfferConfig {
    bool active = false;
    Ref<CostData> costPerShard;
    RefList<OfferData> offers;
};
DV_RECORD(DailyOfferConfig, active, costPerShard, offers)

}  // namespace DV::Model
