/*
 * Loads capo figures, views and portraits from the content through a queue of jobs that run one at
 * a time. A fetch call appends a job, starts the runner if it is idle and returns a token that
 * turns done when the load has ended. Portrait requests with a callback wait in a separate pending
 * list, which is served whenever a job other than a views job ends. The containers hold what is
 * loaded, and jobs ask the content only for ids missing there. A done token means the attempt is
 * over, not that each id was loaded.
 */
#include "src/battle/capos/CapoFetchController.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/routines/Wait.h"
#include "src/core/services/GameStateService.h"
#include "src/startup/containers/AssetContainers.h"
#include "src/startup/content/AddressableSystem.h"
#include "src/startup/content/AddressablesCollection.h"
#include "src/startup/content/AddressablesQueueManager.h"

namespace DV::Capos {

namespace {

using ContentDelivery::AddressableData;
using ContentDelivery::AddressablesCollection;

constexpr const char* kTag = "[ADDRESSABLE] -> ";

bool Listed(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool InCatalogue(const std::vector<AddressableData>& catalogue, const std::string& id) {
    return std::any_of(catalogue.begin(), catalogue.end(), [&](const AddressableData& entry) { return entry.id == id; });
}

// A missing state gives an empty list, so an owned fetch made then ends without loading anything.
std::vector<std::string> OwnedIds() {
    std::vector<std::string> ids;
    auto* state = ServerMediation::GameStateService::Instance()->GameState();
    if (!state || !state->CapoStates) return ids;
    for (const auto& capo : *state->CapoStates)
        if (capo && capo->CapoID && !capo->CapoID->empty()) ids.push_back(*capo->CapoID);
    return ids;
}

bool Owned(const std::string& id) {
    auto* state = ServerMediation::GameStateService::Instance()->GameState();
    return state && state->GetCapoState(id) != nullptr;
}

// The ids of `ids` that `catalogue` knows and `container` has not loaded, each once.
template <class Container>
std::vector<std::string> Missing(const std::vector<std::string>& ids, const std::vector<AddressableData>& catalogue,
                                 Container* container) {
    // For the ids A, A, B, C with B already loaded and C not in the catalogue, the result is just
    // A. Unknown ids are dropped without a message.
    std::vector<std::string> missing;
    for (const auto& id : ids) {
        if (!InCatalogue(catalogue, id) || container->Find(id) || Listed(missing, id)) continue;
        missing.push_back(id);
    }
    return missing;
}

// Runs the content queue with what was enqueued; the flag turns true at its end.
std::shared_ptr<bool> Flush() {
    // The flag is shared between the caller and the end callback, since the pipeline may call back
    // inside this call or much later.
    auto ended = std::make_shared<bool>(false);
    AddressableSystem::AddressableSystem::Instance()->CapoBattlePipeline(
        [](float progress) {
            if (CapoFetchController::IsAlive()) CapoFetchController::Instance()->Handle_OnLoadProgress(progress);
        },
        [ended] { *ended = true; });
    return ended;
}

}  // namespace

void CapoFetchController::Awake() {
    SingletonAsComponent::Awake();
    Containers::BattleCaposContainer::Instance();
    Containers::CapoViewsContainer::Instance();
    Containers::UICaposContainer::Instance();
}

FetchToken CapoFetchController::FetchOwnedCapos() {
    auto waiter = std::make_shared<CapoFetch>();
    auto job = std::make_shared<Job>();
    job->kind = CapoFetchKind::owned;
    job->waiters.push_back(waiter);
    // The newest owned fetch stands for the earlier ones: their waiters complete when it ends.
    for (auto& earlier : m_Jobs) {
        // Earlier owned jobs stay in the queue and still run, only without waiters. After two
        // calls in a row, the first caller's token therefore turns done with the second job, not
        // with its own.
        if (earlier->kind != CapoFetchKind::owned) continue;
        job->waiters.insert(job->waiters.end(), earlier->waiters.begin(), earlier->waiters.end());
        earlier->waiters.clear();
    }
    m_Jobs.push_back(job);
    Kick();
    return waiter;
}

// Brings battle figures only. The job lists no portraits, so it never counts as covering a
// portrait request.
FetchToken CapoFetchController::FetchSpecificCapos(const std::vector<std::string>& capoIds) {
    return Add(CapoFetchKind::enemies, capoIds);
}

FetchToken CapoFetchController::FetchSpecificCapoViews(const std::vector<std::string>& capoIds) {
    return Add(CapoFetchKind::views, capoIds);
}

FetchToken CapoFetchController::FetchSpecificCapo2D(const std::string& capoId) {
    // With the portrait already loaded no job is queued: pending requests that can be met are
    // served now and the token comes back done.
    if (GetFetchedUICapo(capoId)) {
        Serve(nullptr);
        auto done = std::make_shared<CapoFetch>();
        done->done = true;
        return done;
    }
    return Add(CapoFetchKind::portrait, {capoId});
}

FetchToken CapoFetchController::Add(CapoFetchKind kind, std::vector<std::string> ids) {
    auto waiter = std::make_shared<CapoFetch>();
    auto job = std::make_shared<Job>();
    job->kind = kind;
    // Must precede the move of ids below. Covers and Serve read this list to learn which portraits
    // a job is to bring.
    if (kind == CapoFetchKind::portrait) job->portraits = ids;
    job->ids = std::move(ids);
    job->waiters.push_back(waiter);
    m_Jobs.push_back(job);
    Kick();
    return waiter;
}

// Delivers inside the call when the portrait is loaded, otherwise when a later job brings it. The
// callback is not called if the catalogue lacks the portrait or its load fails.
void CapoFetchController::GetUICapoData(const std::string& capoId, Delivery delivered) {
    Engine::Debug::Log(std::string(kTag) + "GetUICapoData " + capoId);
    if (auto loaded = GetFetchedUICapo(capoId)) {
        Engine::Debug::Log(std::string(kTag) + "GetUICapoData  Early Delivery" + capoId);
        if (delivered) delivered(*loaded);
        return;
    }
    if (!InCatalogue(AddressablesCollection::Instance()->Catalogues().m_Battle_CaposUI, capoId)) {
        Engine::Debug::LogWarning(std::string(kTag) + "GetUICapoData: no portrait of \"" + capoId + "\" in the content");
        return;
    }
    // Parked before a fetch is started, so that the request is already in the list when that fetch
    // serves it.
    m_Pending.push_back({capoId, std::move(delivered)});
    // A fetch on its way that brings this portrait serves the request when it ends.
    if (std::any_of(m_Jobs.begin(), m_Jobs.end(), [&](const auto& job) { return Covers(*job, capoId); })) return;
    const bool owned = Owned(capoId);
    Engine::Debug::Log(std::string(kTag) + "TryFetchCapoData for capo " + capoId + " owned=" + (owned ? "True" : "False"));
    // An owned capo triggers the fetch of all owned ones, so requests for the others that follow
    // find this job covering them and start none of their own.
    if (owned) FetchOwnedCapos();
    else FetchSpecificCapo2D(capoId);
}

// An owned job has no id list until it starts, so ownership is asked directly before that.
// Afterwards the list is fixed: a capo gained later is not covered and gets a new fetch.
bool CapoFetchController::Covers(const Job& job, const std::string& capoId) const {
    if (job.kind == CapoFetchKind::owned && !job.started) return Owned(capoId);
    return Listed(job.portraits, capoId);
}

Engine::GameObject* CapoFetchController::GetFetchedCapoPrefab(const std::string& capoId) const {
    auto capo = Containers::BattleCaposContainer::Instance()->Find(capoId);
    return capo ? capo->prefabCapo.Get() : nullptr;
}

Engine::GameObject* CapoFetchController::GetFetchedCapoViewPrefab(const std::string& capoId) const {
    auto capo = Containers::CapoViewsContainer::Instance()->Find(capoId);
    return capo ? capo->prefabCapo.Get() : nullptr;
}

std::shared_ptr<Data::UICapoData> CapoFetchController::GetFetchedUICapo(const std::string& capoId) const {
    return Containers::UICaposContainer::Instance()->Find(capoId);
}

// A running loop picks up newly queued jobs by itself, so a second runner is never needed. The job
// must be queued before this call, because the loop ends on an empty queue.
void CapoFetchController::Kick() {
    if (!m_Runner.IsRunning()) m_Runner.Run(this, RunJobs(this), Engine::RoutineMode::Keep);
}

Engine::Routine CapoFetchController::RunJobs(CapoFetchController* self) {
    while (!self->m_Jobs.empty()) {
        // The job stays at the front while it runs, so Covers can still find it; EndJob takes it
        // out.
        std::shared_ptr<Job> job = self->m_Jobs.front();
        co_await RunJob(job);
        self->EndJob(job);
    }
}

Engine::Routine CapoFetchController::FlushAndWait() {
    const std::shared_ptr<bool> ended = Flush();
    // An empty queue has ended inside the call. The predicate holds a plain pointer: the flag lives
    // in this frame and in the pipeline's callback.
    if (!*ended) co_await Engine::Wait::Until([flag = ended.get()] { return *flag; });
}

Engine::Routine CapoFetchController::RunJob(std::shared_ptr<Job> job) {
    // The content queue may be busy with another flush, so this job's loads are added only once
    // that has ended.
    co_await Engine::Wait::While([] { return ContentDelivery::AddressablesQueueManager::Instance()->IsFlushingQueue(); });
    // No wait stands between this and the filling of the lists below, so Covers never sees a
    // started owned job without its portraits.
    job->started = true;
    if (job->kind == CapoFetchKind::owned) {
        // Read at the start of the job, not at the request, so capos gained while it was queued
        // are included.
        job->ids = OwnedIds();
        job->portraits = job->ids;
        // Two flushes in turn: the portraits are enqueued only after the battle figures have
        // ended.
        Enqueue(CapoFetchKind::enemies, job->ids);
        co_await FlushAndWait();
        Enqueue(CapoFetchKind::portrait, job->ids);
    } else {
        Enqueue(job->kind, job->ids);
    }
    co_await FlushAndWait();
}

// Catalogue, container and loader must belong together in each case, as Missing compares the ids
// with the first two before the loader gets them.
void CapoFetchController::Enqueue(CapoFetchKind kind, const std::vector<std::string>& ids) {
    auto* collection = AddressablesCollection::Instance();
    const auto& catalogues = collection->Catalogues();
    switch (kind) {
    case CapoFetchKind::owned:
    case CapoFetchKind::enemies:
        collection->LoadBattleCapos(Missing(ids, catalogues.m_Battle_Capos, Containers::BattleCaposContainer::Instance()));
        break;
    case CapoFetchKind::views:
        collection->LoadCapoViews(Missing(ids, catalogues.m_CapoViews, Containers::CapoViewsContainer::Instance()));
        break;
    case CapoFetchKind::portrait:
        collection->LoadUICapos(Missing(ids, catalogues.m_Battle_CaposUI, Containers::UICaposContainer::Instance()));
        break;
    }
}

void CapoFetchController::EndJob(const std::shared_ptr<Job>& job) {
    // Taken out before Serve: a delivery may request another portrait, and a finished job still in
    // the queue could count as covering it, leaving that request with nothing to serve it.
    if (!m_Jobs.empty() && m_Jobs.front() == job) m_Jobs.pop_front();
    if (job->kind != CapoFetchKind::views) {
        Serve(job.get());
        m_DebugText = "#### Downloaded Capos 3D: " + std::to_string(Containers::BattleCaposContainer::Instance()->Capos().size()) +
                      " , UI: " + std::to_string(Containers::UICaposContainer::Instance()->Capos().size());
        Engine::Debug::Log(m_DebugText);
    }
    // Set last, so whoever waits on the token finds the portrait deliveries already made.
    for (auto& waiter : job->waiters) waiter->done = true;
}

// Say A is loaded, B was listed by the ended job but is not loaded, and C was not listed: A is
// delivered, B is dropped with a warning and C stays pending. With a null job nothing is dropped.
void CapoFetchController::Serve(const Job* job) {
    // Deliveries may ask for more portraits: work on the queue as it stands now.
    std::vector<Pending> pending;
    pending.swap(m_Pending);
    std::vector<Pending> kept;
    std::vector<std::pair<std::shared_ptr<Data::UICapoData>, Delivery>> deliveries;
    for (auto& request : pending) {
        if (auto loaded = GetFetchedUICapo(request.id)) {
            deliveries.emplace_back(std::move(loaded), std::move(request.delivered));
        } else if (job && Listed(job->portraits, request.id)) {
            Engine::Debug::LogWarning(std::string(kTag) + "the portrait of \"" + request.id + "\" could not be loaded: its request is dropped");
        } else {
            kept.push_back(std::move(request));
        }
    }
    // Restored before the callbacks run. Requests they add then join the kept ones; assigning
    // afterwards would wipe them out.
    m_Pending = std::move(kept);
    for (auto& [loaded, delivered] : deliveries)
        if (delivered) delivered(*loaded);
}

}  // namespace DV::Capos
