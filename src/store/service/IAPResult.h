#pragma once
// The outcome of one phone-store purchase as the store service sees it: the product with its
// purchase, success or the store's failure reason, and the purchase token that the game server checks.

#include <string>

#include "platform/sdk/purchasing/Purchasing.h"

namespace DV::Store {

struct IAPResult {
    Engine::Purchasing::Product product;
    std::string storeId = "google";
    bool success = false;
    std::string receipt;  // the purchase token on success, empty on failure
    std::string error;    // the failure reason's name; empty on success
    bool restored = false;
    bool serverCommErr = false;

    // The product's definition id, which is the store item id.
    const std::string& ProductID() const { return product.definitionId; }
};

}  // namespace DV::Store
