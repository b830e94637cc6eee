/*
 * Shows how a raid ended and carries out what the player chooses next. FillData writes the target,
 * loot and destruction figures and decides which offers stand; the buttons then confirm, retreat,
 * buy an extra lap or double the loot. Requests to the server raise the waiting flag, which makes
 * the handlers ignore further presses until the answer. Callbacks hold a reference to the pop-up
 * and check it, since it may be gone by then. ResetView must run between two results, as FillLoot
 * only switches things on.
 */
#include "src/raid/result/RaidResultPopUp.h"

#include <charconv>
#include <optional>
#include <cmath>

#include "platform/core/Debug.h"
#include "src/core/rules/Formulas.h"
#include "src/core/services/GameStateService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/raid/bar/TargetAvatar.h"
#include "src/raid/board/BoardControllerRaid.h"
#include "src/raid/service/RaidMediationService.h"
#include "src/store/extrafeatures/ExtraFeatureController.h"
#include "src/store/extrafeatures/ExtraFeatureService.h"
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
    // Without a language service the key itself is shown, so a label is never blank for that
    // reason.
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : std::string(key);
}

std::string Ratio(int done, int of) { return std::to_string(done) + "/" + std::to_string(of); }

// Rounds to the nearest whole number, with halves going to the even neighbour in the default
// rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t Whole(float amount) { return static_cast<int32_t>(std::nearbyint(amount)); }

// The feature's first parameter as an en-US number; absent when it is none.
std::optional<float> FirstParameter(const Model::ExtraFeatureConfig& config) {
    if (!config.Parameters || config.Parameters->empty()) return std::nullopt;
    const std::string& text = config.Parameters->front();
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "0.5" is accepted, while "0.5x" and " 0.5" are not. The
    // parser ignores the device's locale, so the decimal sign is always a point.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Shared by all result pop-ups and not owned. It may be null, in which case nothing is reported,
// so each use tests it; whoever sets it must keep it alive or set null again.
IRaidRewardReport* g_Report = nullptr;

}  // namespace

// Price of the next lap after the given number of purchases; past the end of the list the last
// price stays. With prices 5, 10 and 20, one lap bought gives 10 and seven give 20. An empty list
// gives 0, and a negative count gives the last price.
int RaidResultPopUp::ExtraLapPrice(const std::vector<int32_t>& prices, int bought) {
    if (prices.empty()) return 0;
    if (bought >= 0 && bought < static_cast<int>(prices.size())) return prices[static_cast<size_t>(bought)];
    return prices.back();
}

void RaidResultPopUp::SetRewardReport(IRaidRewardReport* report) { g_Report = report; }

bool RaidResultPopUp::ExtraLapAvailable(int hc, int price, int bought, int maxLaps) {
    // With 30 hc, a price of 20 and 2 of 3 laps bought, a lap is on offer; with 3 of 3 bought it
    // is not, whatever the balance. A maximum of 0 turns the offer off.
    return maxLaps > 0 && bought < maxLaps && hc >= price;
}

void RaidResultPopUp::Initialization() {
    auto wire = [this](const Engine::Ref<Engine::Button>& button, void (RaidResultPopUp::*handler)()) {
        if (Engine::Button* live = button.Get()) m_Buttons.emplace_back(live, live->onClick.Add(this, [this, handler] { (this->*handler)(); }));
    };
    // Keeps a second call from adding each handler twice; one press would then act twice. Clean
    // empties the list, so the buttons can be wired again afterwards.
    if (m_Buttons.empty()) {
        wire(btnConfirm, &RaidResultPopUp::OnEndRaid);
        wire(tryAgain, &RaidResultPopUp::OnExtraLap);
        wire(btnConfirmRetrat, &RaidResultPopUp::OnRetreatConfirm);
        // The doubling button is a component that wraps the real button, so the handler goes on
        // the inner one.
        if (ButtonComp* doubling = btnDoubleReward.Get()) wire(doubling->button, &RaidResultPopUp::OnDoubleReward);
    }
    sentEvent = false;
    // Puts the view into the empty state that FillData expects, before the panel is hidden.
    ResetView();
    Shown(panel, false);
}

void RaidResultPopUp::Clean() {
    for (auto& [button, token] : m_Buttons) button->onClick.Remove(token);
    m_Buttons.clear();
}

