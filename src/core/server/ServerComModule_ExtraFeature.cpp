/*
 * Wraps each extra feature action in its own command and passes it to SendOrdinary with
 * AfterResync::Sent, so a reloaded player state never cancels it and no check is made against the
 * new state. Answers come back through the generic handler, which calls the caller on success and
 * hands failures to the error service. The bank segment fill alone names an error code that counts
 * as a normal outcome.
 */
#include "src/core/server/ServerComModule_ExtraFeature.h"

namespace DV::ServerCom {

void ServerComModule_ExtraFeature::LoadExtraFeature(AnswerCallback<Model::ExtraFeatureResponse> callback) {
    m_Requests.SendOrdinary(extraFeatureCommand, std::make_shared<ExtraFeatureCommand>(nullptr), std::move(callback), AfterResync::Sent());
}

// If the connection is lost after sending, the handler does not repeat a command that is not a
// reading one: Retry reloads the player state and the callback gets null.
void ServerComModule_ExtraFeature::ExtraFeatureMoreRaidReward(Model::Text extraFeatureId,
                                                              AnswerCallback<Model::ExtraFeatureMoreRaidRewardResponse> callback) {
    m_Requests.SendOrdinary(extraFeatureMoreRaidRewardCommand,
                            std::make_shared<ExtraFeatureMoreRaidRewardCommand>(std::move(extraFeatureId), nullptr), std::move(callback),
                            AfterResync::Sent());
}

void ServerComModule_ExtraFeature::ExtraFeatureRerollCard(Model::Text extraFeatureId, Model::Text cardId,
                                                          AnswerCallback<Model::ExtraFeatureRerollCardResponse> callback) {
    m_Requests.SendOrdinary(extraFeatureRerollCardCommand,
                            std::make_shared<ExtraFeatureRerollCardCommand>(std::move(extraFeatureId), std::move(cardId), nullptr),
                            std::move(callback), AfterResync::Sent());
}

// The place is fixed in the command at the call; a later retry sends the same one, even if the
// game mode has changed since.
void ServerComModule_ExtraFeature::ExtraFeatureReviveCapo(Model::Text extraFeatureId, Model::Text capoId, Model::Text place,
                                                          AnswerCallback<Model::ExtraFeatureReviveCapoResponse> callback) {
    m_Requests.SendOrdinary(
        extraFeatureReviveCapoCommand,
        std::make_shared<ExtraFeatureReviveCapoCommand>(std::move(extraFeatureId), std::move(capoId), std::move(place), nullptr),
        std::move(callback), AfterResync::Sent());
}

void ServerComModule_ExtraFeature::ExtraFeatureFillBankSegment(Model::Text extraFeatureId,
                                                               AnswerCallback<Model::ExtraFeatureFillBankSegmentResponse> callback) {
    // Copied before the move below, which would otherwise leave nothing to keep. With two
    // overlapping fills this field holds the second callback, while each handler still calls its
    // own.
    OnExtraFeatureFillBankSegmentComplete = callback;
    // BankIsAlreadyFull restarts the inactivity clock and calls back with null, with no error
    // dialog or retry; other failures still go to the error service.
    m_Requests.SendOrdinary(extraFeatureFillBankSegmentCommand,
                            std::make_shared<ExtraFeatureFillBankSegmentCommand>(std::move(extraFeatureId), nullptr), std::move(callback),
                            AfterResync::Sent(), {.nullOutcome = ServerECode::BankIsAlreadyFull});
}

// The options stay at their defaults, so no battle hook for an approaching reset is installed for
// this request.
void ServerComModule_ExtraFeature::ExtraFeatureCombatBoost(Model::Text extraFeatureId, Model::Text place,
                                                           AnswerCallback<Model::ExtraFeatureCombatBoostResponse> callback) {
    m_Requests.SendOrdinary(extraFeatureCombatBoostCommand,
                            std::make_shared<ExtraFeatureCombatBoostCommand>(std::move(extraFeatureId), std::move(place), nullptr),
                            std::move(callback), AfterResync::Sent());
}

// No nullOutcome is given, so a refusal by the server goes to the error service instead of
// straight to the caller.
void ServerComModule_ExtraFeature::ExtraFeatureEarnBankSegmentSc(Model::Text extraFeatureId,
                                                                 AnswerCallback<Model::ExtraFeatureEarnBankSegmentScResponse> callback) {
    m_Requests.SendOrdinary(extraFeatureEarnBankSegmentScCommand,
                            std::make_shared<ExtraFeatureEarnBankSegmentScCommand>(std::move(extraFeatureId), nullptr),
                            std::move(callback), AfterResync::Sent());
}

}  // namespace DV::ServerCom
