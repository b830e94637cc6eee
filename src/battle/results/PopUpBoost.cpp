/*
 * Runs the combat boost offer from display to activation. PopInVisuals fetches the offer and
 * caches it, and the later steps read that cached copy. A press on confirm goes through
 * ConfirmBoost to the extra feature controller, whose callback runs ConsumeBoost; the service's
 * answer then reaches OnComplete, which activates the boost, gives input back, closes the pop-up
 * and reports the purchase. Both callbacks hold a weak pointer to m_Life, so an answer that
 * arrives after the pop-up is deleted is dropped.
 */
#include "src/battle/results/PopUpBoost.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/core/Debug.h"
#include "src/board/boss/BossSeams.h"
#include "src/core/server/IndexedFormat.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/localization/LanguageService.h"

namespace {

std::string Localized(std::string_view key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : std::string(key);
}

// The pointer leads into the config itself, so it is valid only while the config is held. Null
// stands for no config or no parameter list.
const std::vector<std::string>* Parameters(const DV::Model::ExtraFeatureConfig* config) {
    return config && config->Parameters ? &*config->Parameters : nullptr;
}

bool Lists(const std::vector<std::string>* parameters, std::string_view value) {
    return parameters && std::find(parameters->begin(), parameters->end(), value) != parameters->end();
}

}  // namespace

std::string PopUpBoost::DescriptionKey(std::string_view stat) {
    std::string upper(stat);
    // The character passes as unsigned char because std::toupper is undefined for negative values
    // other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return DV::Utils::FormatIndexed(KEY_BOOST_DESCRIPTION, {upper});
}

void PopUpBoost::Start() {
    if (DV::ViewController::ButtonComp* confirm = btnConfirm.Get(); confirm && confirm->button.Get())
        confirm->button->onClick.Add(this, [this] { ConfirmBoost(); });
    if (Engine::Button* close = btnClose.Get()) close->onClick.Add(this, [this] { ClosePopup(); });
}

bool PopUpBoost::IsBusy() const { return animPlayer && animPlayer->isPlaying; }

void PopUpBoost::PopInVisuals() {
    // The confirm button may be null here; it is still handed on to the controller, which is asked
    // for the battle's combat boost offer.
    DV::ViewController::ButtonComp* confirm = btnConfirm.Get();
    if (confirm) confirm->SetSpecificText(Localized(KEY_BOOST_CONFIRM));
    using DV::ServerMediation::ExtraFeatureController;
    CacheExtraFeatureConfig = ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(
            DV::Model::ExtraFeatureTypes::combatBoost, DV::ServerMediation::AdLocation::Battle, confirm);
    const std::vector<std::string>* parameters = Parameters(CacheExtraFeatureConfig.get());
    // The first parameter names the stat and the second the amount. With "atk" and "20" the key
    // becomes "Boost_Popup_ATK_Description", and "20" fills {0} in the localized text.
    if (parameters && parameters->size() >= 2) {
        const std::string key = DescriptionKey((*parameters)[0]);
        Engine::Debug::Log("[Boost] Key: " + key);
        if (Engine::Text* message = txtMessage.Get()) message->SetText(DV::Utils::FormatIndexed(Localized(key), {(*parameters)[1]}));
    } else {
        Engine::Debug::LogWarning("[Boost] the combat boost offer has no stat and amount");
        // Blanked so that the text of an offer shown earlier does not stay on screen.
        if (Engine::Text* message = txtMessage.Get()) message->SetText("");
    }
    if (Engine::Image* icon = iconModBoost.Get()) {
        // The whole list is searched, not just its first entry, and "hp" wins if both stats occur.
        // With neither, the icon keeps the sprite it had.
        if (Lists(parameters, "hp")) icon->SetSprite(spriteBoostHP);
        else if (Lists(parameters, "atk")) icon->SetSprite(spriteBoostATK);
    }
    if (Engine::GameObject* blocker = backgroundRaycastBlocker.Get()) blocker->SetActive(true);
    if (UIAnimationPlayer* track = animPlayer.Get()) track->PlayForward();
}

void PopUpBoost::PopOutVisuals() {
    if (UIAnimationPlayer* track = animPlayer.Get()) track->PlayBackwards();
    if (Engine::GameObject* blocker = backgroundRaycastBlocker.Get()) blocker->SetActive(false);
}

// The pop-in must have run fully to 1; without a track there is nothing to wait for.
bool PopUpBoost::CanBeClosed() { return !animPlayer || animPlayer->GetProgress01() == 1.0f; }

bool PopUpBoost::IsClosed() { return !animPlayer || animPlayer->GetProgress01() == 0.0f; }

void PopUpBoost::ConfirmBoost() {
    using DV::ServerMediation::ExtraFeatureController;
    // A press before an offer has been cached does nothing.
    if (!CacheExtraFeatureConfig) return;
    ExtraFeatureController::Instance()->ActionExtraFeature([life = std::weak_ptr<bool>(m_Life), this] {
        if (!life.expired()) ConsumeBoost();
    }, std::string(DV::Model::TextOrEmpty(CacheExtraFeatureConfig->ID)));
}

void PopUpBoost::ConsumeBoost() {
    using DV::ViewController::ButtonProtectorController;
    // A video that paid the boost keeps input blocked until the answer: one protection per press.
    if (ButtonProtectorController::IsAlive() && !ButtonProtectorController::Instance()->isProtecting())
        ButtonProtectorController::Instance()->Protect();
    const std::string id(DV::Model::TextOrEmpty(CacheExtraFeatureConfig ? CacheExtraFeatureConfig->ID : DV::Model::Text{}));
    DV::ServerMediation::ExtraFeatureService::Instance()->ConsumeCombatBoost(id, [life = std::weak_ptr<bool>(m_Life), this](auto boost) {
        if (!life.expired()) OnComplete(boost);
    });
}

void PopUpBoost::OnComplete(const DV::Model::Ref<DV::Model::CombatBoostData>& boost) {
    // A null boost activates nothing, but the steps that unblock input, refresh the currencies and
    // close the pop-up still run. Activation comes first, so the boost is in place before input
    // returns.
    if (boost && m_Activate) m_Activate(*boost);
    using DV::ViewController::ButtonProtectorController;
    if (ButtonProtectorController::IsAlive()) ButtonProtectorController::Instance()->Unprotect();
    if (DV::ViewController::CurrencyController::IsAlive()) DV::ViewController::CurrencyController::Instance()->Refresh();
    Close();
    const DV::Model::ExtraFeatureConfig* config = CacheExtraFeatureConfig.get();
    DV::ViewController::IVirtualPurchaseReport* report = DV::ViewController::VirtualPurchaseReport();
    // Without a cached offer or a report receiver only the report is left out; the boost is
    // already active.
    if (!config || !report) return;
    DV::ViewController::VirtualPurchase purchase;
    purchase.action = "combatBoost";  // the combat boost's action id
    purchase.costCurrency = std::string(DV::Model::TextOrEmpty(config->PriceType));
    purchase.cost = config->Price;
    purchase.credit = std::string(DV::Model::TextOrEmpty(config->ID));
    if (const std::vector<std::string>* parameters = Parameters(config); parameters && parameters->size() >= 2) {
        const std::string& amount = (*parameters)[1];
        // Reads the leading number, so "20" gives 20. Text that does not start with a number
        // leaves creditAmount at its default.
        std::from_chars(amount.data(), amount.data() + amount.size(), purchase.creditAmount);
    }
    report->CreateAndSend_VPGameCurrency(purchase);
}
