#pragma once
// Registers the board's bundle shortcuts for authored content ("store/BundlesRig").

namespace DV::Store {

constexpr const char* kBundlesRigTemplate = "store/BundlesRig";

void RegisterBundleShortcutsContent();

}  // namespace DV::Store
