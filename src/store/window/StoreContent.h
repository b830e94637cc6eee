#pragma once
// Registers the store window's components for authored content ("store/Store").

namespace DV::Store {

constexpr const char* kStoreTemplate = "store/Store";
void RegisterStoreWindowContent();

}  // namespace DV::Store
