/*
 * Forwards each request of the turn loop to the screen singleton that serves it, holding no state
 * of its own. Most calls test IsAlive first and do nothing when the singleton is absent, while the
 * queries then answer so that no wait of the turn loop hangs. The blocker is the exception and is
 * fetched without a test.
 */
#include "src/board/turn/ScreensForTurn.h"

#include "platform/core/Debug.h"
#include "src/core/server/ServerComService.h"
#include "src/startup/reset/ResetManager.h"
#include "src/ui/audio/AudioManager.h"
#include "src/ui/blocker/ButtonProtectorController.h"
#include "src/ui/capounlock/CapoUnlockController.h"
#include "src/ui/flights/MasterParticleAttractor.h"
#include "src/ui/hud/CurrencyController.h"
#include "src/ui/menu/MenuController.h"
#include "src/ui/rewards/ObtainRewardsController.h"

namespace DV::ViewController {

using QRV::Audio::AudioManager;

void ScreensForTurn::Protect() { ButtonProtectorController::Instance()->Protect(); }

void ScreensForTurn::Unprotect() { ButtonProtectorController::Instance()->Unprotect(); }

bool ScreensForTurn::ResetUnderWay() const {
    if (Startup::ResetManager::IsAlive() && Startup::ResetManager::Instance()->Waiting()) return true;
    // A fatal dialog is open: its button resets the game, which releases the blocker.
    return ServerCom::ServerComService::IsAlive() && ServerCom::ServerComService::Instance()->ErrorService().GameAboutToReset();
}

// Locking also names the defense and events buttons one by one; unlocking makes only the call for
// all menu buttons.
void ScreensForTurn::SetMenuInteraction(bool allow) {
    if (!MenuController::IsAlive()) return;
    MenuController* menu = MenuController::Instance();
    menu->SetInteraction_AllMenuBtns(allow);
    if (!allow) {
        menu->SetInteraction_BtnMenuDefense(false);
        menu->SetInteraction_BtnMenuEvents(false);
    }
}

void ScreensForTurn::OpenPubReward(const std::string& packId, std::vector<Model::RewardData> rewards, std::function<void()> closed) {
    if (!ObtainRewardsController::IsAlive()) {
        // Nothing can show the pack: the landing goes on as if its pop-up had closed.
        Engine::Debug::LogWarning("The pub's reward pack " + packId + " has no reward pop-up to show it");
        // Runs before this method returns, so the caller must be ready for the callback while
        // still inside its own call.
        if (closed) closed();
        return;
    }
    ObtainRewardsController::Instance()->OpenPopUpReward_Gacha(packId, std::move(rewards), std::move(closed));
}

void ScreensForTurn::RestoreLayerMasks() {
    if (ObtainRewardsController::IsAlive()) ObtainRewardsController::Instance()->RestoreLayerMasks();
}

// The turn loop learns the outcome by polling NewCapoFound and then NewCapoDone, not through a
// callback.
void ScreensForTurn::CheckForNewCapos() {
    if (CapoUnlockController::IsAlive()) CapoUnlockController::Instance()->CheckForNewCapos(nullptr);
}

// Without the controller nothing is found, so the turn loop skips its wait for the capo screen.
bool ScreensForTurn::NewCapoFound() const { return CapoUnlockController::IsAlive() && CapoUnlockController::Instance()->newCapo; }

// A missing controller counts as done: if it disappears during the wait, the turn still goes on.
bool ScreensForTurn::NewCapoDone() const { return !CapoUnlockController::IsAlive() || CapoUnlockController::Instance()->done; }

void ScreensForTurn::RefreshCurrencies() {
    if (CurrencyController::IsAlive()) CurrencyController::Instance()->Refresh();
}

void ScreensForTurn::PlaySfx(QRV::Audio::P_SfxID sound) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFX(sound, 1.0f);
}

void ScreensForTurn::PlaySfxDelayed(QRV::Audio::P_SfxID sound, float seconds) {
    if (AudioManager::IsAlive()) AudioManager::Instance()->PlaySFXDelayed(sound, seconds, 1.0f);
}

// The kind is passed on unchanged; Landing sends 0 for soft currency and 1 for hard currency.
void ScreensForTurn::PlayFlight(int kind, glm::vec3 worldOrigin) {
    if (MasterParticleAttractor::IsAlive()) MasterParticleAttractor::Instance()->PlayParticles(kind, worldOrigin, false);
}

}  // namespace DV::ViewController
