#pragma once
// The only gateway to the game server. One operation per server action: each builds the action's
// command, keeps it as the last command of that action and sends it, first reloading the whole player
// state when the server has been silent for the resynchronisation tolerance (600 s by default). While
// the first-time tutorial runs, eight actions are answered from the tutorial's script instead of the
// network, and the next-board request at the tutorial's end creates the player's state on the server.
// Every failure goes to the error service; callers are called back only with an answer, or with null
// when a resynchronisation made the action obsolete, for the outcomes an action expects (receipt
// already used, no raid running, bank already full), when the game is about to reset (every action
// still waiting, so that what it blocked or opened is given back), and once the state is reloaded after
// an action's answer was lost (it is never sent twice).
// Apart from clearing the tutorial flag at the tutorial's end, the facade applies nothing to the state.
//
// Each request keeps its own command and callback (its retry sends its own command and answers its own
// caller); the per-action slots record the latest command and callback of each action.
//
// A scene singleton kept across scene loads, and a mediation service. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "src/core/foundation/IMediationService.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/core/model/CombatRecords.h"
#include "src/core/model/GameState.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/RequestBodies.h"
#include "src/core/model/ServiceStateRecords.h"
#include "src/core/model/configs/ConfigsResponse.h"
#include "src/core/server/GetUserIdCommand.h"
#include "src/core/server/IFTUEScriptedAnswers.h"
#include "src/core/server/PlayerCommands.h"
#include "src/core/server/RaidCommands.h"
#include "src/core/server/ServerComErrorService.h"
#include "src/core/server/ServerComModule_Buildings.h"
#include "src/core/server/ServerComModule_Events.h"
#include "src/core/server/ServerComModule_ExtraFeature.h"
#include "src/core/server/ServerComRequests.h"
#include "src/core/server/ServerComSeams.h"
#include "src/core/server/StoreCommands.h"
#include "src/core/services/IConfigLoader.h"

