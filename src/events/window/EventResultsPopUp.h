#pragma once
// The event-ended pop-up: the player's picture, name and board level, and the late rewards the server
// granted at the event's end (up to four), or a line saying there were none. Its button closes it and,
// with late rewards, opens the reward reveal; the rewards are only shown here, never applied.

#include <functional>

#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/events/window/RewardDataShowcase.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

class EventResultsPopUp : public AnimatedPopUp {
public:
    static constexpr int kMaxRewards = 4;
    static constexpr const char* kRevealVisual = "green";

    // --- Authored ---
    Engine::Ref<Engine::Text> txt_EventTitle;
    Engine::Ref<Engine::Text> txt_UserName;
    Engine::Ref<Engine::Text> txt_BoardLevel;
    Engine::Ref<Engine::Image> targetAvatar;
    std::shared_ptr<Engine::Sprite> lockedAvatar;
    Engine::Ref<RewardDataShowcase> showcase;
    Engine::Ref<Engine::GameObject> noRewardsLabel;
    Engine::Ref<Engine::GameObject> rewardsLabel;
    Engine::Ref<Engine::Button> btnConfirm;

    std::function<void()> OnClosePopup;
    Model::RefList<Model::RewardData> lateRewards;

    void FillData(const Model::LateRewardsData* data, const Model::PlayerProfile& profile);
    void PopInVisuals() override;

protected:
    void Start() override;

private:
    void OnConfirm();
    bool m_Wired = false;
};
DV_RECORD_DERIVED(EventResultsPopUp, (AnimatedPopUp), txt_EventTitle, txt_UserName, txt_BoardLevel, targetAvatar, lockedAvatar,
                  showcase, noRewardsLabel, rewardsLabel, btnConfirm)

}  // namespace DV::ViewController
