/*
 * Holds the player's stock of extra features and sends their use to the server.
 * LoadExtraFeatureList fills ExtraFeatureStateList with copies of the answered states. The Consume
 * methods follow one path: send the request, put the answered feature state into the list through
 * ApplyFeatureState, update the game state container, then run the caller's callback. Answers
 * arrive later, so the handlers hold an Engine::Ref to the service and check it before using it.
 * Some callbacks wait in a member, where a later call replaces the earlier one, and others travel
 * with their own request.
 */
#include "src/store/extrafeatures/ExtraFeatureService.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/services/GameStateService.h"
#include "src/ui/dialogs/CustomMessageService.h"
#include "src/ui/localization/LanguageService.h"

namespace DV::ServerMediation {

namespace {

// Without the language service the key itself is returned, so the dialog still has some text.
std::string Localised(std::string_view key) {
    return LanguageService::IsAlive() ? LanguageService::Instance()->GetMessageByKey(key) : std::string(key);
}

// The message service's error dialog; its button resets the game through the server facade's reset.
class MessageBankFullDialog final : public IBankFullDialog {
public:
    void ShowBankFull() override {
        CustomMessageData data(Localised("ERR_BankFull_Header"), Localised("ERR_BankFull_Details"), {Localised("Btn_Retry")});
        CustomMessageService::ShowError(data, [] {
            // Read when the button is pressed, so a reset plugged in while the dialog is open
            // still counts.
            if (g_Reset) g_Reset->ResetGame();
            else Engine::Debug::LogError("ExtraFeatureService: no game reset is plugged; the bank-full dialog only closes");
        });
    }
    static inline ServerCom::IGameReset* g_Reset = nullptr;
};

MessageBankFullDialog g_MessageDialog;
// Never null: it starts at the built-in dialog, and SetBankFullDialog puts that one back when
// given null, so the calls below use it unchecked. A dialog plugged in from outside is not owned
// here.
IBankFullDialog* g_Dialog = &g_MessageDialog;

// Null when the game state service is gone; the answer handlers then skip the shared state but
// still run their callbacks.
GameStateContainer* Store() {
    return GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr;
}

}  // namespace

void ExtraFeatureService::SetBankFullDialog(IBankFullDialog* dialog) { g_Dialog = dialog ? dialog : &g_MessageDialog; }
void ExtraFeatureService::SetGameReset(ServerCom::IGameReset* reset) { MessageBankFullDialog::g_Reset = reset; }

void ExtraFeatureService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    Engine::Debug::Log("InitializeService: ExtraFeatureService");
    // A repeated initialisation marks the service as not ready until the new list has arrived.
    m_Ready = false;
    m_Loading = true;
    OnServiceReady = std::move(serviceReadyCallback);
    Engine::Ref<ExtraFeatureService> self(this);
    LoadExtraFeatureList([self] {
        ExtraFeatureService* service = self.Get();
        if (!service) return;
        // The flags change before the callback, so the code it runs already finds the service
        // loaded.
        service->m_Ready = true;
        service->m_Loading = false;
        if (service->OnServiceReady) service->OnServiceReady();
    });
}

void ExtraFeatureService::LoadExtraFeatureList(std::function<void()> completionCallback) {
    // There is one slot for the callback: a second load started before the first is answered
    // replaces it, and both answers then run the newer one.
    OnExtraFeatureLoaded = std::move(completionCallback);
    Engine::Ref<ExtraFeatureService> self(this);
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().LoadExtraFeature([self](Model::Ref<Model::ExtraFeatureResponse> answer) {
        ExtraFeatureService* service = self.Get();
        if (!service || !answer) return;
        // The old states are released here, so a pointer from GetExtraFeatureStateOfType or
        // GetExtraFeatureStateByID must not be kept across a load. A null answer has already
        // returned above and leaves the list as it was.
        service->ExtraFeatureStateList.clear();
        if (answer->playerExtraFeatureList) {
            for (const auto& entry : *answer->playerExtraFeatureList) {
                if (!entry) continue;
                auto copy = std::make_shared<Model::ExtraFeatureState>();
                copy->Clone(entry.get());
                service->ExtraFeatureStateList.push_back(std::move(copy));
            }
        }
        if (GameStateContainer* store = Store()) store->UpdateServerTime(answer->serverTime);
        if (service->OnExtraFeatureLoaded) service->OnExtraFeatureLoaded();
    });
}