// Brings the pop-up back to the state before any loot: containers hidden, shard slots cleared, lap
// button back. The lap button has to be reactivated here because a paid doubling hides it.
void RaidResultPopUp::ResetView() {
    Shown(scContainer, false);
    Shown(hcContainer, false);
    for (const auto& slot : shardsReward)
        if (ShardsRewards* live = slot.Get()) live->Clear();
    if (Engine::Button* lap = tryAgain.Get()) {
        lap->SetInteractable(true);
        lap->GetGameObject()->SetActive(true);
    }
    // Releases the buttons; OnEndRaid relies on this line to end its wait.
    waiting = false;
}

bool RaidResultPopUp::DoubleRewardShown() const {
    const ButtonComp* doubling = btnDoubleReward.Get();
    // Looks at the whole hierarchy, so it is also false while a parent such as a closed panel
    // hides the button.
    return doubling && doubling->GetGameObject()->ActiveInHierarchy();
}

void RaidResultPopUp::SetExtraLapsCounter(int current) {
    // Also stored for FillData, which uses it to decide whether a lap can be bought. Both this and
    // maxExtraLap must therefore be up to date before FillData runs.
    currentExtraLaps = current;
    SetText(extraLapsCounter, std::to_string(current) + " / " + std::to_string(maxExtraLap));
}

// Fills the view for one result. The type picks title and buttons: success shows the success
// group, any other value shows the retreat button. The balance and lap price only affect the lap
// button and the log.
void RaidResultPopUp::FillData(const RaidResultData& data, int hc, int extraLapCost, typeResult type) {
    const bool success = type == typeResult::success;
    SetText(textTargetUserId, data.userId);
    std::string name;
    if (data.profile && data.profile->displaySocialData && !Model::TextOrEmpty(data.profile->socialName).empty())
        name = std::string(Model::TextOrEmpty(data.profile->socialName));
    else if (data.profile && Utils::LanguageDynamicService::IsAlive())
        name = Utils::LanguageDynamicService::Instance()->GetProfileName(data.profile.get());
    // Covers a missing profile, a missing name service and an empty profile name alike.
    if (name.empty()) name = Localised("PlayerProfile_Unknown");
    SetText(textTargetProfileName, name);
    ShowTargetAvatar(targetAvatar.Get(), data.profile.get(), m_Life);
    SetText(title, Localised(success ? "Raid_Result_Title_Success" : "Raid_Result_Title_Retreat"));
    Shown(successBtns, success);
    if (Engine::Button* retreat = btnConfirmRetrat.Get()) retreat->GetGameObject()->SetActive(!success);

    FillLoot(data.rewards);
    // Doubling is offered only for a success that came with a reward list. The call is made in the
    // other cases too, because it also hides the button and renews the cached feature.
    OfferDoubleReward(success && data.rewards);
    SetText(txt_Business, Ratio(data.businessDestroyed, data.businessCount));
    SetText(txt_housing, Ratio(data.housesDestroyed, data.housingCount));
    // There is a single bank per board here, so the ratio is always out of 1.
    SetText(txt_bank, Ratio(data.bankDestroyed, 1));
    SetText(tryAgainPrice, std::to_string(extraLapCost));
    Engine::Debug::Log(" HC: " + std::to_string(hc) + " ExtraLapCost: " + std::to_string(extraLapCost) +
                       " CurrentExtraLap: " + std::to_string(currentExtraLaps) + " MaxExtraLaps: " + std::to_string(maxExtraLap));
    // A lap that cannot be bought leaves the button visible but not pressable.
    if (Engine::Button* lap = tryAgain.Get()) lap->SetInteractable(ExtraLapAvailable(hc, extraLapCost, currentExtraLaps, maxExtraLap));
}

