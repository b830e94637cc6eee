/*
 * Hands queued items over one at a time. Each Enqueue stores an entry and chains one pass; the
 * pass gives its item a done callback and waits until that is called or the item is gone.
 */
#include "src/ui/queue/BoardQueueManager.h"

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"

void BoardQueueManager::Enqueue(IQueueObject* item) {
    if (!item) return;
    Engine::Debug::Log("QUEUE-> ENQUEUE: " + item->DebugName());
    m_Queue.emplace_back(item);
    m_CoroutineHandleDequeue.Run(this, Pass(), Engine::RoutineMode::Queue);
}

Engine::Routine BoardQueueManager::Pass() {
    Entry entry(nullptr);
    if (!QueueTurn::TakeNext<IQueueObject>(m_Queue, entry,
                                           [] { Engine::Debug::LogWarning("QUEUE-> a destroyed item is dropped"); }))
        co_return;
    m_IsBusy = true;
    // Numbers the turn, so a late done from turn 3 cannot clear the busy flag of turn 4.
    const uint64_t turn = ++m_Turn;
    // Copied now, because the item may no longer exist when the warning below needs its name.
    const std::string name = entry.item->DebugName();
    Engine::Debug::Log("QUEUE-> DEQUEUE: " + name);
    entry.item->OnDequeue(QueueTurn::OnceDone(
        [this, turn, life = std::weak_ptr<int>(m_Life)] {
            if (!life.expired() && m_Turn == turn) m_IsBusy = false;
        },
        [name] { Engine::Debug::LogWarning("QUEUE-> done called again by " + name + "; ignored"); }));
    co_await Engine::Wait::Until([this, &entry] { return !m_IsBusy || !entry.Alive(); });
    m_IsBusy = false;
}