// Goes from the type to its configuration, and from that configuration's ID to the state. Null has
// two causes: no configuration for the type, which is logged, or no state with that ID, which is
// silent.
Model::ExtraFeatureState* ExtraFeatureService::GetExtraFeatureStateOfType(Model::ExtraFeatureTypes type) const {
    auto config = ConfigMediationService::Instance()->GetExtraFeatureConfig(type);
    if (!config) {
        Engine::Debug::LogError(fmt::format("NO ExtraFeature Config marked as active was found for type {0}", Model::EnumName(type)));
        return nullptr;
    }
    return GetExtraFeatureStateByID(Model::TextOrEmpty(config->ID));
}

Model::ExtraFeatureState* ExtraFeatureService::GetExtraFeatureStateByID(std::string_view id) const {
    for (const auto& state : ExtraFeatureStateList) {
        if (state && Model::TextEquals(state->id, id)) return state.get();
    }
    return nullptr;
}

// Copies into the kept record, so pointers to it stay valid and show the new stock. A state whose
// id is not in the list is ignored and not added.
void ExtraFeatureService::ApplyFeatureState(const Model::ExtraFeatureState* answered) {
    if (!answered) return;
    if (Model::ExtraFeatureState* kept = GetExtraFeatureStateByID(Model::TextOrEmpty(answered->id))) kept->Clone(answered);
}

void ExtraFeatureService::ConsumeFillBankSegment(const std::string& extraFeatureId,
                                                 std::function<void(Model::Ref<Model::BankState>)> completionCallback) {
    // The callback sits in a member until the answer comes, so a second call before then replaces
    // it.
    OnExtraFeatureFillBankSegmentConsumed = std::move(completionCallback);
    Engine::Ref<ExtraFeatureService> self(this);
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().ExtraFeatureFillBankSegment(
        extraFeatureId, [self](Model::Ref<Model::ExtraFeatureFillBankSegmentResponse> answer) {
            ExtraFeatureService* service = self.Get();
            // The refusal is handled before the check for the service, so the player sees the
            // dialog even when the service has been destroyed meanwhile.
            if (!answer) {
                // The server refused: the bank is already full.
                if (service) service->ShowInternalError_BankAlreadyFull();
                else g_Dialog->ShowBankFull();
                return;
            }
            if (!service) return;
            service->ApplyFeatureState(answer->playerExtraFeature.get());
            if (GameStateContainer* store = Store()) {
                store->UpdateBankState(answer->bank.get(), true);
                store->UpdateServerTime(answer->serverTime);
                store->UpdateCurrencyState(answer->currencies.get());
            }
            if (service->OnExtraFeatureFillBankSegmentConsumed) service->OnExtraFeatureFillBankSegmentConsumed(answer->bank);
        });
}

void ExtraFeatureService::ConsumeReviveCapo(const std::string& extraFeatureId, const std::string& capoId,
                                            std::function<void(const std::string&, int)> completionCallback) {
    Engine::Ref<ExtraFeatureService> self(this);
    const auto* state = ServerMediation::GameStateService::IsAlive() ? ServerMediation::GameStateService::Instance()->GameState() : nullptr;
    // Without a game state the place is "local", the same as outside a raid.
    const std::string place = state && state->InRaidMode ? "raid" : "local";
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().ExtraFeatureReviveCapo(
        extraFeatureId, capoId, place,
        [self, capoId, done = std::move(completionCallback)](Model::Ref<Model::ExtraFeatureReviveCapoResponse> answer) {
            ExtraFeatureService* service = self.Get();
            if (!service || !answer) return;
            service->ApplyFeatureState(answer->playerExtraFeature.get());
            if (GameStateContainer* store = Store()) {
                store->UpdateServerTime(answer->serverTime);
                store->UpdateCurrencyState(answer->currencies.get());
                // The answered energy goes to the capo named in the request, which is why capoId
                // is captured with the callback.
                store->UpdateCapoEnergy(capoId, answer->capoEnergy);
            }
            if (done) done(capoId, answer->capoEnergy);
        });
}

