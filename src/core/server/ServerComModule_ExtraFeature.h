#pragma once
// The server actions of the extra features (paid helpers: more raid reward, card reroll, capo revival,
// bank segment fill, combat boost, bank segment soft currency). All are sent after a resynchronisation.
// The bank segment fill answered "bank already full" calls back with null and restarts the clock.

#include <memory>

#include "src/core/model/Answers.h"
#include "src/core/server/EventCommands.h"
#include "src/core/server/ServerComModule.h"

namespace DV::ServerCom {

class ServerComModule_ExtraFeature : public ServerComModule {
public:
    using ServerComModule::ServerComModule;

    void LoadExtraFeature(AnswerCallback<Model::ExtraFeatureResponse> callback);
    void ExtraFeatureMoreRaidReward(Model::Text extraFeatureId, AnswerCallback<Model::ExtraFeatureMoreRaidRewardResponse> callback);
    void ExtraFeatureRerollCard(Model::Text extraFeatureId, Model::Text cardId,
                                AnswerCallback<Model::ExtraFeatureRerollCardResponse> callback);
    // `place` is the game mode's name: "raid" in raid mode, else "local".
    void ExtraFeatureReviveCapo(Model::Text extraFeatureId, Model::Text capoId, Model::Text place,
                                AnswerCallback<Model::ExtraFeatureReviveCapoResponse> callback);
    void ExtraFeatureFillBankSegment(Model::Text extraFeatureId, AnswerCallback<Model::ExtraFeatureFillBankSegmentResponse> callback);
    void ExtraFeatureCombatBoost(Model::Text extraFeatureId, Model::Text place,
                                 AnswerCallback<Model::ExtraFeatureCombatBoostResponse> callback);
    void ExtraFeatureEarnBankSegmentSc(Model::Text extraFeatureId,
                                       AnswerCallback<Model::ExtraFeatureEarnBankSegmentScResponse> callback);

    std::shared_ptr<ExtraFeatureCommand> extraFeatureCommand;
    std::shared_ptr<ExtraFeatureMoreRaidRewardCommand> extraFeatureMoreRaidRewardCommand;
    std::shared_ptr<ExtraFeatureRerollCardCommand> extraFeatureRerollCardCommand;
    std::shared_ptr<ExtraFeatureReviveCapoCommand> extraFeatureReviveCapoCommand;
    std::shared_ptr<ExtraFeatureFillBankSegmentCommand> extraFeatureFillBankSegmentCommand;
    std::shared_ptr<ExtraFeatureCombatBoostCommand> extraFeatureCombatBoostCommand;
    std::shared_ptr<ExtraFeatureEarnBankSegmentScCommand> extraFeatureEarnBankSegmentScCommand;
    // The callback of the latest bank segment fill (each request still answers its own caller).
    AnswerCallback<Model::ExtraFeatureFillBankSegmentResponse> OnExtraFeatureFillBankSegmentComplete;
};

}  // namespace DV::ServerCom
