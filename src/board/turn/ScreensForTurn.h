#pragma once
// The turn loop's screens, served by the screens toolkit: the global input blocker, the menu bar, the
// reward pop-ups, the new-capo check, the currency HUD, the sound effects and the currency flights.
// A singleton of the toolkit that does not exist is skipped (the blocker is made when missing; a pub's
// pack without the reward controller counts as closed at once, with a warning), and the reset
// manager tells whether a game reset is under way.

#include "src/board/turn/TurnSeams.h"

namespace DV::ViewController {

class ScreensForTurn : public ITurnScreens {
public:
    void Protect() override;
    void Unprotect() override;
    bool ResetUnderWay() const override;
    void SetMenuInteraction(bool allow) override;
    void OpenPubReward(const std::string& packId, std::vector<Model::RewardData> rewards, std::function<void()> closed) override;
    void RestoreLayerMasks() override;
    void CheckForNewCapos() override;
    bool NewCapoFound() const override;
    bool NewCapoDone() const override;
    void RefreshCurrencies() override;
    void PlaySfx(QRV::Audio::P_SfxID sound) override;
    void PlaySfxDelayed(QRV::Audio::P_SfxID sound, float seconds) override;
    void PlayFlight(int kind, glm::vec3 worldOrigin) override;
};

}  // namespace DV::ViewController
