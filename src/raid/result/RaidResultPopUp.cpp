#include "src/raid/result/RaidResultPopUp.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/GameStateService.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/localization/LanguageDynamicService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ViewController {

namespace {

void Shown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* live = object.Get()) live->SetActive(shown);
}

void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    if (Engine::Text* live = text.Get()) live->SetText(value);
}

std::string Localised(std::string_view key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : std::string(key);
}

std::string Ratio(int done, int of) { return std::to_string(done) + "/" + std::to_string(of); }

}  // namespace

int RaidResultPopUp::ExtraLapPrice(const std::vector<int32_t>& prices, int bought) {
    if (prices.empty()) return 0;
    if (bought >= 0 && bought < static_cast<int>(prices.size())) return prices[static_cast<size_t>(bought)];
    return prices.back();
}

bool RaidResultPopUp::ExtraLapAvailable(int hc, int price, int bought, int maxLaps) {
    return maxLaps > 0 && bought < maxLaps && hc >= price;
}

void RaidResultPopUp::Initialization() {
    auto wire = [this](const Engine::Ref<Engine::Button>& button, void (RaidResultPopUp::*handler)()) {
        if (Engine::Button* live = button.Get()) m_Buttons.emplace_back(live, live->onClick.Add(this, [this, handler] { (this->*handler)(); }));
    };
    if (m_Buttons.empty()) {
        wire(btnConfirm, &RaidResultPopUp::OnEndRaid);
        wire(tryAgain, &RaidResultPopUp::OnExtraLap);
        wire(btnConfirmRetrat, &RaidResultPopUp::OnRetreatConfirm);
    }
    ResetView();
    Shown(panel, false);
}

void RaidResultPopUp::Clean() {
    for (auto& [button, token] : m_Buttons) button->onClick.Remove(token);
    m_Buttons.clear();
}

void RaidResultPopUp::ResetView() {
    Shown(scContainer, false);
    Shown(hcContainer, false);
    if (Engine::Button* lap = tryAgain.Get()) lap->SetInteractable(true);
    waiting = false;
}

void RaidResultPopUp::SetExtraLapsCounter(int current) {
    currentExtraLaps = current;
    SetText(extraLapsCounter, std::to_string(current) + " / " + std::to_string(maxExtraLap));
}

void RaidResultPopUp::FillData(const RaidResultData& data, int hc, int extraLapCost, typeResult type) {
    const bool success = type == typeResult::success;
    SetText(textTargetUserId, data.userId);
    std::string name;
    if (data.profile && data.profile->displaySocialData && !Model::TextOrEmpty(data.profile->socialName).empty())
        name = std::string(Model::TextOrEmpty(data.profile->socialName));
    else if (data.profile && Utils::LanguageDynamicService::IsAlive())
        name = Utils::LanguageDynamicService::Instance()->GetProfileName(data.profile.get());
    if (name.empty()) name = Localised("PlayerProfile_Unknown");
    SetText(textTargetProfileName, name);
    SetText(title, Localised(success ? "Raid_Result_Title_Success" : "Raid_Result_Title_Retreat"));
    Shown(successBtns, success);
    if (Engine::Button* retreat = btnConfirmRetrat.Get()) retreat->GetGameObject()->SetActive(!success);

    bool anySc = false;
    if (data.rewards) {
        for (const auto& reward : *data.rewards) {
            if (!reward || reward->Amount <= 0) continue;
            const auto amount = static_cast<int32_t>(std::nearbyint(reward->Amount));
            const std::string_view sub = Model::TextOrEmpty(reward->SubType);
            if (sub == "hc") {
                Shown(hcContainer, true);
                SetText(textHC, Utils::Formulas::ConvertAmountToFormat(amount));
            } else if (sub == "sc") {
                anySc = true;
                Shown(scContainer, true);
                SetText(textSC, Utils::Formulas::ConvertAmountToFormat(amount));
            }
        }
    } else {
        Shown(scContainer, true);
        SetText(textSC, "0");
    }
    (void)anySc;
    SetText(txt_Business, Ratio(data.businessDestroyed, data.businessCount));
    SetText(txt_housing, Ratio(data.housesDestroyed, data.housingCount));
    SetText(txt_bank, Ratio(data.bankDestroyed, 1));
    SetText(tryAgainPrice, std::to_string(extraLapCost));
    Engine::Debug::Log(" HC: " + std::to_string(hc) + " ExtraLapCost: " + std::to_string(extraLapCost) +
                       " CurrentExtraLap: " + std::to_string(currentExtraLaps) + " MaxExtraLaps: " + std::to_string(maxExtraLap));
    if (Engine::Button* lap = tryAgain.Get()) lap->SetInteractable(ExtraLapAvailable(hc, extraLapCost, currentExtraLaps, maxExtraLap));
}

void RaidResultPopUp::OnEndRaid() {
    if (waiting || !ServerMediation::RaidMediationService::IsAlive()) return;
    waiting = true;
    Engine::Ref<RaidResultPopUp> life(this);
    ServerMediation::RaidMediationService::Instance()->EndRaid([life](Model::Ref<Model::EndRaidData>) {
        RaidResultPopUp* self = life.Get();
        if (!self) return;
        // Any answer ends the raid here: an absent one means the server holds no raid any more.
        self->Close();
        self->ResetView();
        self->OnConfirmClicked.Invoke();
    });
}

void RaidResultPopUp::OnRetreatConfirm() {
    if (waiting) return;
    Close();
    ResetView();
    OnConfirmClicked.Invoke();
}

void RaidResultPopUp::OnExtraLap() {
    if (waiting || !ServerMediation::RaidMediationService::IsAlive()) return;
    waiting = true;
    Engine::Ref<RaidResultPopUp> life(this);
    ServerMediation::RaidMediationService::Instance()->ExtraLapRaid("hc", [life](Model::Ref<ServerCom::ExtraLapResponse> answer) {
        RaidResultPopUp* self = life.Get();
        if (!self) return;
        self->waiting = false;
        if (!answer) return;
        self->Close();
        self->ResetView();
        if (ServerMediation::GameStateService::IsAlive() && ServerMediation::GameStateService::Instance()->Container())
            ServerMediation::GameStateService::Instance()->Container()->UpdateCurrencyState(answer->gameStateCurrencies.get());
        ServerMediation::RaidMediationService::Instance()->UpdateRaidLapEnded(false);
        self->OnExtraLapBought.Invoke();
    });
}

void RaidResultPopUp::PopInVisuals() {
    shown = true;
    Shown(panel, true);
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::RAID_ENDED_POPUP);
}

void RaidResultPopUp::PopOutVisuals() {
    shown = false;
    Shown(panel, false);
}

}  // namespace DV::ViewController