namespace DV::ServerCom {

class ServerComService : public SingletonAsComponent<ServerComService>,
                         public IMediationService,
                         public ServerMediation::IConfigLoader {
public:
    static constexpr bool KeepAcrossSceneLoads = true;
    template <class R>
    using Callback = AnswerCallback<R>;

    // Settings: the store page the update-client dialog opens, and the resynchronisation tolerance.
    static constexpr std::string_view SETTING_StoreUrl = "server.storeUrl";
    static constexpr std::string_view SETTING_SyncGameStateEverySeconds = "server.syncGameStateEverySeconds";

    ServerComService();
    ServerComService(const ServerComService&) = delete;
    ServerComService& operator=(const ServerComService&) = delete;
    ~ServerComService() override;

    // --- Authored values ---
    std::string m_StoreUrl_GooglePlay;         // the store page of the game (a setting)
    double m_SyncGameStateEverySeconds = 600;  // the resynchronisation tolerance (a setting)
    // Developer switches; they act only outside production.
    bool DEBUG_HARDSKIP_FTUE = false;
    bool DEBUG_Force_Maintenance = false;
    bool DEBUG_Forced_ClientUpdate = false;
    bool DEBUG_Forced_CommError = false;

    // --- Start-up ---
    // Logs "InitializeService: ServerComService", sets IsReady, calls `ready`, then restarts the
    // inactivity clock (which also clears a due resynchronisation).
    void InitializeService(ServiceReadyCallback ready) override;
    bool IsReady() const override { return m_IsReady; }

    // --- Read-only ---
    // The developer skip of the tutorial: on outside production only.
    bool SKIP_FTUE() const;
    const std::string& StoreUrl() const { return m_StoreUrl_GooglePlay; }
    // The player state of the game-state store (through the plugged state source); null without one.
    Model::GameState* GameState() const { return m_Neighbours.State(); }
    ServerComErrorService& ErrorService() { return *errorService; }
    ServerComModule_ExtraFeature& Module_ExtraFeature() { return *m_ModuleExtraFeature; }
    ServerComModule_Buildings& Module_Buildings() { return *m_ModuleBuildings; }
    ServerComModule_Events& Module_Events() { return *m_ModuleEvents; }

    // --- Neighbours (each must outlive its use; null unplugs) ---
    void SetPlayerStateSource(IPlayerStateSource* source) { m_Neighbours.playerState = source; }
    void SetTutorialAnswers(IFTUEScriptedAnswers* tutorial) { m_Neighbours.tutorial = tutorial; }
    // The dialog, texts, token renewal, reset and reloads are the error service's (ErrorService()).

    // --- Actions sent at once ---
    void LoadConfigs(ConfigsCallback callback) override;
    void GetUserID(Callback<Model::UserIdResponse> callback);
    // DataNotFound (a new player) calls `notFound`; the clock is not restarted then.
    void LoadGameState(Callback<Model::GameStateResponse> completion, std::function<void()> notFound);
    // DataAlreadyExist (created by an earlier attempt) loads the present state and answers with it.
    void CreateGameState(Callback<Model::GameStateResponse> callback);
    void PurchaseInternalItem(Model::Text storeId, Model::Text itemId, Callback<Model::PurchaseStoreItemResponse> callback);
    // The phone-store purchase's store id, product id and receipt. ReceiptAlreadyUsed: null, told first
    // to `receiptAlreadyUsed` (a null from a reset or a reload is not).
    void AcknowledgeIAP(Model::Text storeId, Model::Text productId, Model::Text receipt,
                        Callback<Model::PurchaseStoreItemResponse> callback, std::function<void()> receiptAlreadyUsed = {});
    // MissingRaidState (no raid running): null.
    void LoadRaidState(Callback<Model::RaidStateResponse> callback);

    // --- Ordinary actions (resynchronisation check; tutorial answers where noted) ---
    void NextMove(int32_t turn, Callback<Model::PlayerNextMoveResponse> callback);  // tutorial
    void PlayerProfile(Model::Ref<Model::PlayerProfile> profile, Callback<Model::PlayerProfileResponse> callback);
    // After a resync: sent only if the reloaded layer with the same index is claimable.
    void ClaimTaskReward(const Model::TaskLayerState& layer, Callback<Model::TaskRewardResponse> callback);  // tutorial
    void UpgradeCapo(const Model::CapoState& capo, int32_t desiredLevel, Callback<Model::UpgradeCapoResponse> callback);  // tutorial
    // In the tutorial: restarts the clock, clears the tutorial flag and creates the state instead.
    void NextBoard(Callback<Model::GameStateResponse> callback);
    // From the tutorial's next-board request until its caller has the created state (or a reset):
    // nothing may be played on the tutorial's state meanwhile.
    bool TutorialHandOverUnderWay() const { return m_HandingOver; }
    // Raised when that hand-over starts.
    Engine::Event<> OnTutorialHandOverStarted;
    void UseCard(Model::Text cardId, Callback<Model::UseCardResponse> callback);  // tutorial
    void SetDefense(Model::RefList<Model::LayoutCapo> defense, Model::PlaceType place, Callback<Model::SetDefenseResponse> callback);
    void PlayerCombat(Model::RefList<Model::CombatantData> combatantsData, Callback<Model::CombatResponse> callback);     // tutorial
    void PlayerBossFight(Model::RefList<Model::CombatantData> combatantsData, Callback<Model::CombatResponse> callback);  // tutorial
    void LoadShardRoster(Callback<Model::ShardRosterState> callback);
    void PurchaseShardRoster(const Model::RosterCapoState& rosterCapoState, int32_t rosterRotation,
                             Callback<Model::PurchaseFromRosterResponse> callback);
    void PurchaseChest(Model::Text chestId, Callback<Model::PurchaseChestResponse> callback);  // tutorial
    void LoadRaidLobby(Callback<Model::RaidLobbyState> callback);
    void StartRaid(Model::Text targetID, int32_t bankScReward, Callback<Model::RaidStateResponse> callback);
    // "No raid running" is answered with null, so that start-up goes on.
    void EndRaid(Callback<Model::RaidEndResponse> callback);
    void RaidMove(int32_t turn, Callback<Model::RaidMoveResponse> callback);
    void RaidCombat(Model::PlaceType place, Model::RefList<Model::CombatantData> combatants, Callback<Model::RaidCombatResponse> callback);
    void ExtraLapRaid(Model::Text paymentType, Callback<ExtraLapResponse> callback);
    void LoadAdControl(Callback<Model::AdControlResponse> callback);
    void AdReward(std::string adControlId, Callback<Model::AdRewardResponse> callback);
    void LoadDailyOffer(Callback<Model::DailyOfferState> callback);
    void PurchaseDailyOffer(int32_t dailyOfferOrder, Callback<Model::PurchaseDailyOfferResponse> callback);

    // --- The last command of each action ---
    std::shared_ptr<GetConfigsCommand> loadConfigsCommand;
    std::shared_ptr<GetUserIdCommand> userIdCommand;
    Callback<Model::GameStateResponse> OnCallback_GameState;
    std::function<void()> OnCallback_GameStateNotFound;
    std::shared_ptr<GameStateCommand> gameStateCommand;
    std::shared_ptr<PlayerNextMoveCommand> nextMoveCommand;
    std::shared_ptr<PlayerProfileCommand> playerProfileCommand;
    std::shared_ptr<TaskRewardCommand> taskRewardCommand;
    std::shared_ptr<UpgradeCapoCommand> upgradeCapoCommand;
    std::shared_ptr<NextBoardCommand> nextBoardCommand;
    Callback<Model::GameStateResponse> OnCallback_NewGameState;
    std::shared_ptr<UseCardCommand> useCardCommand;
    std::shared_ptr<SetDefenseCommand> setDefenseCommand;
    std::shared_ptr<PlayerCombatCommand> startLocalCombatCommand;
    std::shared_ptr<PlayerBossFightCommand> playerBossFightCommand;
    std::shared_ptr<ShardRosterCommand> loadShardRosterCommand;
    std::shared_ptr<PurchaseFromRosterCommand> purchaseShardRosterCommand;
    std::shared_ptr<PurchaseChestCommand> purchaseChestCommand;
    Callback<Model::PurchaseStoreItemResponse> OnCallback_AcknowledgeIAP;
    std::shared_ptr<PurchaseAcknowledgeCommand> purchaseAcknowledgeCommand;
    Callback<Model::RaidStateResponse> OnCallback_RaidState;
    std::shared_ptr<RaidStateCommand> raidStateCommand;
    std::shared_ptr<RaidLobbyCommand> raidLobbyCommand;
    std::shared_ptr<StartRaidCommand> startRaidCommand;
    std::shared_ptr<RaidEndCommand> endRaidCommand;
    std::shared_ptr<RaidMoveCommand> raidMoveCommand;
    std::shared_ptr<RaidCombatCommand> raidCombatCommand;
    std::shared_ptr<RaidExtraLapCommand> extraLapRaidCommand;
    std::shared_ptr<AdControlCommand> loadAdControlCommand;
    std::shared_ptr<AdRewardCommand> adRewardCommand;
    std::shared_ptr<DailyOfferCommand> dailyOfferCommand;
    std::shared_ptr<PurchaseDailyOfferCommand> purchaseDailyOfferCommand;

protected:
    void Update() override;
    // Idle until the inactivity tolerance runs out (nothing while a resynchronisation is pending).
    std::optional<double> UpdateDueIn() const override;

private:
    // The tutorial's scripted answer instead of the network; false outside the tutorial.
    template <class R>
    bool AnsweredByTutorial(const Callback<R>& callback, void (IFTUEScriptedAnswers::*mock)(IFTUEScriptedAnswers::Answer<R>),
                            std::string_view action);
    // A game-state answer restarts the inactivity clock and completes; a missing answer and the failures that
    // `failureHandled` does not take (it returns false) go to the error service, the latter with a retry.
    template <class Command>
    void AnswerWithGameState(const std::shared_ptr<Command>& command, Callback<Model::GameStateResponse> completion,
                             std::function<bool(const ServerError&)> failureHandled);
    void SendGameStateLoad(Callback<Model::GameStateResponse> completion, std::function<void()> notFound);
    void LoadPresentStateAfterCreation(Callback<Model::GameStateResponse> callback);
    // Writes the developer switches where the commands read them.
    void PublishDebugSwitches() const;

    std::unique_ptr<ServerComErrorService> errorService;
    ServerComNeighbours m_Neighbours;
    std::unique_ptr<ServerComRequests> m_Requests;
    std::unique_ptr<ServerComModule_ExtraFeature> m_ModuleExtraFeature;
    std::unique_ptr<ServerComModule_Buildings> m_ModuleBuildings;
    std::unique_ptr<ServerComModule_Events> m_ModuleEvents;
    bool m_IsReady = false;
    bool m_HandingOver = false;
    std::shared_ptr<bool> m_LifeToken = std::make_shared<bool>(true);
};

}  // namespace DV::ServerCom
