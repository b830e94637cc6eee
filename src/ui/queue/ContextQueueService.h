#pragma once
// One queue of deferred screen items per game context, run one item at a time while its context is
// current: an item is handed over, shows itself and calls done; only then is the next handed over.
// Items of other contexts wait until their context is current again; a context switch stops a queue
// only between items. Runners exist for intro, battle, raidBattle, board, raid and guardians; items of
// casino, mobHit and undefined are stored and never run. The next item is the highest priority one,
// the oldest among equals. A scene singleton kept across scene loads; it follows
// TransitionController.OnChangeGameContext.

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/contexts/GameContext.h"
#include "src/ui/queue/IContextDequeue.h"
#include "src/ui/queue/QueueTurn.h"

// The runner of one context.
struct CoroutineContextData {
    GameContext m_Context = GameContext::board;
    Engine::RoutineHandle m_CoroutineHandleDequeue;
    bool m_IsBusy = false;
    uint64_t m_Turn = 0;  // the turn a done callback belongs to
};

class ContextQueueService : public SingletonAsComponent<ContextQueueService> {
public:
    static constexpr bool KeepAcrossSceneLoads = true;

    ContextQueueService() = default;
    ContextQueueService(const ContextQueueService&) = delete;

    // Appends the item to its context's queue and, when that context is current, runs its queue.
    void Enqueue(IContextDequeue* item);
    void SetContext(GameContext context);

    GameContext CurrentContext() const { return currentContext; }
    // Items waiting in a context's queue (not the one on screen).
    size_t QueuedCount(GameContext context) const;
    bool IsBusy(GameContext context) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Entry = QueueTurn::Entry<IContextDequeue>;
    void CreateRunners();
    CoroutineContextData* Runner(GameContext context);
    void StartRunner(GameContext context, CoroutineContextData& runner);
    Engine::Routine DequeuePass(GameContext context, CoroutineContextData* runner);

    std::map<GameContext, std::deque<Entry>> m_Collection;
    GameContext currentContext = GameContext::board;
    std::vector<std::shared_ptr<CoroutineContextData>> contextData;  // shared: done callbacks may outlive the service
    Engine::EventToken m_ContextSubscription = 0;
};
