#pragma once
// The keeper of the timed bundles: store items sold for a while after a trigger (arriving on a board,
// or a configured date range). Which bundles run, until when and how often each was bought lives on
// the device only, under "bundleState_" + bundleVersion.
//
// - Start: the kept state is read, ended bundles removed, new ones started, the wake-up promise
//   "view_" + id armed at the nearest end + 10 s, then ready (the tutorial too).
// - The board's end calls OnNextBoardLoaded: triggers are tried again; when a bundle started, the
//   wake-up is armed again and OnBundlesChanged raised. Ended bundles wait for the next wake-up.
// - The wake-up removes ended bundles, tries the triggers, arms the next wake-up, raises OnBundlesChanged.
// - PurchaseBundle: behind the purchase-in-progress pop-up, once it is open (after the close of an
//   earlier purchase's pop-up has played); "iap" items at the
//   phone's store ("storeBundle"), the others with game currency ("bundle"). A purchase counts only
//   with the server's answer; a phone-store purchase without one calls back with null.
// - The views' countdowns use a promise per bundle whose key is the bundle id itself.
//
// A scene singleton service of the gameplay scene; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/board/completion/CompletionSeams.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/store/bundles/BundleState.h"

class Promise;

namespace DV::ServerMediation {

// The purchase-in-progress pop-up, which the store window owns.
class IPurchaseProgress {
public:
    virtual ~IPurchaseProgress() = default;
    virtual void ShowPopup() = 0;
    virtual void HidePopup() = 0;
    // Its opening has played (or there is nothing to wait for).
    virtual bool CanBeClosed() const = 0;
    // Closed, neither opening nor closing.
    virtual bool IsClosed() const = 0;
};

struct BundleNeighbourSet {
    IPurchaseProgress* progress = nullptr;  // none: purchases run without the pop-up
};
BundleNeighbourSet& BundleNeighbours();

class BundleService : public SingletonAsComponent<BundleService>,
                      public IMediationService,
                      public ViewController::INextBoardListener {
public:
    using PurchaseCallback = std::function<void(Model::RefList<Model::RewardData>)>;

    static constexpr const char* VIEW_PREFIX = "view";
    static constexpr const char* VPURCHASE_ACTION_ID_STORE_BUNDLE = "storeBundle";
    static constexpr const char* VPURCHASE_ACTION_ID_BUNDLE = "bundle";
    static constexpr int kWakeUpExtraSeconds = 10;

    Engine::Event<> OnBundlesChanged;
    std::shared_ptr<Promise> m_Promise;
    std::string bundleVersion = "0.0.1";
    BundleState bundleState;
    std::string bundleKey;

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_IsReady; }
    void OnNextBoardLoaded() override;

    const std::optional<std::vector<BundleData>>& GetAllActiveBundles() const { return bundleState.activeBundles; }
    BundleData* GetActiveBundle(const std::string& bundleId) { return bundleState.Find(bundleId); }
    // The configured rewards of the store item, or absent when there is no such item.
    Model::RefList<Model::RewardData> GetBundleRewards(const std::string& bundleId) const;
    void PurchaseBundle(const std::string& bundleId, PurchaseCallback completionCallback);

    // The views' countdown promise of a bundle (key: its id), or null.
    static std::shared_ptr<Promise> GetPromiseForBundleId(const std::string& id);
    // That promise, or a new one for `endDate`, registered and running.
    static std::shared_ptr<Promise> RegisterPromiseForBundleId(const std::string& id, const std::string& endDate,
                                                               std::function<void(const std::string&)> onPromiseComplete);

    // --- Developer operations ---
    void LoadActiveBundles();
    void SaveBundleState();
    void DeleteBundleData();

    // The wake-up's steps, in the order a refresh runs them.
    void TryExpireActiveBundles();
    bool TryActivateNewBundles();
    void RegisterPromise();
    void OnPromiseComplete(const std::string& id);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RefreshStatus();
    Engine::Routine PurchaseWhenShown(std::string bundleId, PurchaseCallback completionCallback);
    void OnPurchaseAnswer(const std::string& bundleId, Model::Ref<Model::PurchaseStoreItemResponse> answer, bool phoneStore,
                          const PurchaseCallback& completionCallback);

    bool m_IsReady = false;
    Engine::RoutineHandle m_Purchase;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);
};
DV_RECORD(BundleService, bundleVersion)

}  // namespace DV::ServerMediation
