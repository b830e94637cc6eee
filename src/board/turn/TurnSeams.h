#pragma once
// What the turn loop asks of its neighbours: the player's token (one hop per call), the board cameras,
// the pass and landing labels, the raid hand-over and the screens (blocker, menu bar, reward pop-up,
// new-capo check, currency HUD, sounds and flights). Each is plugged in on the board controller; one
// that is not plugged in is skipped (a missing token counts as having finished its hop).
// The screens' real implementation is ScreensForTurn (ScreensForTurn.h). Main thread only.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Transform.h"
#include "src/core/model/SharedRecords.h"
#include "src/ui/audio/AudioIDs.h"

namespace DV::ViewController {

// A camera shake: intensity, frequency and duration in seconds.
struct ShakeData {
    float intensity = 0.0f;
    float frequency = 0.0f;
    float duration = 0.0f;
};

class ITokenMoves {
public:
    virtual ~ITokenMoves() = default;
    virtual void PutPlayerToken(int tileIndex) = 0;
    // One hop to `tileIndex`; AnimationDone() is false until it has ended (and the landing listeners ran).
    virtual void MovePlayerToken(int tileIndex, bool landing, bool firstHop) = 0;
    virtual bool AnimationDone() const = 0;
    virtual void StartZoomFeedback() = 0;
    virtual void ClearZoomFeedback() = 0;
    virtual bool ZoomIsPlaying() const = 0;
    virtual glm::vec3 TokenPosition() const = 0;
    // The token's placement, which the focus camera follows (null without a token).
    virtual Engine::Transform* TokenTransform() const = 0;
};

class IBoardCamera {
public:
    virtual ~IBoardCamera() = default;
    // The focus camera turns towards the target and follows it.
    virtual void EnableCamFocus(Engine::Transform* target) = 0;
    virtual void SetFocusActive(bool active) = 0;
    virtual void Shake(const ShakeData& shake) = 0;
    virtual void LayerMaskDisableOverUI() = 0;
};

// The coin bursts of the passed tiles and the landing payout label.
class IMoveEffects {
public:
    virtual ~IMoveEffects() = default;
    virtual void SpawnParticlesOnPass(int tileIndex, int amount, bool hardCurrency) = 0;
    virtual void SpawnParticlesOnLandSC(int tileIndex, int amount, bool hardCurrency) = 0;
    virtual glm::vec3 TileWorldPosition(int tileIndex) const = 0;
};

class IRaidHandOver {
public:
    virtual ~IRaidHandOver() = default;
    // The raids the player suffered have all been shown.
    virtual bool AllRaidedNotificationsDisplayed() const = 0;
    virtual void GoToRaid() = 0;
};

// The dice panel as the turn loop uses it.
class IDicePanel {
public:
    virtual ~IDicePanel() = default;
    // Throws the 3D dice to the server's values; DiceDone() is false until they have settled.
    virtual void RollDices(const std::vector<int32_t>& results) = 0;
    virtual bool DiceDone() const = 0;
    virtual void SetInteraction_BtnDice(bool allow) = 0;
    // Shows the state's dice count again.
    virtual void Handle_OnGameStateChanged() = 0;
};

class ITurnScreens {
public:
    virtual ~ITurnScreens() = default;
    virtual void Protect() = 0;
    virtual void Unprotect() = 0;
    // A game reset owns the blocker while it runs.
    virtual bool ResetUnderWay() const = 0;
    // All menu buttons, the defense button and the events button.
    virtual void SetMenuInteraction(bool allow) = 0;
    virtual void OpenPubReward(const std::string& packId, std::vector<Model::RewardData> rewards, std::function<void()> closed) = 0;
    virtual void RestoreLayerMasks() = 0;
    virtual void CheckForNewCapos() = 0;
    virtual bool NewCapoFound() const = 0;
    virtual bool NewCapoDone() const = 0;
    virtual void RefreshCurrencies() = 0;
    virtual void PlaySfx(QRV::Audio::P_SfxID sound) = 0;
    virtual void PlaySfxDelayed(QRV::Audio::P_SfxID sound, float seconds) = 0;
    // kind 0 coins, 1 diamonds, flying from a world point to the HUD.
    virtual void PlayFlight(int kind, glm::vec3 worldOrigin) = 0;
};

}  // namespace DV::ViewController
