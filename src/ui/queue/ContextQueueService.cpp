/*
 * Keeps one queue of items per game context and shows those of the current context in turn.
 * Enqueue stores an item and starts the context's runner if that context is current; a context
 * change starts the runner of the new one. A runner's pass hands over one item at a time and waits
 * for its done callback or its destruction. The runners are independent, so a new context does not
 * wait for an item still showing in the old one.
 */
#include "src/ui/queue/ContextQueueService.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/ui/contexts/TransitionController.h"

void ContextQueueService::Awake() {
    SingletonAsComponent::Awake();
    CreateRunners();
}

void ContextQueueService::CreateRunners() {
    // The runners are made once; a repeated call must not replace those whose passes may be under
    // way.
    if (!contextData.empty()) return;
    for (GameContext context : {GameContext::intro, GameContext::battle, GameContext::raidBattle, GameContext::board,
                                GameContext::raid, GameContext::guardians}) {
        auto runner = std::make_shared<CoroutineContextData>();
        runner->m_Context = context;
        contextData.push_back(std::move(runner));
    }
}

void ContextQueueService::Start() {
    m_ContextSubscription =
        TransitionController::Instance()->OnChangeGameContext.Add(this, [this](GameContext context) { SetContext(context); });
}

void ContextQueueService::OnDestroy() {
    // The subscription is removed only if one was made and the controller still exists, as it may
    // be destroyed first.
    if (m_ContextSubscription != 0 && TransitionController::IsAlive())
        TransitionController::Instance()->OnChangeGameContext.Remove(m_ContextSubscription);
    SingletonAsComponent::OnDestroy();
}

CoroutineContextData* ContextQueueService::Runner(GameContext context) {
    for (auto& runner : contextData) {
        if (runner->m_Context == context) return runner.get();
    }
    // A context without a runner gives null; its items are stored, but no pass is started for
    // them.
    return nullptr;
}

void ContextQueueService::Enqueue(IContextDequeue* item) {
    if (!item) {
        Engine::Debug::LogError("[QUEUE] -> Enqueue: no item");
        return;
    }
    const GameContext context = item->GetContext();
    Engine::Debug::Log(fmt::format("[QUEUE] -> Enqueue: {} with context: {} while curContext: {}", item->GetIdentifier(),
                                   GameContextName(context), GameContextName(currentContext)));
    m_Collection[context].emplace_back(item);
    // An item for another context stays stored until SetContext makes that context current.
    if (context != currentContext) return;
    if (CoroutineContextData* runner = Runner(context)) StartRunner(context, *runner);
}

void ContextQueueService::SetContext(GameContext context) {
    Engine::Debug::Log("[QUEUE] -> SetContext: " + GameContextName(context));
    currentContext = context;
    // Setting the same context again is harmless to the order: the extra pass is chained behind
    // the running one.
    if (CoroutineContextData* runner = Runner(context)) StartRunner(context, *runner);
}

size_t ContextQueueService::QueuedCount(GameContext context) const {
    auto found = m_Collection.find(context);
    return found == m_Collection.end() ? 0 : found->second.size();
}

bool ContextQueueService::IsBusy(GameContext context) const {
    for (const auto& runner : contextData) {
        if (runner->m_Context == context) return runner->m_IsBusy;
    }
    return false;
}

void ContextQueueService::StartRunner(GameContext context, CoroutineContextData& runner) {
    // Queue mode lets passes of one context follow each other, never overlap. After three quick
    // Enqueue calls the first pass can serve all three items, and the other two find the queue
    // empty and end.
    runner.m_CoroutineHandleDequeue.Run(this, DequeuePass(context, &runner), Engine::RoutineMode::Queue);
}

Engine::Routine ContextQueueService::DequeuePass(GameContext context, CoroutineContextData* runner) {
    auto found = m_Collection.find(context);
    if (found == m_Collection.end()) co_return;
    // The context is checked between items only: after a change, the item on screen finishes its
    // turn and the rest wait until the context returns.
    while (!found->second.empty() && context == currentContext) {
        Entry entry(nullptr);
        const bool taken = QueueTurn::TakeNext<IContextDequeue>(found->second, entry, [&] {
            Engine::Debug::LogWarning("[QUEUE] -> an item of context " + GameContextName(context) +
                                      " was destroyed while it waited; it is dropped");
        });
        if (!taken) co_return;
        runner->m_IsBusy = true;
        // Lets the callback tell its own turn from a later one: a done from turn 1 arriving in
        // turn 2 leaves the busy flag set.
        const uint64_t turn = ++runner->m_Turn;
        const std::string identifier = entry.item->GetIdentifier();
        Engine::Debug::Log(fmt::format("[QUEUE] -> _Dequeue: {} with context: {}", identifier, GameContextName(context)));
        // The callback may outlive this service, so it holds the runner weakly instead of keeping
        // the raw pointer.
        std::weak_ptr<CoroutineContextData> weakRunner;
        for (const auto& owned : contextData)
            if (owned.get() == runner) weakRunner = owned;
        entry.item->OnDequeue(QueueTurn::OnceDone(
            [weakRunner, turn] {
                auto alive = weakRunner.lock();
                if (alive && alive->m_Turn == turn) alive->m_IsBusy = false;
            },
            [identifier] {
                Engine::Debug::LogWarning("[QUEUE] -> done called again by " + identifier + "; ignored");
            }));
        // An item destroyed on screen can never call done: its turn ends with it.
        co_await Engine::Wait::Until([runner, &entry] { return !runner->m_IsBusy || !entry.Alive(); });
        // Still busy after the wait means the item died without calling done; the flag is cleared
        // here so the next item can follow.
        if (runner->m_IsBusy) {
            Engine::Debug::LogError("[QUEUE] -> " + identifier + " was destroyed before it called done; its turn ends");
            runner->m_IsBusy = false;
        }
    }
}