// Sorts the rewards into the hc text, the sc text and the shard slots. The subtype is tested first
// and the type only for shards, whose subtype names the capo. It never hides or clears anything,
// so loot of an earlier result would remain without ResetView.
void RaidResultPopUp::FillLoot(const Model::RefList<Model::RewardData>& rewards) {
    if (!rewards) {
        // An absent list still shows the sc container with a 0, so the loot area is not left bare.
        Shown(scContainer, true);
        SetText(textSC, "0");
        return;
    }
    for (const auto& reward : *rewards) {
        // Rewards of zero or less are skipped, so they neither open a container nor take a shard
        // slot.
        if (!reward || reward->Amount <= 0) continue;
        const std::string_view sub = Model::TextOrEmpty(reward->SubType);
        if (sub == "hc") {
            Shown(hcContainer, true);
            SetText(textHC, Utils::Formulas::ConvertAmountToFormat(Whole(reward->Amount)));
        } else if (sub == "sc") {
            Shown(scContainer, true);
            SetText(textSC, Utils::Formulas::ConvertAmountToFormat(Whole(reward->Amount)));
        } else if (Model::TextOrEmpty(reward->Type) == "shard") {
            // More shard rewards than slots: the surplus is not shown.
            for (const auto& slot : shardsReward)
                if (ShardsRewards* live = slot.Get(); live && !live->filled) {
                    live->Fill(std::string(sub), Whole(reward->Amount));
                    // One reward takes one slot; without the break the same shard would fill all
                    // the free slots.
                    break;
                }
        }
    }
}

void RaidResultPopUp::OfferDoubleReward(bool wanted) {
    // The cached id and config are dropped first, so that a feature which is no longer there
    // cannot be bought by a later press.
    currentExtraFeatureID.clear();
    raidRewardEFC = nullptr;
    using ServerMediation::ExtraFeatureService;
    // The scene's service, found on first use.
    if (const Model::ExtraFeatureState* state = ExtraFeatureService::Instance()->GetExtraFeatureStateOfType(Model::ExtraFeatureTypes::moreRaidReward))
        currentExtraFeatureID = std::string(Model::TextOrEmpty(state->id));
    if (!currentExtraFeatureID.empty())
        raidRewardEFC = ServerMediation::ConfigMediationService::Instance()->GetExtraFeatureConfig(ServerMediation::ConfigId(currentExtraFeatureID));
    // Three conditions together: the result allows it, a config was found and that config is
    // active. The id and config stay cached even when nothing is offered.
    const bool offered = wanted && raidRewardEFC && raidRewardEFC->Active;
    if (offered)
        if (const std::optional<float> share = FirstParameter(*raidRewardEFC))
            SetText(extraFeatureRaidRewards, Utils::Formulas::ToPercentageFormat(*share));
    ButtonComp* doubling = btnDoubleReward.Get();
    // Comes after the id and config are stored, so those are renewed even when the content has no
    // such button.
    if (!doubling) return;
    doubling->GetGameObject()->SetActive(offered);
    // The price, or the free text of an ad, and whether it can be paid now.
    if (offered)
        ServerMediation::ExtraFeatureController::Instance()->CustomizeCurrenExtraFeature(Model::ExtraFeatureTypes::moreRaidReward,
                                                                                        ServerMediation::AdLocation::Raid, doubling);
}

// Works in two steps: the feature controller handles the payment and calls back, and only then is
// the feature consumed to get the doubled rewards. The early return also covers a result for which
// no feature was found.
void RaidResultPopUp::OnDoubleReward() {
    if (waiting || currentExtraFeatureID.empty() || !raidRewardEFC || !raidRewardEFC->Active) return;
    Engine::Ref<RaidResultPopUp> life(this);
    // Copied because both callbacks run later, when OfferDoubleReward may already have changed the
    // member.
    const std::string id = currentExtraFeatureID;
    ServerMediation::ExtraFeatureController::Instance()->ActionExtraFeature(
            [life, id] {
                RaidResultPopUp* self = life.Get();
                if (!self) return;
                // Paid: the loot is doubled once, so neither offer stays.
                if (Engine::Button* lap = self->tryAgain.Get()) lap->GetGameObject()->SetActive(false);
                if (ButtonComp* doubling = self->btnDoubleReward.Get()) doubling->GetGameObject()->SetActive(false);
                // Raised only once paid. From here until the rewards arrive, confirm and retreat
                // are ignored, so the result cannot be closed in between.
                self->waiting = true;
                ServerMediation::ExtraFeatureService::Instance()->ConsumeMoreRaidReward(id, [life, id](const Model::RefList<Model::RewardData>& rewards) {
                    RaidResultPopUp* popup = life.Get();
                    // Released for every answer, with or without rewards, as the player could not
                    // leave the pop-up otherwise.
                    if (popup) popup->waiting = false;
                    std::string listed;
                    if (rewards)
                        for (const auto& reward : *rewards)
                            if (reward)
                                listed += std::string(Model::TextOrEmpty(reward->SubType)) + ":" + std::to_string(Whole(reward->Amount)) + " ";
                    Engine::Debug::Log("** " + listed + "--- rewardTypeId " + id);
                    // Without a reward list the loot on display stays as it was, while both offers
                    // remain hidden.
                    if (popup && rewards) popup->ShowDoubledRewards(rewards);
                });
            },
            id);
}

