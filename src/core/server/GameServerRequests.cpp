/*
 * Builds the addresses that contain a value. Each constructor appends its value to a fixed prefix
 * and gives the result to the inherited Initialize. Numbers go through std::to_string and need no
 * encoding, being digits with perhaps a minus sign; place names and ad ids pass through
 * EncodePathSegment first.
 */
#include "src/core/server/GameServerRequests.h"

#include <string>

namespace DV::ServerCom {

GET_PlayerNextMove::GET_PlayerNextMove(std::string_view tokenID, std::string_view bundleID, int32_t currentTurn,
                                       std::string_view abSegment) {
    // Turn 7 gives "player/next-move?currentTurn=7"; the query is already part of the path when
    // Initialize receives it.
    Initialize(tokenID, bundleID, abSegment, "player/next-move?currentTurn=" + std::to_string(currentTurn));
}

GET_RaidNextMove::GET_RaidNextMove(std::string_view tokenID, std::string_view bundleID, int32_t currentTurn,
                                   std::string_view abSegment) {
    Initialize(tokenID, bundleID, abSegment, "raid/next-move?currentTurn=" + std::to_string(currentTurn));
}

POST_PlayerSetDefense::POST_PlayerSetDefense(Model::PlaceType place, std::string_view tokenID, std::string_view bundleID,
                                             std::string_view abSegment) {
    // The address depends on the text EnumName returns, so changing that text changes the endpoint
    // called.
    Initialize(tokenID, bundleID, abSegment, "player/set-defense/" + EncodePathSegment(Model::EnumName(place)));
}

POST_RaidCombat::POST_RaidCombat(Model::PlaceType place, std::string_view tokenID, std::string_view bundleID,
                                 std::string_view abSegment) {
    Initialize(tokenID, bundleID, abSegment, "raid/combat/" + EncodePathSegment(Model::EnumName(place)));
}

GET_PlayerAdReward::GET_PlayerAdReward(std::string_view tokenID, std::string_view bundleID, std::string_view adControlId,
                                       std::string_view abSegment) {
    // The id is encoded alone, because encoding the joined path would also escape the slashes
    // between its parts.
    Initialize(tokenID, bundleID, abSegment, "player/ad-reward/" + EncodePathSegment(adControlId));
}

POST_PurchasePlayerDailyOffer::POST_PurchasePlayerDailyOffer(std::string_view tokenID, std::string_view bundleID, int32_t order,
                                                             std::string_view abSegment) {
    // No range check is made here: order 3 ends the path in "/3", and -1 would end it in "/-1".
    Initialize(tokenID, bundleID, abSegment, "player/purchase-daily-offer/" + std::to_string(order));
}

}  // namespace DV::ServerCom
