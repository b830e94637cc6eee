#pragma once
// The load queue of delivered content: loads run one after another, first in first out, and one
// overall progress value is reported, each load counting by its weight.
//
// Enqueues made while the queue is flushing are dropped (callers wait until IsFlushingQueue is
// false). Flushes are serialised: a LoadQueuedAssets made during a flush runs its own flush (start,
// progress, end) once the running one has ended. An empty queue ends inside the call.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/content/Addressables.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/content/AddressablesCollection.h"

namespace DV::ContentDelivery {

class AddressablesQueueManager : public SingletonAsComponent<AddressablesQueueManager> {
public:
    // Queues one load of an asset of type T; `loaded` gets the handle once the load is done, failed
    // loads included. A negative weight counts as 0.
    template <class T>
    void EnqueueAsset(const AssetReference& asset, std::function<void(Engine::AsyncOperationHandle<T>)> loaded,
                      float weight) {
        QueuedLoad load;
        load.asset = asset;
        load.weight = weight;
        load.start = [asset] { return Engine::Addressables::LoadAssetAsync<T>(asset).State(); };
        load.loaded = [loaded = std::move(loaded)](std::shared_ptr<Engine::AsyncOperationState> state) {
            if (loaded) loaded(Engine::AsyncOperationHandle<T>(std::move(state)));
        };
        Enqueue(std::move(load));
    }

    // Runs the queue: `start`, every queued load in order with `progress` (0 to 1 over the flush),
    // then `end`. Each may be empty.
    void LoadQueuedAssets(std::function<void()> start, std::function<void(float)> progress, std::function<void()> end);

    bool IsFlushingQueue() const { return m_IsFlushingQueue; }
    size_t QueuedCount() const { return m_LoadingQueue.size(); }
    float TotalWeight() const { return m_TotalWeight; }

private:
    struct QueuedLoad {
        AssetReference asset;
        float weight = 1.0f;
        std::function<std::shared_ptr<Engine::AsyncOperationState>()> start;
        std::function<void(std::shared_ptr<Engine::AsyncOperationState>)> loaded;
    };
    struct Flush {
        std::function<void()> start;
        std::function<void(float)> progress;
        std::function<void()> end;
    };

    void Enqueue(QueuedLoad load);
    Engine::Routine RunFlushes();
    Engine::Routine RunLoad(QueuedLoad load);
    void Report(float value);

    std::deque<QueuedLoad> m_LoadingQueue;
    std::deque<Flush> m_Flushes;
    bool m_Running = false;
    bool m_IsFlushingQueue = false;
    float m_TotalWeight = 0.0f;
    float m_Completion = 0.0f;
    float m_Reported = 0.0f;
    std::function<void(float)> OnLoadingProgress;
};

}  // namespace DV::ContentDelivery