// Writes the answer's amounts over those shown; nothing is multiplied here. If 100 sc are on
// display and the answer says 200, the text becomes 200. Shards are matched to their slot by capo,
// so the order of the answer may differ from that of the first list.
void RaidResultPopUp::ShowDoubledRewards(const Model::RefList<Model::RewardData>& rewards) {
    if (rewards)
        for (const auto& reward : *rewards) {
            if (!reward) continue;
            const std::string_view sub = Model::TextOrEmpty(reward->SubType);
            const int32_t amount = Whole(reward->Amount);
            if (sub == "hc") SetText(textHC, Utils::Formulas::ConvertAmountToFormat(amount));
            else if (sub == "sc") SetText(textSC, Utils::Formulas::ConvertAmountToFormat(amount));
            else if (Model::TextOrEmpty(reward->Type) == "shard")
                for (const auto& slot : shardsReward)
                    if (ShardsRewards* live = slot.Get(); live && live->filled && live->capoId == sub) {
                        live->SetAmount(amount);
                        // Stops at the first slot with that capo, so one reward changes one slot.
                        break;
                    }
        }
    // Reports what the doubling cost together with the rewards it gave, which is why the cached
    // config is needed here as well.
    if (g_Report && raidRewardEFC)
        g_Report->CreateAndSend_VPGameCurrency("moreRaidReward", std::string(Model::TextOrEmpty(raidRewardEFC->PriceType)), raidRewardEFC->Price,
                                               rewards);
    sentEvent = true;
}

void RaidResultPopUp::OnEndRaid() {
    if (waiting || !ServerMediation::RaidMediationService::IsAlive()) return;
    // Stays up until the answer, so a second press cannot send a second request; ResetView lowers
    // it again.
    waiting = true;
    Engine::Ref<RaidResultPopUp> life(this);
    ServerMediation::RaidMediationService::Instance()->EndRaid([life](Model::Ref<Model::EndRaidData> end) {
        RaidResultPopUp* self = life.Get();
        if (!self) return;
        // Any answer ends the raid here: an absent one means the server holds no raid any more.
        self->Close();
        self->ResetView();
        // Listeners are told after the pop-up is closed and reset, so they may prepare it for
        // another result without this code wiping it afterwards.
        self->OnConfirmClicked.Invoke();
        // The reward is reported only when the answer carries end data.
        if (end && g_Report) g_Report->CreateAndSend_VPGameAction("raidReward", end->rewards);
    });
}

// Leaves the result without any request to the server; listeners get the same event as after a
// confirmed end.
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
        // Lowered before the answer is examined: when the purchase fails, the pop-up stays open as
        // it was and the player can press again or leave.
        self->waiting = false;
        if (!answer) return;
        self->Close();
        self->ResetView();
        // The balance is taken from the server's answer and not worked out from the lap price
        // here.
        if (ServerMediation::GameStateService::IsAlive() && ServerMediation::GameStateService::Instance()->Container())
            ServerMediation::GameStateService::Instance()->Container()->UpdateCurrencyState(answer->gameStateCurrencies.get());
        // The raid goes on, so the lap is marked as not ended before listeners hear of the
        // purchase.
        ServerMediation::RaidMediationService::Instance()->UpdateRaidLapEnded(false);
        // The gauge is optional and is left alone when the board has none.
        if (IBattleEventGauge* gauge = BoardControllerRaid::EventGauge()) gauge->UpdatePoints_OnSpecific(false);
        // Comes last, so listeners already find the new balance and the reopened lap.
        self->OnExtraLapBought.Invoke();
    });
}

void RaidResultPopUp::PopInVisuals() {
    // Tracks whether the pop-up is on screen; PopOutVisuals lowers it together with the panel, and
    // the two must stay in step.
    shown = true;
    Shown(panel, true);
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(QRV::Audio::P_SfxID::RAID_ENDED_POPUP);
}

void RaidResultPopUp::PopOutVisuals() {
    shown = false;
    Shown(panel, false);
}

}  // namespace DV::ViewController
