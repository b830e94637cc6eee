#pragma once
// The one way to a capo's delivered assets: battle figures, board figures and portrait art, each
// loaded on demand through the content queue into its container (which keeps what it loaded for the
// whole run).
//
// Fetches run one after another (the content queue drops loads while it flushes). Each fetch call
// hands back its own completion token, so a caller waits for its fetch and not for whichever ends
// next; `ready` is true while no fetch is queued or running. An owned fetch asked for while another
// is pending takes that one's waiters over: they complete when the newest owned fetch ends. Assets
// already loaded are never loaded again.
//
// Portrait requests deliver at once when the art is loaded; otherwise they wait in the pending
// queue until a fetch that asked for their id has ended (delivered, or dropped with a log when the
// load failed). An id the portrait catalogue does not know is dropped at once, with a log.
//
// A scene singleton; main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/render/Texture.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/startup/containers/CapoData.h"

namespace Engine {
class GameObject;
}

namespace DV::Capos {

// The completion of one fetch call.
struct CapoFetch {
    bool done = false;
};
using FetchToken = std::shared_ptr<const CapoFetch>;

enum class CapoFetchKind { owned, enemies, views, portrait };

class CapoFetchController : public SingletonAsComponent<CapoFetchController> {
public:
    using Delivery = std::function<void(const Data::UICapoData&)>;

    // --- Authored ---
    std::shared_ptr<Engine::Sprite> dummySpriteLoading;

    // Battle figures, then portraits, of every owned capo (ids read when the fetch starts).
    FetchToken FetchOwnedCapos();
    // The battle figures of the given capos (the enemy team).
    FetchToken FetchSpecificCapos(const std::vector<std::string>& capoIds);
    // The board figures of the given capos.
    FetchToken FetchSpecificCapoViews(const std::vector<std::string>& capoIds);
    // One capo's portrait art; done at once (pending requests served) when it is loaded already.
    FetchToken FetchSpecificCapo2D(const std::string& capoId);
    void GetUICapoData(const std::string& capoId, Delivery delivered);

    // The loaded templates; null while not loaded.
    Engine::GameObject* GetFetchedCapoPrefab(const std::string& capoId) const;
    Engine::GameObject* GetFetchedCapoViewPrefab(const std::string& capoId) const;
    // The loaded portrait record; null while not loaded.
    std::shared_ptr<Data::UICapoData> GetFetchedUICapo(const std::string& capoId) const;

    bool ready() const { return m_Jobs.empty(); }
    bool fetchInProgress() const { return !m_Jobs.empty(); }
    size_t PendingDeliveries() const { return m_Pending.size(); }
    // "#### Downloaded Capos 3D: {0} , UI: {1}" after each battle or portrait fetch.
    const std::string& debugText() const { return m_DebugText; }
    void Handle_OnLoadProgress(float) {}

protected:
    void Awake() override;

private:
    struct Job {
        CapoFetchKind kind = CapoFetchKind::owned;
        std::vector<std::string> ids;       // owned: filled when it starts
        std::vector<std::string> portraits; // the portrait ids this fetch loads
        std::vector<std::shared_ptr<CapoFetch>> waiters;
        bool started = false;
    };
    struct Pending {
        std::string id;
        Delivery delivered;
    };

    FetchToken Add(CapoFetchKind kind, std::vector<std::string> ids);
    bool Covers(const Job& job, const std::string& capoId) const;
    void Kick();
    void EndJob(const std::shared_ptr<Job>& job);
    void Serve(const Job* job);
    static Engine::Routine RunJobs(CapoFetchController* self);
    static Engine::Routine RunJob(std::shared_ptr<Job> job);
    static Engine::Routine FlushAndWait();
    // The battle figures (owned, enemies), board figures or portraits of the ids not loaded yet.
    static void Enqueue(CapoFetchKind kind, const std::vector<std::string>& ids);

    std::deque<std::shared_ptr<Job>> m_Jobs;
    std::vector<Pending> m_Pending;
    Engine::RoutineHandle m_Runner;
    std::string m_DebugText;
};
DV_RECORD(CapoFetchController, dummySpriteLoading)

}  // namespace DV::Capos
