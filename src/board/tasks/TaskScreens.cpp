/*
 * Passes the task HUD's requests on to the scene's singletons and keeps no state of its own.
 * Flights, the wallet, sounds and the curtain are checked for being alive first; without them a
 * request is dropped, or answered with null or false.
 */
#include "src/board/tasks/TaskSeams.h"

#include "src/core/services/ClientAPIService.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/contexts/TransitionController.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"

namespace DV::ViewController {

void TaskScreens::Protect() { ButtonProtectorController::Instance()->Protect(); }

void TaskScreens::Unprotect() { ButtonProtectorController::Instance()->Unprotect(); }

void TaskScreens::PlayFlight(int kind, glm::vec3 screenPosition) {
    if (!MasterParticleAttractor::IsAlive()) return;
    MasterParticleAttractor* flights = MasterParticleAttractor::Instance();
    // The flight takes a world position, so the screen point is converted by the same attractor
    // that plays it.
    flights->PlayParticles(kind, flights->ConvertScreenToWorld_Origin(screenPosition), false);
}

void TaskScreens::RefreshCurrencies() {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
}

Engine::Event<>* TaskScreens::RefreshDone() {
    // Null without a wallet, so a caller has to check before it listens or waits.
    return CurrencyController::IsAlive() ? &CurrencyController::Instance()->OnRefreshDone : nullptr;
}

void TaskScreens::PlaySfx(QRV::Audio::P_SfxID sound) {
    if (QRV::Audio::AudioManager::IsAlive()) QRV::Audio::AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

bool TaskScreens::CurtainInProgress() const {
    return TransitionController::IsAlive() && TransitionController::Instance()->CurtainInProgress();
}

void TaskScreens::ClaimTaskReward(const Model::TaskLayerState& layer,
                                  std::function<void(Model::Ref<Model::TaskRewardResponse>)> callback) {
    ServerMediation::ClientAPIService::Instance()->ClaimTaskReward(layer, std::move(callback));
}

Engine::Event<>& TaskBattleExit() {
    // Built on the first call, so listeners can be added whatever the order in which other statics
    // are set up.
    static Engine::Event<> event;
    return event;
}

}  // namespace DV::ViewController
