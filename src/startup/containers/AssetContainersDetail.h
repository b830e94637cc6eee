#pragma once
// The enqueue step of the containers (needs the load queue).

#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressablesQueueManager.h"

namespace DV::Containers {

// Queues one asset for a container; the answer reaches the container while it lives, else the
// handle is let go.
template <class Self, class Data>
void EnqueueForContainer(Self* container, const ContentDelivery::AssetReference& asset) {
    Engine::Ref<Self> self(container);
    ContentDelivery::AddressablesQueueManager::Instance()->EnqueueAsset<Data>(
        asset,
        [self, asset](Engine::AsyncOperationHandle<Data> handle) {
            if (Self* alive = self.Get()) {
                alive->Loaded(asset, std::move(handle));
            } else {
                Engine::Addressables::Release(handle);
            }
        },
        1.0f);
}

template <class Self, class Data>
void SingleAssetContainer<Self, Data>::OnAsset(const ContentDelivery::AssetReference& asset) {
    EnqueueForContainer<Self, Data>(static_cast<Self*>(this), asset);
}

template <class Self, class Data>
void CapoAssetContainer<Self, Data>::OnAsset(const ContentDelivery::AssetReference& asset) {
    EnqueueForContainer<Self, Data>(static_cast<Self*>(this), asset);
}

}  // namespace DV::Containers
