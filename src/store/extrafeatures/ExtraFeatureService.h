#pragma once
// The player's extra-feature states (one per configured feature, as the server last sent them) and the
// consume requests of the features the board offers. Each consume answer copies its feature's new state
// into the list, applies the answer's wallet, server time and the rest to the player state, and only
// then calls back. Server failures are settled by the server facade and call nothing back. A fill of a
// bank that is already full opens the bank-full dialog (its one button resets the game) and calls
// nothing back.
//
// A scene singleton service; main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/foundation/IMediationService.h"
#include "src/core/server/ServerComSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/ServiceStateRecords.h"

namespace DV::ServerMediation {

// The bank-full dialog: header "ERR_BankFull_Header", text "ERR_BankFull_Details", one button
// "Btn_Retry" that resets the game.
class IBankFullDialog {
public:
    virtual ~IBankFullDialog() = default;
    virtual void ShowBankFull() = 0;
};

class ExtraFeatureService : public SingletonAsComponent<ExtraFeatureService>, public IMediationService {
public:
    std::vector<Model::Ref<Model::ExtraFeatureState>> ExtraFeatureStateList;

    std::function<void()> OnServiceReady, OnExtraFeatureLoaded;
    std::function<void(Model::Ref<Model::BankState>)> OnExtraFeatureFillBankSegmentConsumed;
    std::function<void(int)> OnExtraFeatureEarnBankSegmentScConsumed;
    std::function<void(const Model::RefList<Model::RewardData>&)> OnExtraFeatureMoreRaidRewardConsumed;
    std::function<void(Model::Ref<Model::CombatBoostData>)> OnExtraFeatureCombatBoostConsumed;

    void InitializeService(ServiceReadyCallback serviceReadyCallback) override;
    bool IsReady() const override { return m_Ready; }
    // The first list is on its way.
    bool IsLoading() const { return m_Loading; }
    void LoadExtraFeatureList(std::function<void()> completionCallback);

    // The state of the first active configuration of the type; null (logged) without one, null when
    // the player has no state for it.
    Model::ExtraFeatureState* GetExtraFeatureStateOfType(Model::ExtraFeatureTypes type) const;
    Model::ExtraFeatureState* GetExtraFeatureStateByID(std::string_view id) const;

    // Calls back with the answered bank state.
    void ConsumeFillBankSegment(const std::string& extraFeatureId, std::function<void(Model::Ref<Model::BankState>)> completionCallback);
    // Calls back with the soft currency gained (the answered wallet less the wallet before the answer).
    void ConsumeEarnBankSegmentSc(const std::string& extraFeatureId, std::function<void(int)> completionCallback);
    // "local", or "raid" in raid mode; applies the feature's state, server time, wallet and the capo's
    // energy (raising OnEnergyChanged), then calls back with the capo id and its new energy.
    void ConsumeReviveCapo(const std::string& extraFeatureId, const std::string& capoId,
                           std::function<void(const std::string&, int)> completionCallback);

    // Replaces the card (in the hand, or the deck's backup card) by the answered one, which also
    // becomes the last drawn card; calls back with its id.
    void ConsumeRerollCard(const std::string& extraFeatureId, const std::string& cardId,
                           std::function<void(const std::string&)> completionCallback);

    // Applies the feature's state, server time and wallet; calls back with the answered rewards, or with
    // no list when the server refused.
    void ConsumeMoreRaidReward(const std::string& extraFeatureId, std::function<void(const Model::RefList<Model::RewardData>&)> completionCallback);
    // "local", or "raid" in raid mode; the answered boost becomes the pending one of the player state.
    void ConsumeCombatBoost(const std::string& extraFeatureId, std::function<void(Model::Ref<Model::CombatBoostData>)> completionCallback);
    // The bank-full dialog, whose one button resets the game.
    void ShowInternalError_BankAlreadyFull();

    // Developer operations: each consumes the first feature of its type, with no callback, when its state
    // has stock; a type without a state logs and does nothing.
    void TEST_MORERAIDREWARD();
    void TEST_REROLLCARD();
    void TEST_REVIVECAPO();
    void TEST_FILLBANKSEGMENT();
    void TEST_COMBATBOOST();
    void TEST_EarnBankSegmentSc();

    // Must outlive its plugging; null restores the error dialog of the message service.
    static void SetBankFullDialog(IBankFullDialog* dialog);
    // The reset that the bank-full dialog's button runs; must outlive its plugging.
    static void SetGameReset(ServerCom::IGameReset* reset);

private:
    void ApplyFeatureState(const Model::ExtraFeatureState* answered);
    // The state of the type's feature when it has stock; null (logged when it has no state) otherwise.
    Model::ExtraFeatureState* TestState(Model::ExtraFeatureTypes type) const;
    bool m_Ready = false;
    bool m_Loading = false;
};

}  // namespace DV::ServerMediation
