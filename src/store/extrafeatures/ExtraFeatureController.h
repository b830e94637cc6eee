#pragma once
// Sets up the extra-feature offer of a view (its button's price, currency icon and availability) and
// pays for it: an ad-priced feature through a rewarded video (the action runs on its reward), a
// currency-priced one at once (the server charges the wallet when the feature is consumed).
//
// A scene singleton; main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/store/extrafeatures/ExtraFeatureAds.h"

namespace DV::ServerMediation {

// A configuration's price type; a text that names no value counts as an ad.
Model::PriceType ParsePriceType(const Model::Text& text);

// The cached data of the feature set up last.
struct ExtraFeatureData {
    std::string id;
    int32_t price = 0;
    bool active = false;
    Model::PriceType priceType = Model::PriceType::ad;
    AdLocation adLocation = AdLocation::Store;
    AdType adType = AdType::RewardedVideo;
    std::vector<std::string> parameters;
};

class ExtraFeatureController : public SingletonAsComponent<ExtraFeatureController> {
public:
    static constexpr const char* TXT_FREE_KEY = "Dices_Free";

    // --- Authored ---
    std::map<Model::PriceType, std::shared_ptr<Engine::Sprite>> currencyIcons;

    ExtraFeatureData CacheExtraFeatureData;
    Model::Ref<Model::ExtraFeatureConfig> currentExtraFeature;
    std::function<void()> consumeCallback;

    // The first active configuration of the type becomes the current offer (null when there is none:
    // the button is then hidden). With a button: the price or the free text, the currency icon, and
    // enabled exactly when the feature is available.
    Model::Ref<Model::ExtraFeatureConfig> CustomizeCurrenExtraFeature(Model::ExtraFeatureTypes type, AdLocation adlocation,
                                                                      ViewController::ButtonComp* button);
    bool ExtraFeatureAvaible(const Model::ExtraFeatureConfig* config) const;
    // Pays for the current offer and then runs `action`. An id of another configuration sets the
    // current one up again (its ad location becomes Store); an inactive offer does nothing.
    void ActionExtraFeature(std::function<void()> action, const std::string& extraFeatureID);

    // Must outlive its plugging; null unplugs (ad-priced features are then never available).
    static void SetAds(IExtraFeatureAds* ads);
    static IExtraFeatureAds* Ads();
    // The ad impression report sent when a feature's video was watched (analytics); empty: none.
    static void SetImpressionReport(std::function<void(const DV::Ads::AdInfo&)> report);

private:
    void SetupConfig(const Model::Ref<Model::ExtraFeatureConfig>& config);
};

}  // namespace DV::ServerMediation
