#pragma once
// The board's bundle shortcuts: one card per running bundle that is a special offer with purchases
// left, and the bundle pop-up a card opens. On the scene's first board load, and whenever the running
// bundles change, the pop-ups of the cards open by themselves one after another, 3 s after the
// cards were built. A purchase from the pop-up rebuilds the cards without opening them.
//
// A gameplay-scene singleton with the board's lifecycle hooks; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/RectTransform.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/store/shortcuts/BundleComponent.h"
#include "src/store/shortcuts/BundlePopUp.h"
#include "src/ui/pool/TemplatePool.h"

namespace DV::Store {

class BundleComponents_Controller : public SingletonAsComponent<BundleComponents_Controller> {
public:
    static constexpr int kCardsUpFront = 4;
    static constexpr double kOpenDelaySeconds = 3.0;

    // --- Authored ---
    Engine::Ref<BundleComponent> cardTemplate;
    Engine::Ref<BundlePopUp> bundlePopUp;
    Engine::Ref<Engine::RectTransform> container;

    std::shared_ptr<TemplatePool<BundleComponent>> poolBundleComponents;
    std::vector<Engine::Ref<BundleComponent>> currentsBundles;
    bool done = false;
    bool bundleloaded = false;

    void CustomStart();
    void Clean();
    void SetData_Shorcuts(bool openPopUp);
    void RefreshBundleComponent() { SetData_Shorcuts(true); }
    void RefreshBundleComponent(bool openPopUp) { SetData_Shorcuts(openPopUp); }
    void OpenPopUp(const ServerMediation::BundleData& bundleData, const std::shared_ptr<Promise>& promise);
    void OnPurchaseCompleted(const std::string& bundleId, Model::RefList<Model::RewardData> rewards);

    // The shown card of a bundle, or null.
    BundleComponent* CardOf(const std::string& bundleId) const;
    // The automatic opening is under way.
    bool Opening() const { return m_Opening.IsRunning(); }

protected:
    void OnDestroy() override;

private:
    Engine::Routine OpenCurrentBundles();
    void Purchase(const std::string& bundleId);

    Engine::RunningRoutine m_Opening;
    Engine::EventToken m_ChangedToken = 0;
    Engine::EventToken m_BuyToken = 0;
};
DV_RECORD(BundleComponents_Controller, cardTemplate, bundlePopUp, container)

}  // namespace DV::Store
