/*
 * Turns game state and plain values into small records whose members become the keys of a JSON
 * request. A constructor takes its values when the body is built and keeps no link to the source
 * record, so later changes to that record don't reach the body. No constructor checks its input;
 * levels, ids and counts go out as given. Each struct is followed by a DV_RECORD line naming its
 * members in declaration order, which has to be kept in step with them. Where a DV_JSON_RULES line
 * follows as well, it sets the key sent, so a member can be renamed without changing the JSON.
 */
#pragma once
// The JSON bodies the game-server requests send, the extra-lap answer and the store item's view record.
// Each body is built once, from the values (or the state record) it is made of.

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/model/ModelTypes.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/SharedRecords.h"

namespace DV::Model {

// ---- Bodies with declared JSON names

struct PlayerUpgradeCapoBody {
    Text Identifier;
    // Read from the capo record, so build the body before raising the local level: a capo at 4
    // going to 5 must send currentLevel 4 and desiredLevel 5.
    int32_t CurrentLevel = 0;
    int32_t DesiredLevel = 0;

    PlayerUpgradeCapoBody() = default;
    PlayerUpgradeCapoBody(const CapoState& capo, int32_t desiredLevel);
};
DV_RECORD(PlayerUpgradeCapoBody, Identifier, CurrentLevel, DesiredLevel)
DV_JSON_RULES(PlayerUpgradeCapoBody, DV_MEMBER(Identifier).Name("capoId"), DV_MEMBER(CurrentLevel).Name("currentLevel"),
              DV_MEMBER(DesiredLevel).Name("desiredLevel"))

struct PurchaseChestBody {
    Text ChestId;

    PurchaseChestBody() = default;
    // Explicit, so a bare text is not silently turned into a body; the id is taken by value and
    // moved in, which spares a copy when the caller passes a temporary.
    explicit PurchaseChestBody(Text chestId) : ChestId(std::move(chestId)) {}
};
DV_RECORD(PurchaseChestBody, ChestId)
DV_JSON_RULES(PurchaseChestBody, DV_MEMBER(ChestId).Name("chestId"))

struct PurchaseFromRosterBody {
    Text CapoID;
    int32_t RosterRotation = 0;
    // Counts what was bought before this purchase: an entry with TimesPurchased 2 sends
    // currentPurchasedAmount 2, not 3.
    int32_t PurchaseAmount = 0;  // the entry's purchases so far

    PurchaseFromRosterBody() = default;
    // The rotation comes separately because a roster entry doesn't hold it; it belongs to the
    // roster as a whole (ShardRosterState).
    PurchaseFromRosterBody(const RosterCapoState& entry, int32_t rotation);
};
DV_RECORD(PurchaseFromRosterBody, CapoID, RosterRotation, PurchaseAmount)
DV_JSON_RULES(PurchaseFromRosterBody, DV_MEMBER(CapoID).Name("capoId"), DV_MEMBER(RosterRotation).Name("rotation"),
              DV_MEMBER(PurchaseAmount).Name("currentPurchasedAmount"))

// The receipt is a text, never null: empty for a game-currency purchase.
struct PurchaseStoreItemBody {
    Text StoreID;
    Text ItemID;
    // A plain string where the neighbours are Text, so even a default-built body holds an empty
    // receipt and not an absent one.
    std::string Receipt;

    PurchaseStoreItemBody() = default;
    PurchaseStoreItemBody(Text storeId, Text itemId, Text receipt);
};
DV_RECORD(PurchaseStoreItemBody, StoreID, ItemID, Receipt)
DV_JSON_RULES(PurchaseStoreItemBody, DV_MEMBER(StoreID).Name("store"), DV_MEMBER(ItemID).Name("storeItemId"),
              DV_MEMBER(Receipt).Name("receipt"))

struct UseCardBody {
    Text CardId;

