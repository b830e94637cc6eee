#pragma once
// Fills the store's bundle section at each opening and after a bundle purchase: one card and one dot
// per running bundle with purchases left whose item is active; trims sold-out cards; sizes the
// section (900 high with a card left, else 0) and the store's content to their children.
// A scene singleton of the store window.

#include <string>

#include "platform/json/JsonRules.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/store/window/StoreUI_Section_Bundles.h"

namespace DV::Store {

class StoreBundles_Controller : public SingletonAsComponent<StoreBundles_Controller> {
public:
    static constexpr float kSectionHeight = 900.0f;

    Engine::Ref<StoreUI_Section_Bundles> bundleSection;

    void setData();
    void RemoveSpecificBundle(const std::string& id);
    void UpdateBundle(const std::string& bundleid);
    void ReAdjustUISize();

protected:
    void Start() override;
};
DV_RECORD(StoreBundles_Controller, bundleSection)

}  // namespace DV::Store