// Reports how much soft currency the player gained, measured as the wallet after the update less
// the wallet before it. With 1200 before and 1500 after, the callback gets 300.
void ExtraFeatureService::ConsumeEarnBankSegmentSc(const std::string& extraFeatureId, std::function<void(int)> completionCallback) {
    OnExtraFeatureEarnBankSegmentScConsumed = std::move(completionCallback);
    Engine::Ref<ExtraFeatureService> self(this);
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().ExtraFeatureEarnBankSegmentSc(
        extraFeatureId, [self](Model::Ref<Model::ExtraFeatureEarnBankSegmentScResponse> answer) {
            ExtraFeatureService* service = self.Get();
            if (!service || !answer) return;
            service->ApplyFeatureState(answer->playerExtraFeature.get());
            GameStateContainer* store = Store();
            const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
            // Must be read before UpdateCurrencyState, or the gain would be lost in the
            // difference. Without a store, after stays equal to before and the callback gets 0.
            const int64_t before = game && game->CurrencyState ? game->CurrencyState->SoftCurrency : 0;
            int64_t after = before;
            if (store) {
                store->UpdateServerTime(answer->serverTime);
                store->UpdateCurrencyState(answer->currencies.get());
                store->UpdateBoardTasksState(answer->boardTasks.get());
                GameStateService::Instance()->SetDirty();
                // Looked up again through game, because the update may have put another currency
                // record in place of the old one.
                if (game && game->CurrencyState) after = game->CurrencyState->SoftCurrency;
            }
            if (service->OnExtraFeatureEarnBankSegmentScConsumed) service->OnExtraFeatureEarnBankSegmentScConsumed(static_cast<int>(after - before));
        });
}

void ExtraFeatureService::ConsumeRerollCard(const std::string& extraFeatureId, const std::string& cardId,
                                            std::function<void(const std::string&)> completionCallback) {
    Engine::Ref<ExtraFeatureService> self(this);
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().ExtraFeatureRerollCard(
        extraFeatureId, cardId,
        [self, cardId, done = std::move(completionCallback)](Model::Ref<Model::ExtraFeatureRerollCardResponse> answer) {
            ExtraFeatureService* service = self.Get();
            if (!service || !answer) return;
            service->ApplyFeatureState(answer->playerExtraFeature.get());
            const std::string newCard(Model::TextOrEmpty(answer->cardId));
            if (GameStateContainer* store = Store()) {
                store->UpdateServerTime(answer->serverTime);
                store->UpdateCurrencyState(answer->currencies.get());
                Model::GameState& game = store->gameState;
                if (game.DeckState) {
                    // The backup card has a field of its own, so it is tested first. If A is
                    // rerolled into B and A is the backup, only BackupCard becomes B; otherwise
                    // ReplaceCardId is asked to put B in A's place in the deck.
                    if (Model::TextEquals(game.DeckState->BackupCard, cardId))
                        game.DeckState->BackupCard = newCard;
                    else
                        game.DeckState->ReplaceCardId(cardId, newCard);
                }
                // Set whether or not there is a deck state, so the last drawn card names the new
                // card and not the one given up.
                game.LastDrawnCard = newCard;
                GameStateService::Instance()->SetDirty();
            }
            if (done) done(newCard);
        });
}

void ExtraFeatureService::ShowInternalError_BankAlreadyFull() { g_Dialog->ShowBankFull(); }

// Unlike the other Consume methods, this one runs its callback on a refusal too, with nullopt in
// place of the rewards. On success the rewards are only handed on: the store gets the server time
// and the currencies, not the reward list.
void ExtraFeatureService::ConsumeMoreRaidReward(const std::string& extraFeatureId,
                                                std::function<void(const Model::RefList<Model::RewardData>&)> completionCallback) {
    // Copied and not moved, because the capture below still needs completionCallback.
    OnExtraFeatureMoreRaidRewardConsumed = completionCallback;
    Engine::Ref<ExtraFeatureService> self(this);
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().ExtraFeatureMoreRaidReward(
        extraFeatureId, [self, done = std::move(completionCallback)](Model::Ref<Model::ExtraFeatureMoreRaidRewardResponse> answer) {
            ExtraFeatureService* service = self.Get();
            if (!service) return;
            if (!answer) {
                // Refused: the caller learns it, so what waits on the answer does not wait for ever.
                if (done) done(std::nullopt);
                return;
            }
            service->ApplyFeatureState(answer->playerExtraFeature.get());
            if (GameStateContainer* store = Store()) {
                store->UpdateServerTime(answer->serverTime);
                store->UpdateCurrencyState(answer->currencies.get());
            }
            if (done) done(answer->rewards);
        });
}

