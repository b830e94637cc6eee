#pragma once
// Loads of catalogue content by key, as asynchronous operations polled by the caller: a handle with a
// done flag, a completion fraction and the asset, released when no longer needed.
//
// The key is the asset's catalogue name; the type decides where it is looked up: GameObject gives a
// template, a type with a catalogue kind gives that asset, any other described record a data asset.
// A load completes within the call unless a simulated duration is set for its key (tests): then its
// fraction rises by frame on the routine phase and it ends after that many frames, or fails when so
// configured. An unknown key fails with the reason in the handle.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/content/Content.h"

namespace Engine {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

struct AsyncOperationState {
    std::string key;
    bool done = false;
    bool released = false;
    float percent = 0.0f;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::string error;
    std::shared_ptr<void> result;  // the asset (templates: a non-owning alias of the template root)
};

template <class T>
class AsyncOperationHandle {
public:
    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<AsyncOperationState> state) : m_State(std::move(state)) {}

    bool IsValid() const { return m_State && !m_State->released; }
    bool IsDone() const { return m_State && m_State->done; }
    float PercentComplete() const { return m_State ? m_State->percent : 0.0f; }
    AsyncOperationStatus Status() const { return m_State ? m_State->status : AsyncOperationStatus::None; }
    const std::string& OperationException() const { static const std::string none; return m_State ? m_State->error : none; }
    const std::string& Key() const { static const std::string none; return m_State ? m_State->key : none; }
    // The loaded asset; null before completion, after a failure or once released.
    T* Result() const { return IsValid() ? static_cast<T*>(m_State->result.get()) : nullptr; }
    std::shared_ptr<T> SharedResult() const {
        return IsValid() ? std::static_pointer_cast<T>(m_State->result) : nullptr;
    }
    const std::shared_ptr<AsyncOperationState>& State() const { return m_State; }

private:
    std::shared_ptr<AsyncOperationState> m_State;
};

class Addressables {
public:
    template <class T>
    static AsyncOperationHandle<T> LoadAssetAsync(std::string_view key) {
        auto state = std::make_shared<AsyncOperationState>();
        state->key = std::string(key);
        Start(state, [](const std::string& k, std::string& error) -> std::shared_ptr<void> { return Resolve<T>(k, error); });
        return AsyncOperationHandle<T>(state);
    }
    template <class T>
    static void Release(AsyncOperationHandle<T>& handle) { ReleaseState(handle.State()); }

    // Catalogue update checks: always complete at once with no catalogue to update.
    static AsyncOperationHandle<std::vector<std::string>> CheckForCatalogUpdates();
    static AsyncOperationHandle<std::vector<std::string>> UpdateCatalogs(const std::vector<std::string>& ids);

    // Test control: loads of `key` take `frames` frames and then succeed or fail.
    static void SimulateLoad(std::string key, int frames, bool fail = false);
    static void ClearSimulation();
    // Handles loaded and not yet released.
    static int LoadedCount();

private:
    using Resolver = std::shared_ptr<void> (*)(const std::string& key, std::string& error);
    static void Start(const std::shared_ptr<AsyncOperationState>& state, Resolver resolve);
    static void ReleaseState(const std::shared_ptr<AsyncOperationState>& state);

    template <class T>
    static std::shared_ptr<void> Resolve(const std::string& key, std::string& error) {
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* root = Catalogue::Template(key, &error);
            return root ? std::shared_ptr<void>(std::shared_ptr<void>(), root) : nullptr;
        } else {
            if (Catalogue::HasKind(std::type_index(typeid(T)))) return Catalogue::Get<T>(key, &error);
            if constexpr (boost::describe::has_describe_members<T>::value) {
                return Catalogue::Data<T>(key, &error);
            } else {
                error = "no catalogue kind for this asset type";
                return nullptr;
            }
        }
    }
};

}  // namespace Engine
