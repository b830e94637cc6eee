/*
 * Runs queued loads one at a time on a routine and merges their percentages into one rising
 * figure. LoadQueuedAssets records a flush, RunFlushes drains the queue for it, and RunLoad feeds
 * Report. The shares are fractions of the total weight, so that total must stay fixed while a
 * flush runs, which is why Enqueue then refuses loads.
 */
#include "src/startup/content/AddressablesQueueManager.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

namespace DV::ContentDelivery {

void AddressablesQueueManager::Enqueue(QueuedLoad load) {
    if (m_IsFlushingQueue) {
        Engine::Debug::LogWarning("[ADDRESSABLE] -> load of \"" + load.asset +
                                  "\" dropped: the load queue is being flushed");
        return;
    }
    load.weight = std::max(0.0f, load.weight);
    m_TotalWeight += load.weight;
    m_LoadingQueue.push_back(std::move(load));
}

void AddressablesQueueManager::LoadQueuedAssets(std::function<void()> start, std::function<void(float)> progress,
                                                std::function<void()> end) {
    m_Flushes.push_back(Flush{std::move(start), std::move(progress), std::move(end)});
    // m_Running also covers the `start` and `end` callbacks, so a flush requested from `end` is
    // picked up by the same loop.
    if (m_Running) return;  // the running flush takes this one up once it has ended
    StartRoutine(RunFlushes());
}

Engine::Routine AddressablesQueueManager::RunFlushes() {
    m_Running = true;
    while (!m_Flushes.empty()) {
        Flush flush = std::move(m_Flushes.front());
        m_Flushes.pop_front();
        OnLoadingProgress = std::move(flush.progress);
        // Runs before the flushing flag is raised, so `start` may still enqueue loads for this
        // flush.
        if (flush.start) flush.start();
        m_IsFlushingQueue = true;
        m_Completion = 0.0f;
        m_Reported = 0.0f;
        while (!m_LoadingQueue.empty()) {
            QueuedLoad load = std::move(m_LoadingQueue.front());
            m_LoadingQueue.pop_front();
            co_await RunLoad(std::move(load));
        }
        // The queue is idle again before `end` runs, so that `end` may enqueue the next content.
        OnLoadingProgress = nullptr;
        m_TotalWeight = 0.0f;
        m_IsFlushingQueue = false;
        if (flush.end) flush.end();
    }
    m_Running = false;
}

Engine::Routine AddressablesQueueManager::RunLoad(QueuedLoad load) {
    std::shared_ptr<Engine::AsyncOperationState> state = load.start();
    // With weights 1 and 3 the shares are 0.25 and 0.75, so the second load at half way reports
    // 0.25 + 0.5 * 0.75 = 0.625. If the weights add up to 0 the share is 0, which avoids a
    // division by zero.
    const float share = m_TotalWeight > 0.0f ? load.weight / m_TotalWeight : 0.0f;
    while (!state->done) {
        co_await Engine::Wait::Frame();
        Report(m_Completion + std::clamp(state->percent, 0.0f, 1.0f) * share);
    }
    m_Completion = std::min(1.0f, m_Completion + share);
    load.loaded(std::move(state));
}

void AddressablesQueueManager::Report(float value) {
    // Never backwards within a flush, whatever a load's own percentage does.
    m_Reported = std::max(m_Reported, std::min(1.0f, value));
    if (OnLoadingProgress) OnLoadingProgress(m_Reported);
}

}  // namespace DV::ContentDelivery
