/*
 * Supplies the parts of the containers that differ by asset kind: the catalogue event each one
 * subscribes to in Awake, and what is forgotten when a layout or skin fails to load. It also
 * builds the failure text they share.
 */
#include "src/startup/containers/AssetContainers.h"

#include "platform/core/Debug.h"

namespace DV::Containers {

using ContentDelivery::AddressablesCollection;

std::string Detail::LogFailedLoad(const std::string& what, const Engine::AsyncOperationState* state) {
    // A null state and an empty error both become "no asset", so the message always has a reason.
    const std::string reason = state && !state->error.empty() ? state->error : "no asset";
    Engine::Debug::LogError("[ADDRESSABLE] -> load of " + what + " failed: " + reason);
    return what + ": " + reason;
}

BoardLayoutContainer::Event& BoardLayoutContainer::CatalogueEvent() { return AddressablesCollection::Instance()->OnBoardLayout; }
void BoardLayoutContainer::Forget(const ContentDelivery::AssetReference& asset) {
    AddressablesCollection::Instance()->ForgetBoardLayout(asset);
}

BoardSkinContainer::Event& BoardSkinContainer::CatalogueEvent() { return AddressablesCollection::Instance()->OnBoardSkin; }
void BoardSkinContainer::Forget(const ContentDelivery::AssetReference& asset) {
    AddressablesCollection::Instance()->ForgetBoardSkin(asset);
}

// The capo containers have no Forget step, so a failed load here is only logged and its handle
// released.
BattleCaposContainer::Event& BattleCaposContainer::CatalogueEvent() { return AddressablesCollection::Instance()->OnBattleCapo; }
CapoViewsContainer::Event& CapoViewsContainer::CatalogueEvent() { return AddressablesCollection::Instance()->OnCapoView; }
UICaposContainer::Event& UICaposContainer::CatalogueEvent() { return AddressablesCollection::Instance()->OnUICapo; }

}  // namespace DV::Containers
