#pragma once
// Registers the store window's components for authored content ("store/Store").

namespace DV::Store {

constexpr const char* kStoreTemplate = "store/Store";
constexpr const char* kPurchaseSheetTemplate = "store/PurchaseSheet";
void RegisterStoreWindowContent();

}  // namespace DV::Store
