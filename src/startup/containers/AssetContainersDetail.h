#pragma once
// The enqueue step of the containers (needs the load queue).

#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressablesQueueManager.h"

namespace DV::Containers {

template <class Self, class Data>
void SingleAssetContainer<Self, Data>::OnAsset(const ContentDelivery::AssetReference& asset) {
    Engine::Ref<Self> self(static_cast<Self*>(this));
    ContentDelivery::AddressablesQueueManager::Instance()->EnqueueAsset<Data>(
        asset,
        [self, asset](Engine::AsyncOperationHandle<Data> handle) {
            if (Self* container = self.Get()) {
                container->Loaded(asset, std::move(handle));
            } else {
                Engine::Addressables::Release(handle);
            }
        },
        1.0f);
}

template <class Self, class Data>
void CapoAssetContainer<Self, Data>::OnAsset(const ContentDelivery::AssetReference& asset) {
    Engine::Ref<Self> self(static_cast<Self*>(this));
    ContentDelivery::AddressablesQueueManager::Instance()->EnqueueAsset<Data>(
        asset,
        [self, asset](Engine::AsyncOperationHandle<Data> handle) {
            if (Self* container = self.Get()) {
                container->Loaded(asset, std::move(handle));
            } else {
                Engine::Addressables::Release(handle);
            }
        },
        1.0f);
}

}  // namespace DV::Containers
