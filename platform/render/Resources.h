#pragma once
// Unloading of assets nothing references any more, as an asynchronous operation.
//
// Asset caches (the content catalogue) register a handler that drops the assets only they still
// hold and returns how many it dropped. UnloadUnusedAssets runs every handler one frame later (in
// the routine phase) and then marks the operation done. A request made while one is pending joins it.

#include <cstddef>
#include <functional>
#include <memory>

namespace Engine {

class AssetOperation {
public:
    bool isDone() const { return m_Done; }
    float progress() const { return m_Done ? 1.0f : 0.0f; }
    // Assets the handlers reported as dropped.
    size_t releasedCount() const { return m_Released; }

private:
    friend class Resources;
    bool m_Done = false;
    size_t m_Released = 0;
};

class Resources {
public:
    static std::shared_ptr<AssetOperation> UnloadUnusedAssets();
    static int AddUnloadHandler(std::function<size_t()> handler);
    static void RemoveUnloadHandler(int token);

private:
    static void RunHandlers(AssetOperation& operation);
};

}  // namespace Engine
