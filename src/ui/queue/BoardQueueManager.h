#pragma once
// A simpler screen queue without contexts: each Enqueue chains one pass on the handle (queueing mode);
// a pass hands the next item over and waits for its done. Same item choice as the context queue.

#include <deque>
#include <memory>

#include "platform/routines/Routine.h"
#include "src/ui/queue/IContextDequeue.h"
#include "src/ui/queue/QueueTurn.h"

class BoardQueueManager : public Engine::RoutineOwner {
public:
    BoardQueueManager() = default;
    BoardQueueManager(const BoardQueueManager&) = delete;
    BoardQueueManager& operator=(const BoardQueueManager&) = delete;

    void Enqueue(IQueueObject* item);
    size_t QueuedCount() const { return m_Queue.size(); }
    bool IsBusy() const { return m_IsBusy; }

private:
    using Entry = QueueTurn::Entry<IQueueObject>;
    Engine::Routine Pass();

    std::deque<Entry> m_Queue;
    bool m_IsBusy = false;
    uint64_t m_Turn = 0;
    Engine::RoutineHandle m_CoroutineHandleDequeue;
    std::shared_ptr<int> m_Life = std::make_shared<int>(0);  // done callbacks may outlive the manager
};
