#pragma once
// The scene singletons that hold delivered content. Each listens to its event of the content
// catalogue, enqueues the load (weight 1) and keeps the loaded asset with its handle.
//
// - BoardLayoutContainer, BoardSkinContainer: one asset each; a new one releases the previous.
// - BattleCaposContainer, CapoViewsContainer, UICaposContainer: each asset once, in order of first
//   arrival, until released.
// A failed load keeps nothing: its handle is released, the failure is logged with "[ADDRESSABLE] -> "
// and, for a layout or skin, the catalogue forgets the remembered id so that a later request retries.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Addressables.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/BoardData.h"
#include "src/startup/containers/CapoData.h"
#include "src/startup/content/AddressablesCollection.h"

namespace DV::Containers {

// Queues one asset for a container (AssetContainersDetail.h).
template <class Self, class Data>
void EnqueueForContainer(Self* container, const ContentDelivery::AssetReference& asset);

namespace Detail {
// Logs the failure and gives its text ("board layout \"x\": <why>").
std::string LogFailedLoad(const std::string& what, const Engine::AsyncOperationState* state);
}

// --- One asset at a time ---

template <class Self, class Data>
class SingleAssetContainer : public SingletonAsComponent<Self> {
public:
    bool HasContent() const { return m_HasContent; }
    // Why the last load failed (what and why, naming the file); empty once a load succeeded.
    const std::string& LastFailure() const { return m_LastFailure; }

protected:
    using Event = Engine::Event<const ContentDelivery::AssetReference&>;
    virtual Event& CatalogueEvent() = 0;
    virtual void Forget(const ContentDelivery::AssetReference& asset) = 0;
    virtual const char* What() const = 0;
    std::shared_ptr<Data>& Held() { return m_Held; }

    void Awake() override {
        SingletonAsComponent<Self>::Awake();
        CatalogueEvent().Add(this, [this](const ContentDelivery::AssetReference& asset) { OnAsset(asset); });
    }
    void OnDestroy() override {
        SingletonAsComponent<Self>::OnDestroy();
        Release();
    }

private:
    template <class S, class D>
    friend void EnqueueForContainer(S* container, const ContentDelivery::AssetReference& asset);
    void OnAsset(const ContentDelivery::AssetReference& asset);
    void Loaded(const ContentDelivery::AssetReference& asset, Engine::AsyncOperationHandle<Data> handle) {
        Release();
        if (!handle.Result()) {
            m_LastFailure = Detail::LogFailedLoad(std::string(What()) + " \"" + asset + "\"", handle.State().get());
            Engine::Addressables::Release(handle);
            Forget(asset);
            return;
        }
        m_LastFailure.clear();
        m_Handle = handle;
        m_Held = handle.SharedResult();
        m_HasContent = true;
    }
    void Release() {
        if (m_Handle.IsValid()) Engine::Addressables::Release(m_Handle);
        m_Handle = {};
        m_Held.reset();
        m_HasContent = false;
    }

    Engine::AsyncOperationHandle<Data> m_Handle;
    std::shared_ptr<Data> m_Held;
    bool m_HasContent = false;
    std::string m_LastFailure;
};

class BoardLayoutContainer : public SingleAssetContainer<BoardLayoutContainer, Data::BoardLayoutData> {
public:
    // The current layout; null while none is held.
    const std::shared_ptr<Data::BoardLayoutData>& Layout() { return Held(); }

protected:
    Event& CatalogueEvent() override;
    void Forget(const ContentDelivery::AssetReference& asset) override;
    const char* What() const override { return "board layout"; }
};

class BoardSkinContainer : public SingleAssetContainer<BoardSkinContainer, Data::BoardSkinData> {
public:
    const std::shared_ptr<Data::BoardSkinData>& Skin() { return Held(); }

protected:
    Event& CatalogueEvent() override;
    void Forget(const ContentDelivery::AssetReference& asset) override;
    const char* What() const override { return "board skin"; }
};

// --- Capo assets, accumulated ---

template <class Self, class Data>
class CapoAssetContainer : public SingletonAsComponent<Self> {
public:
    // Loaded assets in order of first arrival, each once.
    const std::vector<std::shared_ptr<Data>>& Capos() const { return m_Capos; }
    // The asset of a capo id; null when none is loaded.
    std::shared_ptr<Data> Find(std::string_view capoId) const {
        for (const auto& capo : m_Capos) {
            if (capo && capo->CapoID == capoId) return capo;
        }
        return nullptr;
    }

protected:
    using Event = Engine::Event<const ContentDelivery::AssetReference&>;
    virtual Event& CatalogueEvent() = 0;
    virtual const char* What() const = 0;

    void Awake() override {
        SingletonAsComponent<Self>::Awake();
        CatalogueEvent().Add(this, [this](const ContentDelivery::AssetReference& asset) { OnAsset(asset); });
    }
    void OnDestroy() override {
        SingletonAsComponent<Self>::OnDestroy();
        ReleaseAll();
    }
    // Empties the list and releases every kept handle, in order.
    void ReleaseAll() {
        m_Capos.clear();
        for (auto& handle : m_Handles) Engine::Addressables::Release(handle);
        m_Handles.clear();
    }

private:
    template <class S, class D>
    friend void EnqueueForContainer(S* container, const ContentDelivery::AssetReference& asset);
    void OnAsset(const ContentDelivery::AssetReference& asset);
    void Loaded(const ContentDelivery::AssetReference& asset, Engine::AsyncOperationHandle<Data> handle) {
        Data* result = handle.Result();
        if (!result) {
            Detail::LogFailedLoad(std::string(What()) + " \"" + asset + "\"", handle.State().get());
            Engine::Addressables::Release(handle);
            return;
        }
        for (const auto& kept : m_Handles) {
            if (kept.Result() == result) {  // held already: this load is not kept
                Engine::Addressables::Release(handle);
                return;
            }
        }
        m_Handles.push_back(handle);
        m_Capos.push_back(handle.SharedResult());
    }

    std::vector<std::shared_ptr<Data>> m_Capos;
    std::vector<Engine::AsyncOperationHandle<Data>> m_Handles;
};

class BattleCaposContainer : public CapoAssetContainer<BattleCaposContainer, Data::BattleCapoData> {
public:
    void ReleaseCapoData() { ReleaseAll(); }

protected:
    Event& CatalogueEvent() override;
    const char* What() const override { return "battle capo"; }
};

class CapoViewsContainer : public CapoAssetContainer<CapoViewsContainer, Data::CapoViewData> {
public:
    void ReleaseCapoData() { ReleaseAll(); }

protected:
    Event& CatalogueEvent() override;
    const char* What() const override { return "capo view"; }
};

class UICaposContainer : public CapoAssetContainer<UICaposContainer, Data::UICapoData> {
public:
    void FlushCapoData() { ReleaseAll(); }

protected:
    Event& CatalogueEvent() override;
    const char* What() const override { return "UI capo"; }
};

}  // namespace DV::Containers

#include "src/startup/containers/AssetContainersDetail.h"