    UseCardBody() = default;
    explicit UseCardBody(Text cardId) : CardId(std::move(cardId)) {}
};
DV_RECORD(UseCardBody, CardId)
DV_JSON_RULES(UseCardBody, DV_MEMBER(CardId).Name("cardId"))

// ---- Bodies whose members travel under their own names

struct PlayerTaskRewardBody {
    int32_t layerIndex = 0;

    PlayerTaskRewardBody() = default;
    // The layer's own index is passed on without any shift; the rest of the layer record is not
    // sent.
    explicit PlayerTaskRewardBody(const TaskLayerState& layer) : layerIndex(layer.LayerIndex) {}
};
DV_RECORD(PlayerTaskRewardBody, layerIndex)

struct PlayerUpgradeBankBody {
    int32_t currentLevel = 0;

    PlayerUpgradeBankBody() = default;
    // Only the level is taken from the bank record, as it stands when the body is built, so build
    // it before the local record is upgraded.
    explicit PlayerUpgradeBankBody(const BankState& bank) : currentLevel(bank.Level) {}
};
DV_RECORD(PlayerUpgradeBankBody, currentLevel)

struct PlayerUpgradeBusinessBody {
    int32_t currentLevel = 0;

    PlayerUpgradeBusinessBody() = default;
    // The body carries no id or tile of the business, so it can't tell by itself which business is
    // meant.
    explicit PlayerUpgradeBusinessBody(const BusinessState& business) : currentLevel(business.Level) {}
};
DV_RECORD(PlayerUpgradeBusinessBody, currentLevel)

struct PlayerUpgradeHousingBody {
    int32_t currentLevel = 0;

    PlayerUpgradeHousingBody() = default;
    // As with a business, only the level goes in and the body doesn't say which housing it belongs
    // to.
    explicit PlayerUpgradeHousingBody(const HousingState& housing) : currentLevel(housing.Level) {}
};
DV_RECORD(PlayerUpgradeHousingBody, currentLevel)

struct PlayerRepairSegmentBody {
    int32_t currentBrokenSegments = 0;

    PlayerRepairSegmentBody() = default;
    // Takes the count itself, not a state record, so the caller has to work it out first.
    explicit PlayerRepairSegmentBody(int32_t brokenSegments) : currentBrokenSegments(brokenSegments) {}
};
DV_RECORD(PlayerRepairSegmentBody, currentBrokenSegments)

struct CollectEventRewardBody {
    Text eventId;
    bool premium = false;
    int32_t level = 0;  // the milestone whose reward is collected

    CollectEventRewardBody() = default;
    // The third argument is a milestone id although it is stored and sent as "level": milestone 3
    // goes out as level 3, whatever the player's level is. Parameters share the members' names; in
    // eventId(std::move(eventId)) the outer name is the member and the inner one the parameter.
    CollectEventRewardBody(Text eventId, bool premium, int32_t milestoneId) : eventId(std::move(eventId)), premium(premium), level(milestoneId) {}
};
DV_RECORD(CollectEventRewardBody, eventId, premium, level)

struct ExtraFeatureMoreRaidRewardBody {
    Text extraFeatureId;

    ExtraFeatureMoreRaidRewardBody() = default;
    // This body and the next two have the same shape and give the same JSON for the same id. As
    // separate explicit types they can't be passed for one another by mistake.
    explicit ExtraFeatureMoreRaidRewardBody(Text extraFeatureId) : extraFeatureId(std::move(extraFeatureId)) {}
};
DV_RECORD(ExtraFeatureMoreRaidRewardBody, extraFeatureId)

struct ExtraFeatureFillBankSegmentBody {
    Text extraFeatureId;

    ExtraFeatureFillBankSegmentBody() = default;
    explicit ExtraFeatureFillBankSegmentBody(Text extraFeatureId) : extraFeatureId(std::move(extraFeatureId)) {}
};
DV_RECORD(ExtraFeatureFillBankSegmentBody, extraFeatureId)

struct ExtraFeatureEarnBankSegmentScBody {
    Text extraFeatureId;

