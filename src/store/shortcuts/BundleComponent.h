#pragma once
// One bundle shortcut card on the board: the bundle's icon, its discount and a countdown to its end.
// A tap raises OnClickOpenPopup with the bundle and its countdown promise; the card hides itself (and
// so goes back to its pool) when that promise fires.

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/bundles/BundleState.h"
#include "src/store/bundles/RewardsProvider.h"
#include "src/ui/widgets/TimerProgressBar.h"

class Promise;

namespace DV::Store {

class BundleComponent : public Engine::Component {
public:
    static constexpr const char* KEY_TAG_DISCOUNT = "Btn_Discount";
    static constexpr const char* KEY_TAG_NODISCOUNT = "Bundle_NoDiscount";

    // --- Authored ---
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<TimerProgressBar> Timer;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::TextGraphic> txtDiscount;
    Engine::Ref<Engine::ParticleSystem> particles;
    ServerMediation::bundlesData_ bundlesData_info;

    Engine::Event<const ServerMediation::BundleData&, const std::shared_ptr<Promise>&> OnClickOpenPopup;
    ServerMediation::BundleData bundleData;
    Model::StoreItemConfig storeItem;
    std::string bundleID;
    std::shared_ptr<Promise> promise;

    void InjectData(const ServerMediation::BundleData& data, const Model::StoreItemConfig& storeData);
    void OpenPopUp();
    void StopParticles();
    // The countdown from the promise's seconds left, over the bundle's whole minutes.
    void GetPromiseStatus();
    // Developer operation: logs how many bundle promises are registered.
    void CheckPromises() const;
    void OnExpirePromise(const std::string& key);

    // The discount text of a store item's view data: "30% Off"-like between 0 and 1, else the no-discount text.
    static std::string DiscountText(float discount);

private:
    bool m_ButtonWired = false;
};
DV_RECORD(BundleComponent, icon, Timer, button, txtDiscount, particles, bundlesData_info)

}  // namespace DV::Store
