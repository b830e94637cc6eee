/*
 * Turns purchase and initialisation failure reasons into their names, and holds the one
 * process-wide pointer through which callers reach the purchasing SDK.
 */
#include "platform/sdk/purchasing/Purchasing.h"

namespace Engine::Purchasing {

namespace {
// Not owned: whoever installs an instance keeps it alive, and must set null or another instance
// before destroying it.
IPurchasing* g_Default = nullptr;
}

std::string_view ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Deferred: return "Deferred";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumeration, such as a cast integer. The switch has no
    // default, so compilers can warn when a new reason lacks a name.
    return "Unknown";
}

std::string_view ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "PurchasingUnavailable";
}

// Null until SetDefaultInstance is called, so callers must check it.
IPurchasing* DefaultInstance() { return g_Default; }
void SetDefaultInstance(IPurchasing* purchasing) { g_Default = purchasing; }

}  // namespace Engine::Purchasing
