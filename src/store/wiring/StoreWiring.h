#pragma once
// The store in the running client: the in-app purchase stand-in (its authored catalogue
// "store/products.json", the key it signs purchase tokens with, the file of purchases still pending),
// the store service's component for authored scenes, and the store seam of the cards.

#include <memory>
#include <string>

#include "platform/prefs/Prefs.h"
#include "platform/sdk/purchasing/PurchasingStandIn.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/server/ServerComSeams.h"

namespace DV::StoreWiring {

constexpr const char* kCatalogue = "store/products.json";

// Registers the store's components that authored scenes and templates name.
void RegisterStoreContent();
// Installs the stand-in store: tokens signed with the key of `keyFile` (shared with the game server;
// empty: a fresh key of this run, which the server will not accept), unconfirmed purchases kept in
// `pending` (null: memory only). False with *error set when the key file or the catalogue is refused.
bool InstallPurchasing(const std::string& keyFile, std::shared_ptr<Engine::KeyValueStore> pending, std::string* error);
// The installed stand-in; installs one in memory with a fresh key first when none is (with a warning).
Engine::Purchasing::PurchasingStandIn* EnsurePurchasing();
// The stand-in installed, or null.
Engine::Purchasing::PurchasingStandIn* StandIn();
// Fills the seams that buy through the store service (the cards' extra hand slot), and the dialogs
// the store's start-up failure is shown in (none: the game's error dialog).
void PlugStore(ServerCom::IErrorDialogs* dialogs);
// The store window in the board's load pipeline: built from "store/Store" with the board, its
// controller's start and clean hooks, and the seams that open it (menu bar, HUD, dice panel) and that
// close its purchase-in-progress pop-up (the reward reveal).
void RegisterStoreHooks(Pipeline::BoardReset& reset);
// Unplugs the seams and uninstalls the stand-in.
void Clear();

}  // namespace DV::StoreWiring
