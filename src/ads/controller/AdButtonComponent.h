#pragma once
// The authored component of every rewarded-ad button: it shows its placement's reward amount and is
// offered only while a video is available, the placement has stock, its daily use is below the
// configured maximum, it is not cooling down and (for a card) the deck has room. Everything is off
// during the tutorial. A claim that leaves the stock at 0 starts the button's cooldown.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/ads/records/AdRecords.h"
#include "src/core/model/Enums.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/configs/StoreConfigs.h"

namespace DV::Ads {

class AdButtonComponent : public Engine::Component {
public:
    // --- Authored ---
    std::vector<std::shared_ptr<Engine::Sprite>> m_spritesRewards;
    Engine::Ref<Engine::Image> m_rewardIcon;
    Engine::Ref<Engine::Button> m_button;
    std::vector<Engine::Ref<Engine::GameObject>> objectsToHide;
    Engine::Ref<Engine::GameObject> m_buttonEnable;
    Engine::Ref<Engine::GameObject> m_buttonDisabled;
    Engine::Ref<Engine::ParticleSystem> m_particle;
    Engine::Ref<Engine::Text> m_TxtAmount;
    bool m_haveDisableState = false;
    TypeReward m_reward = TypeReward::SC;
    Model::AdControlIds m_adControlId = Model::AdControlIds::board_dice;

    bool showIcon = true;
    bool showAmount = true;

    // --- State ---
    bool inCooldown = false;
    Model::Ref<Model::AdControlConfig> adControlConfig;
    Model::AdControlState* adControlState = nullptr;  // owned by the ad service's list
    bool IsInit = false;
    float coolDown = 0;

    // The rewarded-ad placement whose ads earn `reward`; none for the kinds no placement gives.
    static std::optional<Model::AdControlIds> PlacementOf(TypeReward reward);
    // What the button rewards, and the placement that pays it; before the button's first frame.
    void SetReward(TypeReward reward);

    void SetupButton();
    void OnUpdateState();
    void OnClaimed(TypeReward reward);

    // Offered now (the last set-up's answer).
    bool IsOffered() const { return m_Offered; }
    bool CanEnableButton() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ChangedStateEnable(bool offered);

    bool m_Offered = false;
};

DV_RECORD(AdButtonComponent, m_spritesRewards, m_rewardIcon, m_button, objectsToHide, m_buttonEnable, m_buttonDisabled,
          m_particle, m_TxtAmount, m_haveDisableState, m_reward, m_adControlId)

// The first configuration of the placement, or null.
Model::Ref<Model::AdControlConfig> FindAdControlConfig(Model::AdControlIds id);

}  // namespace DV::Ads
