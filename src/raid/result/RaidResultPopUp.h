#pragma once
// The raid's result pop-up: the raided player, what was broken ("{0}/{1}" of the target's buildings), the
// loot (coins, diamonds, shards in their slots), and the choices: end the raid and collect, buy an extra
// lap with hard currency (disabled when it cannot be paid or the laps are used up), double the loot
// through the more-raid-reward feature (an ad or its price), or, after a lost battle, only a confirmation.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/battle/capos/CapoIconComponent.h"
#include "src/board/worldpopup/ButtonComp.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/configs/StoreConfigs.h"
#include "src/raid/result/RaidResultSeams.h"
#include "src/raid/result/ShardsRewards.h"
#include "src/ui/popups/PopUp.h"

namespace DV::ViewController {

enum class typeResult { success = 0, retreat = 1 };

// The pop-up's input.
struct RaidResultData {
    bool success = false;
    std::string userId;
    int businessDestroyed = 0;
    int housesDestroyed = 0;
    int bankDestroyed = 0;
    int businessCount = 0;
    int housingCount = 0;
    Model::Ref<Model::PlayerProfile> profile;
    Model::RefList<Model::RewardData> rewards;
};

class RaidResultPopUp : public PopUp {
public:
    Engine::Ref<Engine::Text> textTargetUserId;
    Engine::Ref<Engine::Text> textTargetProfileName;
    Engine::Ref<Capos::CapoIconComponent> targetAvatar;  // the raided player's picture or avatar capo
    Engine::Ref<Engine::Text> txt_Business;
    Engine::Ref<Engine::Text> txt_housing;
    Engine::Ref<Engine::Text> txt_bank;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> textSC;
    Engine::Ref<Engine::Text> textHC;
    Engine::Ref<Engine::GameObject> scContainer;
    Engine::Ref<Engine::GameObject> hcContainer;
    Engine::Ref<Engine::Button> btnConfirm;
    Engine::Ref<Engine::Button> tryAgain;
    Engine::Ref<Engine::Text> tryAgainPrice;
    Engine::Ref<Engine::Button> btnConfirmRetrat;
    Engine::Ref<Engine::GameObject> successBtns;
    Engine::Ref<Engine::Text> extraLapsCounter;
    Engine::Ref<Engine::GameObject> panel;
    std::vector<Engine::Ref<ShardsRewards>> shardsReward;
    Engine::Ref<ButtonComp> btnDoubleReward;
    Engine::Ref<Engine::Text> extraFeatureRaidRewards;  // the doubling's percentage

    Engine::Event<> OnConfirmClicked;
    // An extra lap was paid for: the raid goes on.
    Engine::Event<> OnExtraLapBought;
    int maxExtraLap = 0;
    int currentExtraLaps = 0;
    bool shown = false;
    bool waiting = false;  // an answer is awaited
    std::string currentExtraFeatureID;
    bool sentEvent = false;
    Model::Ref<Model::ExtraFeatureConfig> raidRewardEFC;

    void Initialization();
    void Clean();
    void FillData(const RaidResultData& data, int hc, int extraLapCost, typeResult type);
    void SetExtraLapsCounter(int current);
    void OnEndRaid();
    void OnExtraLap();
    void OnRetreatConfirm();
    void OnDoubleReward();
    bool DoubleRewardShown() const;

    // The price of the next extra lap: the entry for the laps bought, the last one past the end, 0 without any.
    static int ExtraLapPrice(const std::vector<int32_t>& prices, int bought);
    static bool ExtraLapAvailable(int hc, int price, int bought, int maxLaps);
    // Must outlive its plugging; null unplugs.
    static void SetRewardReport(IRaidRewardReport* report);

    void PopInVisuals() override;
    void PopOutVisuals() override;
    bool CanBeClosed() override { return true; }
    bool IsClosed() override { return !shown; }

private:
    void ResetView();
    void FillLoot(const Model::RefList<Model::RewardData>& rewards);
    void OfferDoubleReward(bool success);
    void ShowDoubledRewards(const Model::RefList<Model::RewardData>& rewards);
    std::vector<std::pair<Engine::Button*, Engine::EventToken>> m_Buttons;
    std::shared_ptr<bool> m_Life = std::make_shared<bool>(true);  // a picture arriving after the pop-up is gone is dropped
};
DV_RECORD(RaidResultPopUp, backgroundRaycastBlocker, nonGameplayPopup, deployPriority, useQueueOnOpen, Context, textTargetUserId,
          textTargetProfileName, targetAvatar, txt_Business, txt_housing, txt_bank, title, textSC, textHC, scContainer, hcContainer, btnConfirm, tryAgain,
          tryAgainPrice, btnConfirmRetrat, successBtns, extraLapsCounter, panel, shardsReward, btnDoubleReward, extraFeatureRaidRewards)

}  // namespace DV::ViewController