    ExtraFeatureEarnBankSegmentScBody() = default;
    explicit ExtraFeatureEarnBankSegmentScBody(Text extraFeatureId) : extraFeatureId(std::move(extraFeatureId)) {}
};
DV_RECORD(ExtraFeatureEarnBankSegmentScBody, extraFeatureId)

struct ExtraFeatureRerollCardBody {
    Text extraFeatureId;
    Text rerollCardId;

    ExtraFeatureRerollCardBody() = default;
    // Both arguments are Text, so the compiler won't notice a swap: the feature id comes first,
    // then the card to reroll.
    ExtraFeatureRerollCardBody(Text extraFeatureId, Text rerollCardId)
        : extraFeatureId(std::move(extraFeatureId)), rerollCardId(std::move(rerollCardId)) {}
};
DV_RECORD(ExtraFeatureRerollCardBody, extraFeatureId, rerollCardId)

// `place` is the game mode's name: "raid" while the player is in raid mode, else "local".
struct ExtraFeatureReviveCapoBody {
    Text extraFeatureId;
    Text capoId;
    // Stored as given; nothing here limits it to the two mode names, so the caller must pass the
    // right one.
    Text place;

    ExtraFeatureReviveCapoBody() = default;
    ExtraFeatureReviveCapoBody(Text extraFeatureId, Text capoId, Text place)
        : extraFeatureId(std::move(extraFeatureId)), capoId(std::move(capoId)), place(std::move(place)) {}
};
DV_RECORD(ExtraFeatureReviveCapoBody, extraFeatureId, capoId, place)

struct ExtraFeatureCombatBoostBody {
    Text extraFeatureId;
    Text place;

    ExtraFeatureCombatBoostBody() = default;
    // The feature id comes first and the place second, both plain texts that could be swapped
    // unnoticed.
    ExtraFeatureCombatBoostBody(Text extraFeatureId, Text place) : extraFeatureId(std::move(extraFeatureId)), place(std::move(place)) {}
};
DV_RECORD(ExtraFeatureCombatBoostBody, extraFeatureId, place)

// The `viewProperties` of a store item configuration.
struct StoreItemViewData {
    bool visibleInStore = false;
    bool bundle = false;
    bool specialOffer = false;
    Text titleKey;
    Text subtitleKey;
    Text popupTag;
    Text bannerTag;
    Text iconTag;
    Text trigger;
    Text offerId;
    // A quarter off is 0.25, not 25.
    float discount = 0.0f;  // a fraction
    int32_t maxStock = 0;
    // The one member with a JSON rule: its name is capitalised here but the key is "params". The
    // others already match their keys.
    List<std::string> Params;
};
DV_RECORD(StoreItemViewData, visibleInStore, bundle, specialOffer, titleKey, subtitleKey, popupTag, bannerTag, iconTag, trigger, offerId,
          discount, maxStock, Params)
DV_JSON_RULES(StoreItemViewData, DV_MEMBER(Params).Name("params"))

}  // namespace DV::Model

namespace DV::ServerCom {

// Body of the extra-lap request: the paying currency as the lower-case name of the currency kind ("hc").
struct PaymentBody {
    // Not converted here, so the caller passes the name already in lower case.
    Model::Text paymentType;

    PaymentBody() = default;
    explicit PaymentBody(Model::Text paymentType) : paymentType(std::move(paymentType)) {}
};
DV_RECORD(PaymentBody, paymentType)

// Answer of the extra-lap request: the wallet after paying for the lap.
struct ExtraLapResponse {
    // Null until an answer fills it, so check it before reading the balances.
    Model::Ref<Model::CurrencyState> gameStateCurrencies;
};
DV_RECORD(ExtraLapResponse, gameStateCurrencies)

}  // namespace DV::ServerCom
