/*
 * Fills the upgrade and purchase bodies from state records or loose texts.
 */
#include "src/core/model/RequestBodies.h"

namespace DV::Model {

PlayerUpgradeCapoBody::PlayerUpgradeCapoBody(const CapoState& capo, int32_t desiredLevel)
    : Identifier(capo.CapoID), CurrentLevel(capo.Level), DesiredLevel(desiredLevel) {}

PurchaseFromRosterBody::PurchaseFromRosterBody(const RosterCapoState& entry, int32_t rotation)
    : CapoID(entry.CapoID), RosterRotation(rotation), PurchaseAmount(entry.TimesPurchased) {}

// The ternary looks before dereferencing: an absent receipt becomes an empty string, a present one
// is moved in.
PurchaseStoreItemBody::PurchaseStoreItemBody(Text storeId, Text itemId, Text receipt)
    : StoreID(std::move(storeId)), ItemID(std::move(itemId)), Receipt(receipt ? std::move(*receipt) : std::string()) {}

}  // namespace DV::Model
