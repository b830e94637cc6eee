/*
 * Gives each game-API endpoint a type whose constructor does all the work: it passes the token,
 * bundle id, segment and a relative path to the inherited Initialize, and the class adds no state
 * of its own. A command creates such an object in CreateRequest and returns it as a ServerRequest.
 * The verb in a class name is not passed on, so the command must be constructed with the matching
 * HTTP method. Fixed paths are written inline here; paths holding a value are put together in the
 * source file.
 */
#pragma once
// The game-API request descriptors, one per endpoint. Each constructor takes the identity token, the
// bundle id and the A/B segment (and the one path parameter where the path has one, between the
// bundle id and the segment; the place comes first for the set-defense and raid-battle requests).

#include <cstdint>
#include <string_view>

#include "src/core/model/Enums.h"
#include "src/core/server/ServerRequest.h"

namespace DV::ServerCom {

// ---- Endpoints without a path parameter

class GET_ConfigsForClient final : public ClientServerRequest {
public:
    // All three parameters are string views, so the compiler does not notice a wrong order; the
    // segment comes last.
    GET_ConfigsForClient(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        // The path is relative and has no leading slash, a form kept by the other descriptors too.
        Initialize(tokenID, bundleID, abSegment, "configs");
    }
};

// Has the same address as POST_PlayerGameState. Only the method of the sending command separates
// reading the state from posting to it.
class GET_PlayerGameState final : public ClientServerRequest {
public:
    GET_PlayerGameState(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/game-state");
    }
};

// A change to this path has to be made in GET_PlayerGameState as well if both are to keep
// addressing the same resource.
class POST_PlayerGameState final : public ClientServerRequest {
public:
    POST_PlayerGameState(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/game-state");
    }
};

// The address names no player; the token is the only player identity that the constructor
// receives.
class PUT_PlayerProfile final : public ClientServerRequest {
public:
    PUT_PlayerProfile(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/profile");
    }
};

// Takes no task id, so the address is the same whichever task is meant.
class POST_PlayerTaskReward final : public ClientServerRequest {
public:
    POST_PlayerTaskReward(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/task-reward");
    }
};

// Takes no capo id: the address is the same for every capo, and the choice has to travel outside
// it.
class PUT_PlayerUpgradeCapo final : public ClientServerRequest {
public:
    PUT_PlayerUpgradeCapo(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/upgrade-capo");
    }
};

// Unlike GET_PlayerNextMove, this takes no turn number, so its path is a constant.
class GET_PlayerNextBoard final : public ClientServerRequest {
public:
    GET_PlayerNextBoard(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/next-board");
    }
};

// The class name leaves out "Player", yet the path lies under "player/"; paths cannot be derived
// from the class names.
class POST_UseCard final : public ClientServerRequest {
public:
    POST_UseCard(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/use-card");
    }
};

// The place is not part of this path, whereas POST_RaidCombat adds it as the last segment.
class POST_PlayerCombat final : public ClientServerRequest {
public:
    POST_PlayerCombat(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/combat");
    }
};

// A separate endpoint from "player/combat", not a variant of it chosen by a parameter.
class POST_PlayerBossFight final : public ClientServerRequest {
public:
    POST_PlayerBossFight(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/boss-fight");
    }
};

// Reading the roster and buying from it use different paths, unlike the game state, where one path
// serves both methods.
class GET_PlayerShardRoster final : public ClientServerRequest {
public:
    GET_PlayerShardRoster(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/shard-roster");
    }
};

// The path ends in "purchase-shard-roster", without the "from" of the class name.
class POST_PurchaseFromShardRoster final : public ClientServerRequest {
public:
    POST_PurchaseFromShardRoster(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/purchase-shard-roster");
    }
};

// Which chest is bought cannot be seen from the address, as the constructor has no parameter for
// it.
class POST_PurchaseChest final : public ClientServerRequest {
public:
    POST_PurchaseChest(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/purchase-chest");
    }
};

// One address serves all store items; only the daily offer has its order number in the path.
class POST_PurchaseStoreItem final : public ClientServerRequest {
public:
    POST_PurchaseStoreItem(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/purchase-store-item");
    }
};

// The word "raid" stands twice in the path, as prefix and in the last segment; both are part of
// the address.
class GET_RaidState final : public ClientServerRequest {
public:
    GET_RaidState(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "raid/raid-state");
    }
};

