#pragma once
// What the task HUD asks of its neighbours: the input blocker, the reward flights, the wallet refresh
// (and the event it raises when done), the sounds, the loading curtain, and the claim request of the
// core API. TaskScreens is the client's own (the scene's singletons); tests plug recording ones.
//
// The battle system raises TaskBattleExit() when a battle has ended and the board shows again; the task
// HUD rebuilds on it for its whole life.

#include <functional>

#include <glm/vec3.hpp>

#include "platform/core/Event.h"
#include "src/core/model/Answers.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/ui/audio/AudioIDs.h"

namespace DV::ViewController {

class ITaskScreens {
public:
    virtual ~ITaskScreens() = default;
    virtual void Protect() = 0;
    virtual void Unprotect() = 0;
    // A reward flight of `kind` (0 coins, 1 diamonds, 2 dice) from a point of the screen.
    virtual void PlayFlight(int kind, glm::vec3 screenPosition) = 0;
    // Refreshes the wallet; RefreshDone() is raised once it is shown (null: no wallet).
    virtual void RefreshCurrencies() = 0;
    virtual Engine::Event<>* RefreshDone() = 0;
    virtual void PlaySfx(QRV::Audio::P_SfxID sound) = 0;
    virtual bool CurtainInProgress() const = 0;
    // Sends the claim of a layer; the callback runs once the answer is applied (null: obsolete). A failed
    // request never calls back.
    virtual void ClaimTaskReward(const Model::TaskLayerState& layer,
                                 std::function<void(Model::Ref<Model::TaskRewardResponse>)> callback) = 0;
};

// The client's neighbours: ButtonProtectorController, MasterParticleAttractor, CurrencyController,
// AudioManager, TransitionController and ClientAPIService, each while it exists.
class TaskScreens final : public ITaskScreens {
public:
    void Protect() override;
    void Unprotect() override;
    void PlayFlight(int kind, glm::vec3 screenPosition) override;
    void RefreshCurrencies() override;
    Engine::Event<>* RefreshDone() override;
    void PlaySfx(QRV::Audio::P_SfxID sound) override;
    bool CurtainInProgress() const override;
    void ClaimTaskReward(const Model::TaskLayerState& layer,
                         std::function<void(Model::Ref<Model::TaskRewardResponse>)> callback) override;
};

// Raised by the battle system when a battle ends; lives as long as the program.
Engine::Event<>& TaskBattleExit();

}  // namespace DV::ViewController
