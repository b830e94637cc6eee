/*
 * Fills a shortcut card with one bundle and ties it to a countdown promise registered under the
 * bundle's id. The same card can be filled again for another bundle, so InjectData wires the
 * button once but replaces the data, texts and promise. A tap goes from the button through
 * OpenPopUp to the event's listeners, and the promise's end hides the card.
 */
#include "src/store/shortcuts/BundleComponent.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "src/core/foundation/Promise.h"
#include "src/core/rules/Formulas.h"
#include "src/store/bundles/BundleRules.h"
#include "src/store/bundles/BundleService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::Store {

using ServerMediation::BundleService;

namespace {

std::string Localised(const std::string& key) {
    if (key.empty()) return {};
    // Without a live language service the key itself is shown.
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : key;
}

}  // namespace

std::string BundleComponent::DiscountText(float discount) {
    // Both ends are excluded: 0.3 is shown as a percentage, while 0 and 1 take the no-discount
    // text.
    if (discount > 0.0f && discount < 1.0f)
        return Utils::Formulas::ToPercentageFormat(discount) + " " + Localised(KEY_TAG_DISCOUNT);
    return Localised(KEY_TAG_NODISCOUNT);
}

void BundleComponent::InjectData(const ServerMediation::BundleData& data, const Model::StoreItemConfig& storeData) {
    if (particles) particles->Play();
    bundleData = data;
    bundleID = data.id;
    storeItem = storeData;
    // A reused card keeps its click handler; adding another would raise the pop-up event twice per
    // tap.
    if (button && !m_ButtonWired) {
        m_ButtonWired = true;
        button->onClick.Add(this, [this] { OpenPopUp(); });
    }
    const float discount = storeItem.viewProperties ? storeItem.viewProperties->discount : 0.0f;
    if (txtDiscount) txtDiscount->SetText(DiscountText(discount));
    if (icon && storeItem.viewProperties)
        if (auto sprite = bundlesData_info.GetIconByID(std::string(Model::TextOrEmpty(storeItem.viewProperties->iconTag))))
            icon->SetSprite(sprite);
    const int maxStock = storeItem.viewProperties ? storeItem.viewProperties->maxStock : 0;
    // Without view properties the limit is 0, so a bundle with no purchases still gets its
    // countdown.
    if (bundleData.purchaseCount <= maxStock) {
        // The promise can outlast the card, so the callback holds a Ref and tests it before use.
        Engine::Ref<BundleComponent> self(this);
        promise = BundleService::RegisterPromiseForBundleId(bundleID, bundleData.endDate, [self](const std::string& key) {
            if (self) self->OnExpirePromise(key);
        });
    }
    if (Timer) {
        Timer->SetMaxDuration(ServerMediation::BundleDurationSeconds(bundleData));
        const double left = Promise::GetStatus(bundleID);
        if (!promise || left < 0) Engine::Debug::LogError("Promise for capo " + bundleID + " was not found! ");
        // Part seconds are dropped and a negative status, meaning no promise was found, becomes 0:
        // 59.8 gives 59 and -1 gives 0.
        Timer->SetDuration(static_cast<int>(std::max(0.0, std::floor(left))), false, true);
    }
}

void BundleComponent::GetPromiseStatus() {
    if (!Timer) return;
    // Dividing and multiplying by 60 drops the odd seconds: 3659 becomes 3600.
    Timer->SetMaxDuration(ServerMediation::BundleDurationSeconds(bundleData) / 60 * 60);
    const double left = Promise::GetStatus(bundleID);
    if (left < 0) {
        Engine::Debug::LogError("Promise for capo " + bundleID + " was not found! ");
        return;
    }
    Timer->SetDuration(static_cast<int>(std::floor(left)), false, true);
}

void BundleComponent::OpenPopUp() { OnClickOpenPopup.Invoke(bundleData, promise); }

void BundleComponent::StopParticles() {
    if (particles) particles->Stop();
}

void BundleComponent::CheckPromises() const {
    Engine::Debug::Log(fmt::format("Promises Actives BUNDLES: {0}", Promise::RegisteredKeys(Model::PromiseType::bundle).size()));
}

void BundleComponent::OnExpirePromise(const std::string& key) {
    Engine::Debug::Log("[Bundles] OnExpirePromise " + key);
    // The controller may still list this card; it drops the entry when the pool hands the card out
    // again or the bundle is no longer offered.
    GetGameObject()->SetActive(false);
}

}  // namespace DV::Store