// Here the last segment is plain "lobby", without the repeated "raid" of the raid state.
class GET_RaidLobby final : public ClientServerRequest {
public:
    GET_RaidLobby(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "raid/lobby");
    }
};

// Starting and ending a raid have an address each, so the two requests cannot be exchanged by
// changing a body.
class POST_StartRaid final : public ClientServerRequest {
public:
    POST_StartRaid(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "raid/start-raid");
    }
};

// Follows the form of "raid/start-raid", with "raid" repeated in the last segment.
class POST_EndRaid final : public ClientServerRequest {
public:
    POST_EndRaid(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "raid/end-raid");
    }
};

// The last segment is "extra-lap", although the class name ends in "Raid" like its two neighbours.
class POST_ExtraLapRaid final : public ClientServerRequest {
public:
    POST_ExtraLapRaid(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "raid/extra-lap");
    }
};

// Covers ad control as a whole and so takes no placement id; GET_PlayerAdReward takes one and uses
// a different path.
class GET_PlayerAdControl final : public ClientServerRequest {
public:
    GET_PlayerAdControl(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/ad-control");
    }
};

// Reads without an order number; POST_PurchasePlayerDailyOffer needs one to pick the offer to buy.
class GET_PlayerDailyOffer final : public ClientServerRequest {
public:
    GET_PlayerDailyOffer(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/daily-offer");
    }
};

// Business, bank and house upgrades differ in their last path segment, so the class chosen decides
// what kind of building is upgraded.
class PUT_PlayerUpgradeBusiness final : public ClientServerRequest {
public:
    PUT_PlayerUpgradeBusiness(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/upgrade-business");
    }
};

// Has no counterpart among the single repairs below, which cover house, business and segment.
class PUT_PlayerUpgradeBank final : public ClientServerRequest {
public:
    PUT_PlayerUpgradeBank(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/upgrade-bank");
    }
};

// The path differs from the house repair only in its verb, "upgrade-house" against "repair-house".
class PUT_PlayerUpgradeHouse final : public ClientServerRequest {
public:
    PUT_PlayerUpgradeHouse(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/upgrade-house");
    }
};

// Named as a post, while the single repairs are named as puts; the commands' methods have to
// follow that difference.
class POST_PlayerRepairAll final : public ClientServerRequest {
public:
    POST_PlayerRepairAll(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/repair-all");
    }
};

// Takes no house id, so nothing in the address tells one house from another.
class PUT_RepairHouse final : public ClientServerRequest {
public:
    PUT_RepairHouse(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/repair-house");
    }
};

// Lies under "player/" like the other repairs, though the class name does not say so.
class PUT_RepairBusiness final : public ClientServerRequest {
public:
    PUT_RepairBusiness(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/repair-business");
    }
};

// The segment repaired here is unrelated to the abSegment parameter, which is the A/B segment.
class PUT_RepairSegment final : public ClientServerRequest {
public:
    PUT_RepairSegment(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/repair-segment");
    }
};

// EventsCommand creates this and pairs it with the Get method.
class GET_PlayerEvents final : public ClientServerRequest {
public:
    GET_PlayerEvents(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/events");
    }
};

// The path does not mention events; the event id, the premium choice and the milestone are in the
// body of CollectEventRewardCommand.
class POST_CollectEventReward final : public ClientServerRequest {
public:
    POST_CollectEventReward(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/collect-reward");
    }
};

// This path is also the prefix of the six action paths below. Each is spelled out in full, so a
// changed prefix must be edited in seven places.
class GET_PlayerExtraFeature final : public ClientServerRequest {
public:
    GET_PlayerExtraFeature(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature");
    }
};

// The feature id is not in the path; ExtraFeatureMoreRaidRewardCommand sends it in its body.
class POST_PlayerExtraFeatureMoreRaidReward final : public ClientServerRequest {
public:
    POST_PlayerExtraFeatureMoreRaidReward(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature/more-raid-reward");
    }
};

