#pragma once
// The one entry point for revealing rewards outside battles. Each opening builds its reward list and
// becomes its own request in the context queue (High priority; the raid context while raiding, else
// the board's), so reveals show one at a time and none is lost. Each request owns its callback (none
// means none), run when the player reclaims. A scene singleton.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Enums.h"
#include "src/core/model/SharedRecords.h"
#include "src/ui/capounlock/CapoUnlockSeams.h"
#include "src/ui/queue/IContextDequeue.h"
#include "src/ui/rewards/ObtainRewardsUI.h"

namespace DV::ViewController {

class ObtainRewardsController : public SingletonAsComponent<ObtainRewardsController>, public IRewardRevealState {
public:
    using Callback = std::function<void()>;
    static constexpr const char* DefaultVisual = "gold";

    Engine::Ref<ObtainRewardsUI> obtainRewardsUI;  // the reveal (none: the plugged view, if any)
    std::vector<DV::Model::ShardData> arrTemp;
    std::vector<DV::Model::RewardData> listTemp;

    void OpenPopUpReward_Gacha(const std::string& visualId, std::vector<DV::Model::RewardData> rewards, Callback callback);
    void OpenPopUpReward_Diamonds(float amount, Callback callback);
    void OpenPopUpReward_Dices(float amount, Callback callback);
    void OpenPopUpReward_Card(float amount, const std::string& cardId, Callback callback);
    void OpenPopUpReward(float amount, DV::Model::RewardTypeIds type, Callback callback);
    void OpenPopUpReward_Shards(const std::vector<DV::Model::ShardData>& shards, Callback callback);

    // The reclaim button: the showing request's callback, if it has one.
    void OnReclaim();
    void ClosePopUpsRewards();
    // The next opening shows at once instead of waiting in the queue.
    void SkipQueueRewardShard() { skipQueueOnce = true; }
    bool DisplayingRewardShard() const override { return showing != nullptr; }
    bool gachaClose() const { return !DisplayingRewardShard(); }
    // After three frames and once no reveal shows, the main camera's layers come back.
    void RestoreLayerMasks();
    size_t PendingReveals() const;

    // --- Developer operations ---
    int debug_GachaIDX = 0;
    // A reveal of the card "goto_next_business", amount 1, without callback.
    void DEBUG_SHOWCARD();
    // The gacha pack configuration at debug_GachaIDX (wrapping to 0 past the end), without callback.
    void DEBUG_SHOWGACHAPACK();

protected:
    // Stands in as the new-capo presentation's reveal state while none is plugged.
    void Awake() override;
    void OnDestroy() override;

private:
    class Request;
    void Open(std::string visualId, std::vector<DV::Model::RewardData> rewards, Callback callback);
    void Show(Request* request);
    void Finished(Request* request);
    IRewardRevealView* View() const;
    Engine::Routine RestoreLayerMasksRoutine();

    static std::vector<std::unique_ptr<Request>>& Requests();
    Request* showing = nullptr;
    bool skipQueueOnce = false;
};
DV_RECORD(ObtainRewardsController, obtainRewardsUI)

}  // namespace DV::ViewController