// The next boost is placed in the game state before the callback receives it. A refusal changes
// nothing and runs no callback.
void ExtraFeatureService::ConsumeCombatBoost(const std::string& extraFeatureId,
                                             std::function<void(Model::Ref<Model::CombatBoostData>)> completionCallback) {
    OnExtraFeatureCombatBoostConsumed = completionCallback;
    Engine::Ref<ExtraFeatureService> self(this);
    const auto* state = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    const std::string place = state && state->InRaidMode ? "raid" : "local";
    ServerCom::ServerComService::Instance()->Module_ExtraFeature().ExtraFeatureCombatBoost(
        extraFeatureId, place, [self, done = std::move(completionCallback)](Model::Ref<Model::ExtraFeatureCombatBoostResponse> answer) {
            ExtraFeatureService* service = self.Get();
            if (!service || !answer) return;
            service->ApplyFeatureState(answer->playerExtraFeature.get());
            if (GameStateContainer* store = Store()) {
                store->UpdateServerTime(answer->serverTime);
                store->UpdateCurrencyState(answer->currencies.get());
                store->UpdateCombatBoost(answer->nextCombatBoost.get());
                GameStateService::Instance()->SetDirty();
            }
            if (done) done(answer->nextCombatBoost);
        });
}

// Returns a state only when there is stock to spend. A missing state is logged, while a stock of 0
// gives null without a message.
Model::ExtraFeatureState* ExtraFeatureService::TestState(Model::ExtraFeatureTypes type) const {
    Model::ExtraFeatureState* state = GetExtraFeatureStateOfType(type);
    if (!state) {
        Engine::Debug::LogWarning(fmt::format("ExtraFeatureService: no {0} state to test", Model::EnumName(type)));
        return nullptr;
    }
    return state->stock > 0 ? state : nullptr;
}

void ExtraFeatureService::TEST_MORERAIDREWARD() {
    if (auto* state = TestState(Model::ExtraFeatureTypes::moreRaidReward)) ConsumeMoreRaidReward(std::string(Model::TextOrEmpty(state->id)), nullptr);
}

void ExtraFeatureService::TEST_REROLLCARD() {
    auto* state = TestState(Model::ExtraFeatureTypes::rerollCard);
    const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state || !game || !game->DeckState || !game->DeckState->Cards || game->DeckState->Cards->empty()) return;
    // Rerolls the first card of the deck. The empty check above is needed because front() on an
    // empty list is undefined.
    ConsumeRerollCard(std::string(Model::TextOrEmpty(state->id)), game->DeckState->Cards->front(), nullptr);
}

void ExtraFeatureService::TEST_REVIVECAPO() {
    auto* state = TestState(Model::ExtraFeatureTypes::reviveCapo);
    const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state || !game || !game->CapoStates) return;
    if (game->InRaidMode) {
        Engine::Debug::LogWarning("ExtraFeatureService: raid capos are not kept by this client; no capo is revived");
        return;
    }
    for (const auto& capo : *game->CapoStates) {
        // Picks the first capo whose energy is 0 and returns after one request, so a run asks for
        // one revival at most.
        if (capo && capo->Energy == 0) {
            ConsumeReviveCapo(std::string(Model::TextOrEmpty(state->id)), std::string(Model::TextOrEmpty(capo->CapoID)), nullptr);
            return;
        }
    }
}

void ExtraFeatureService::TEST_FILLBANKSEGMENT() {
    auto* state = TestState(Model::ExtraFeatureTypes::fillBankSegment);
    const Model::GameState* game = GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    if (!state || !game || !game->BankState) return;
    auto board = ConfigMediationService::Instance()->GetBoardConfig(game->CurrentBoardID);
    auto bank = board ? ConfigMediationService::Instance()->GetBankConfig(board->BankConfigID) : nullptr;
    const Model::BankState& held = *game->BankState;
    // Broken segments take up room just as full ones do. With 6 segments at the level, 4 full and
    // 1 broken, the room is 1 and the request goes out; with 5 full and 1 broken it is 0 and
    // nothing is sent. A request the server refuses would open the bank-full dialog.
    const int32_t room = FormulaService::GetBankSegmentsAtLevel(bank.get(), held.Level) - held.SegmentsFull - held.SegmentsBroken;
    if (room > 0) ConsumeFillBankSegment(std::string(Model::TextOrEmpty(state->id)), nullptr);
}

void ExtraFeatureService::TEST_COMBATBOOST() {
    if (auto* state = TestState(Model::ExtraFeatureTypes::combatBoost)) ConsumeCombatBoost(std::string(Model::TextOrEmpty(state->id)), nullptr);
}

void ExtraFeatureService::TEST_EarnBankSegmentSc() {
    // With no callback the gain is worked out and dropped, but the wallet and board tasks in the
    // store are still updated.
    if (auto* state = TestState(Model::ExtraFeatureTypes::earnBankSegmentSc))
        ConsumeEarnBankSegmentSc(std::string(Model::TextOrEmpty(state->id)), nullptr);
}

}  // namespace DV::ServerMediation