// ExtraFeatureRerollCardCommand sends the feature id and the card id in the body, so the address
// stays constant.
class POST_PlayerExtraFeatureRerollCard final : public ClientServerRequest {
public:
    POST_PlayerExtraFeatureRerollCard(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature/reroll-card");
    }
};

// Raid and local revivals share this address; the place is a value in the body of
// ExtraFeatureReviveCapoCommand.
class POST_PlayerExtraFeatureReviveCapo final : public ClientServerRequest {
public:
    POST_PlayerExtraFeatureReviveCapo(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature/revive-capo");
    }
};

// Filling and earning a bank segment are separate endpoints, though both commands send just a
// feature id.
class POST_PlayerExtraFeatureFillBankSegment final : public ClientServerRequest {
public:
    POST_PlayerExtraFeatureFillBankSegment(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature/fill-bank-segment");
    }
};

// The place goes into the body here, unlike POST_RaidCombat, where it is part of the path.
class POST_PlayerExtraFeatureCombatBoost final : public ClientServerRequest {
public:
    POST_PlayerExtraFeatureCombatBoost(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature/combat-boost");
    }
};

// The "-sc" ending belongs to the path and must be kept.
class POST_PlayerExtraFeatureEarnBankSegmentSc final : public ClientServerRequest {
public:
    POST_PlayerExtraFeatureEarnBankSegmentSc(std::string_view tokenID, std::string_view bundleID, std::string_view abSegment) {
        Initialize(tokenID, bundleID, abSegment, "player/extra-feature/earn-bank-segment-sc");
    }
};

// ---- Endpoints with a path parameter

// "player/next-move?currentTurn=" + the turn as a decimal integer.
class GET_PlayerNextMove final : public ClientServerRequest {
public:
    // The turn stands third, where the fixed-path requests have the segment; its integer type
    // makes a mix-up of the two fail to compile.
    GET_PlayerNextMove(std::string_view tokenID, std::string_view bundleID, int32_t currentTurn, std::string_view abSegment);
};

// "raid/next-move?currentTurn=" + the raid turn as a decimal integer.
class GET_RaidNextMove final : public ClientServerRequest {
public:
    // Has the same parameter list as GET_PlayerNextMove, so only the class chosen keeps raid turns
    // and board turns apart.
    GET_RaidNextMove(std::string_view tokenID, std::string_view bundleID, int32_t currentTurn, std::string_view abSegment);
};

// "player/set-defense/" + the place's name ("bank" or "gate").
class POST_PlayerSetDefense final : public ClientServerRequest {
public:
    // Takes the enum rather than text, so a caller cannot pass a free string as the place.
    POST_PlayerSetDefense(Model::PlaceType place, std::string_view tokenID, std::string_view bundleID, std::string_view abSegment);
};

// "raid/combat/" + the place's name ("bank" or "gate").
class POST_RaidCombat final : public ClientServerRequest {
public:
    // Shares its parameter order with POST_PlayerSetDefense, so both are called in the same way.
    POST_RaidCombat(Model::PlaceType place, std::string_view tokenID, std::string_view bundleID, std::string_view abSegment);
};

// "player/ad-reward/" + the ad placement id, percent-encoded as a path segment (a known id such as
// "diceout" passes unchanged).
class GET_PlayerAdReward final : public ClientServerRequest {
public:
    // Four string views in a row: swapping the placement id and the segment compiles, but puts the
    // segment into the path.
    GET_PlayerAdReward(std::string_view tokenID, std::string_view bundleID, std::string_view adControlId, std::string_view abSegment);
};

// "player/purchase-daily-offer/" + the offer's order number as a decimal integer.
class POST_PurchasePlayerDailyOffer final : public ClientServerRequest {
public:
    // The order number is part of the address, so each offer is bought through its own path.
    POST_PurchasePlayerDailyOffer(std::string_view tokenID, std::string_view bundleID, int32_t order, std::string_view abSegment);
};

}  // namespace DV::ServerCom
