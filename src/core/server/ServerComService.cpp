/*
 * Turns each game action into a command object and sends it along one of three paths: at once
 * through the request helper, as an ordinary action that carries a rule for the case that the
 * state is reloaded first, or, for loading and creating the game state, with an answer handler
 * wired here. All paths end at the same error service, whose inactivity clock tells when a reload
 * is due. The tutorial and the player state are reached through one shared neighbours member.
 * Answer handlers that capture the service are guarded by its life token and do nothing once it is
 * gone.
 */
#include "src/core/server/ServerComService.h"

#include <utility>

#include "platform/core/Debug.h"
#include "platform/prefs/Settings.h"
#include "src/core/server/CommandEnvironment.h"
#include "src/core/server/ServerComConstants.h"

namespace DV::ServerCom {

namespace {

// The function-local static makes the declarations run once per process, however many times the
// service is constructed.
void DeclareSettings() {
    static const bool declared = [] {
        Engine::Settings::Declare(std::string(ServerComService::SETTING_StoreUrl), Engine::SettingType::String, std::string());
        // The default is given as text even though the setting is a Float: "600" is read back by
        // GetFloat as 600 seconds, ten minutes.
        Engine::Settings::Declare(std::string(ServerComService::SETTING_SyncGameStateEverySeconds), Engine::SettingType::Float, "600");
        return true;
    }();
    (void)declared;
}

}  // namespace

ServerComService::ServerComService() {
    // Has to come before the two reads below, which rely on the settings being declared with their
    // defaults. They are read only during construction, so this class does not pick up a later
    // change of a setting.
    DeclareSettings();
    m_StoreUrl_GooglePlay = Engine::Settings::GetString(SETTING_StoreUrl);
    m_SyncGameStateEverySeconds = Engine::Settings::GetFloat(SETTING_SyncGameStateEverySeconds);

    // Creation: the error service with the store address and the tolerance, then the three modules,
    // each given that same error service.
    errorService = std::make_unique<ServerComErrorService>(m_StoreUrl_GooglePlay, m_SyncGameStateEverySeconds);
    // The helper and the modules get the service's own neighbours member, not the sources in it,
    // because those are plugged in later through the setters.
    m_Requests = std::make_unique<ServerComRequests>(*errorService, m_Neighbours);
    m_ModuleExtraFeature = std::make_unique<ServerComModule_ExtraFeature>(*errorService, &m_Neighbours);
    m_ModuleBuildings = std::make_unique<ServerComModule_Buildings>(*errorService, &m_Neighbours);
    m_ModuleEvents = std::make_unique<ServerComModule_Events>(*errorService, &m_Neighbours);
}

// Members are destroyed in reverse order of declaration. The life token is declared last and goes
// first, so a late answer already finds it expired; the modules and the request helper follow, and
// the error service they were given goes after them. Moving these fields in the header changes
// that order.
ServerComService::~ServerComService() = default;

// ---- Start-up and the frame

void ServerComService::InitializeService(ServiceReadyCallback ready) {
    Engine::Debug::Log("InitializeService: ServerComService");
    // Set before `ready` is called, so that code run from the callback already sees IsReady() as
    // true. The debug switches are published before it for the same reason: a command sent from
    // the callback reads them.
    m_IsReady = true;
    m_HandingOver = false;  // a reset ends a hand-over that failed
    PublishDebugSwitches();
    if (ready) ready();
    // Restarted last, so that the time spent inside `ready` does not count as server silence.
    errorService->RestartInactivityTime(RealtimeNow());
}

void ServerComService::Update() {
    // Copied on each run, so a switch changed while the game is running takes effect at the next
    // Update, not at once.
    PublishDebugSwitches();
    if (m_IsReady && !errorService->ServerSyncPending()) errorService->Update(RealtimeNow());
}

// The guard mirrors the one in Update, and the two must change together: a due time where Update
// does nothing would wake it in vain, and no due time where it has work would let the tolerance
// pass unnoticed.
std::optional<double> ServerComService::UpdateDueIn() const {
    if (!m_IsReady || errorService->ServerSyncPending()) return std::nullopt;
    return errorService->InactivityDueIn(RealtimeNow());
}

bool ServerComService::SKIP_FTUE() const { return !ServerComConstants::InProdEnv() && DEBUG_HARDSKIP_FTUE; }

// Const because only the shared switches object is written, nothing in the service.
// DEBUG_HARDSKIP_FTUE is left out: it is not copied but read through SKIP_FTUE().
void ServerComService::PublishDebugSwitches() const {
    ServerComDebugSwitches& switches = DebugSwitches();
    switches.DEBUG_Force_Maintenance = DEBUG_Force_Maintenance;
    switches.DEBUG_Forced_ClientUpdate = DEBUG_Forced_ClientUpdate;
    switches.DEBUG_Forced_CommError = DEBUG_Forced_CommError;
}

// The result means "dealt with": on true the calling action must return without sending anything.
// On false the callback has not been touched, since it comes by const reference, and the action
// may still move it into its request. The member pointer selects which scripted answer is used.
template <class R>
bool ServerComService::AnsweredByTutorial(const Callback<R>& callback,
                                          void (IFTUEScriptedAnswers::*mock)(IFTUEScriptedAnswers::Answer<R>),
                                          std::string_view action) {
    if (!m_Neighbours.InFTUE()) return false;
    // Without a plugged tutorial the action does not fall back to the network. The caller gets
    // null, so that it is not left waiting, and true keeps the action from being sent.
    if (!m_Neighbours.tutorial) {
        Engine::Debug::LogError(std::string(action) + " in the tutorial, but no tutorial service answers it; nothing happens");
        if (callback) callback(nullptr);
        return true;
    }
    (m_Neighbours.tutorial->*mock)(callback);
    return true;
}

// ---- Actions sent at once

void ServerComService::LoadConfigs(ConfigsCallback callback) {
    m_Requests->SendAtOnce(loadConfigsCommand, std::make_shared<GetConfigsCommand>(nullptr), std::move(callback));
}

void ServerComService::GetUserID(Callback<Model::UserIdResponse> callback) {
    // Sent while a token renewal is under way, it is the renewal's own request.
    m_Requests->SendAtOnce(userIdCommand, std::make_shared<GetUserIdCommand>(nullptr), std::move(callback),
                           {.renewal = errorService->RenewalInFlight()});
}

void ServerComService::LoadGameState(Callback<Model::GameStateResponse> completion, std::function<void()> notFound) {
    // The slots take copies before the arguments are moved on. The request answers its own
    // callbacks, so a second load that overwrites the slots does not redirect the answer of the
    // first.
    OnCallback_GameState = completion;
    OnCallback_GameStateNotFound = notFound;
    SendGameStateLoad(std::move(completion), std::move(notFound));
}

// Must be called before Execute, since it installs the handler that receives the answer. Exactly
// one of four things then happens: the completion runs, the missing answer is reported,
// `failureHandled` takes the failure, or the error service gets it with a retry.
template <class Command>
void ServerComService::AnswerWithGameState(const std::shared_ptr<Command>& command, Callback<Model::GameStateResponse> completion,
                                           std::function<bool(const ServerError&)> failureHandled) {
    // The handler is stored in the command itself, so a strong pointer here would make the command
    // own itself and never be freed.
    std::weak_ptr<Command> weak = command;
    command->OnCommandResponse = [this, life = std::weak_ptr<bool>(m_LifeToken), weak, completion = std::move(completion),
                                  failureHandled = std::move(failureHandled)](Model::Ref<Model::GameStateResponse> answer, ServerError error) {
        // Tested before anything else, because `this` is a raw pointer and every step below uses
        // the service or a callback.
        if (life.expired()) return;
        if (error.IsSuccessful()) {
            // A success without a body does not reach the completion, which can therefore count on
            // a non-null answer from this handler. It does not restart the clock either.
            if (!answer) {
                errorService->HandleMissingAnswer(std::move(error));
                return;
            }
            // Restarted before the completion runs, so that an action the completion sends is
            // measured against a fresh clock.
            errorService->RestartInactivityTime(RealtimeNow());
            if (completion) completion(std::move(answer));
            return;
        }
        if (failureHandled && failureHandled(error)) return;
        errorService->HandleError(std::move(error), ServerComRequests::Retry(weak.lock()));
    };
}

void ServerComService::SendGameStateLoad(Callback<Model::GameStateResponse> completion, std::function<void()> notFound) {
    auto command = std::make_shared<GameStateCommand>(nullptr);
    // A new player: the server holds no state. The clock is not restarted.
    AnswerWithGameState(command, std::move(completion), [notFound = std::move(notFound)](const ServerError& error) {
        // DataNotFound counts as handled only if there is a `notFound` to call; without one it
        // goes to the error service like any other code. When it is handled, the completion is not
        // called.
        if (error.eCode != ServerECode::DataNotFound || !notFound) return false;
        notFound();
        return true;
    });
    gameStateCommand = command;
    command->Execute();
}

void ServerComService::CreateGameState(Callback<Model::GameStateResponse> callback) {
    OnCallback_NewGameState = callback;
    auto command = std::make_shared<CreateGameStateCommand>(nullptr);
    // Created by an earlier attempt: answer with the present state instead.
    AnswerWithGameState(command, callback, [this, callback](const ServerError& error) {
        if (error.eCode != ServerECode::DataAlreadyExist) return false;
        LoadPresentStateAfterCreation(callback);
        return true;
    });
    command->Execute();
}

// Answers through the request helper instead of AnswerWithGameState, and has no new-player branch,
// since the server has just said that the state exists. The slots of LoadGameState are left as
// they are.
void ServerComService::LoadPresentStateAfterCreation(Callback<Model::GameStateResponse> callback) {
    auto command = std::make_shared<GameStateCommand>(nullptr);
    std::weak_ptr<GameStateCommand> weak = command;
    command->OnCommandResponse = [this, life = std::weak_ptr<bool>(m_LifeToken), weak, callback = std::move(callback)](
                                     Model::Ref<Model::GameStateResponse> answer, ServerError error) {
        if (life.expired()) return;
        m_Requests->OnCommandResponse<Model::GameStateResponse>(std::move(answer), std::move(error), callback, weak.lock(),
                                                                std::make_shared<ServerComRequests::Settlement>());
    };
    command->Execute();
}

void ServerComService::PurchaseInternalItem(Model::Text storeId, Model::Text itemId, Callback<Model::PurchaseStoreItemResponse> callback) {
    // AcknowledgeIAP uses the same command type and the same slot, so the slot holds whichever of
    // the two kinds of purchase was started last.
    m_Requests->SendAtOnce(purchaseAcknowledgeCommand,
                           std::make_shared<PurchaseAcknowledgeCommand>(std::move(storeId), std::move(itemId), Model::Text(""), nullptr),
                           std::move(callback));
}

void ServerComService::AcknowledgeIAP(Model::Text storeId, Model::Text productId, Model::Text receipt,
                                      Callback<Model::PurchaseStoreItemResponse> callback, std::function<void()> receiptAlreadyUsed) {
    OnCallback_AcknowledgeIAP = callback;
    // Receipt already used: the purchase was granted before; the caller confirms it all the same.
    m_Requests->SendAtOnce(purchaseAcknowledgeCommand,
                           std::make_shared<PurchaseAcknowledgeCommand>(std::move(storeId), std::move(productId), std::move(receipt), nullptr),
                           std::move(callback),
                           {.nullOutcome = ServerECode::ReceiptAlreadyUsed, .onNullOutcome = std::move(receiptAlreadyUsed)});
}

void ServerComService::LoadRaidState(Callback<Model::RaidStateResponse> callback) {
    OnCallback_RaidState = callback;
    // No onNullOutcome is given, unlike in AcknowledgeIAP, so the caller cannot tell "no raid
    // running" from a null that has another cause.
    m_Requests->SendAtOnce(raidStateCommand, std::make_shared<RaidStateCommand>(nullptr), std::move(callback),
                           {.nullOutcome = ServerECode::MissingRaidState});
}

// ---- Ordinary actions

void ServerComService::NextMove(int32_t turn, Callback<Model::PlayerNextMoveResponse> callback) {
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockNextMoveResponse, "NextMove")) return;
    // The last argument decides what becomes of the action when the state has to be reloaded
    // first. Sent sets no condition: the action goes out after the reload.
    m_Requests->SendOrdinary(nextMoveCommand, std::make_shared<PlayerNextMoveCommand>(turn, nullptr), std::move(callback),
                             AfterResync::Sent());
}

void ServerComService::PlayerProfile(Model::Ref<Model::PlayerProfile> profile, Callback<Model::PlayerProfileResponse> callback) {
    m_Requests->SendOrdinary(playerProfileCommand, std::make_shared<PlayerProfileCommand>(std::move(profile), nullptr), std::move(callback),
                             AfterResync::Sent());
}

void ServerComService::ClaimTaskReward(const Model::TaskLayerState& layer, Callback<Model::TaskRewardResponse> callback) {
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockClaimTaskReward, "ClaimTaskReward")) return;
    // Copied out because `layer` is only a reference, and the condition below may run much later,
    // after a reload.
    const int32_t layerIndex = layer.LayerIndex;
    m_Requests->SendOrdinary(taskRewardCommand, std::make_shared<TaskRewardCommand>(layer, nullptr), std::move(callback),
                             AfterResync::SentIf([layerIndex](const Model::GameState& state) {
                                 // A reloaded state without task data, or without a layer of this
                                 // index, gives false, so the claim is not sent.
                                 if (!state.BoardTasksState || !state.BoardTasksState->TaskLayersState) return false;
                                 for (const auto& reloaded : *state.BoardTasksState->TaskLayersState) {
                                     // The first layer with the same index decides. For index 2
                                     // and reloaded layers 1, 2 and 3, layer 1 is passed over,
                                     // layer 2's IsClaimable() is the result, and layer 3 is not
                                     // looked at.
                                     if (reloaded && reloaded->LayerIndex == layerIndex) return reloaded->IsClaimable();
                                 }
                                 return false;
                             }));
}

void ServerComService::UpgradeCapo(const Model::CapoState& capo, int32_t desiredLevel, Callback<Model::UpgradeCapoResponse> callback) {
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockUpgradeCapo, "UpgradeCapo")) return;
    m_Requests->SendOrdinary(upgradeCapoCommand, std::make_shared<UpgradeCapoCommand>(capo, desiredLevel, nullptr), std::move(callback),
                             AfterResync::Sent());
}

void ServerComService::NextBoard(Callback<Model::GameStateResponse> callback) {
    // Without a state, as when no state source is plugged in, the request takes the ordinary path
    // below.
    if (Model::GameState* state = m_Neighbours.State(); state && state->InFTUE) {
        // The tutorial's end: the player's state is created on the server.
        errorService->RestartInactivityTime(RealtimeNow());
        // Cleared when the request starts, not when it is answered, so another NextBoard in the
        // meantime would take the ordinary path. Callers therefore have to ask
        // TutorialHandOverUnderWay() before they let the player act.
        state->InFTUE = false;
        // Raised before the request is made: if the answer came within that call, raising it
        // afterwards would leave the flag up with nothing to lower it.
        m_HandingOver = true;
        // A failed creation goes to the error service and does not reach this callback, so the
        // flag stays up until a retry is answered or InitializeService lowers it.
        CreateGameState([this, life = std::weak_ptr<bool>(m_LifeToken), callback = std::move(callback)](
                            Model::Ref<Model::GameStateResponse> answer) {
            if (life.expired()) return;
            // Over before the caller applies the state, so that its listeners see the server's turn live.
            m_HandingOver = false;
            if (callback) callback(std::move(answer));
        });
        // Raised after the flag is set and the request made, so listeners that ask
        // TutorialHandOverUnderWay() get true as long as the answer is outstanding.
        OnTutorialHandOverStarted.Invoke();
        return;
    }
    m_Requests->SendOrdinary(nextBoardCommand, std::make_shared<NextBoardCommand>(nullptr), std::move(callback), AfterResync::Sent());
}

void ServerComService::UseCard(Model::Text cardId, Callback<Model::UseCardResponse> callback) {
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockUseCard, "UseCard")) return;
    m_Requests->SendOrdinary(useCardCommand, std::make_shared<UseCardCommand>(std::move(cardId), nullptr), std::move(callback),
                             AfterResync::Sent());
}

void ServerComService::SetDefense(Model::RefList<Model::LayoutCapo> defense, Model::PlaceType place,
                                  Callback<Model::SetDefenseResponse> callback) {
    // If a reload comes first and brings raid results, the action is dropped and the caller gets
    // null, so the callback must cope with null. The fights and the shard roster actions below
    // follow the same rule.
    m_Requests->SendOrdinary(setDefenseCommand, std::make_shared<SetDefenseCommand>(std::move(defense), place, nullptr), std::move(callback),
                             AfterResync::NullIfRaidResults());
}

void ServerComService::PlayerCombat(Model::RefList<Model::CombatantData> combatantsData, Callback<Model::CombatResponse> callback) {
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockCombat, "PlayerCombat")) return;
    // Of the requests made here, the three fights set `battle`: this one, PlayerBossFight and
    // RaidCombat.
    m_Requests->SendOrdinary(startLocalCombatCommand, std::make_shared<PlayerCombatCommand>(std::move(combatantsData), nullptr),
                             std::move(callback), AfterResync::NullIfRaidResults(), {.battle = true});
}

void ServerComService::PlayerBossFight(Model::RefList<Model::CombatantData> combatantsData, Callback<Model::CombatResponse> callback) {
    // Both fights take the same scripted answer; the action name only tells them apart in the
    // error log.
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockCombat, "PlayerBossFight")) return;
    m_Requests->SendOrdinary(playerBossFightCommand, std::make_shared<PlayerBossFightCommand>(std::move(combatantsData), nullptr),
                             std::move(callback), AfterResync::NullIfRaidResults(), {.battle = true});
}

void ServerComService::LoadShardRoster(Callback<Model::ShardRosterState> callback) {
    m_Requests->SendOrdinary(loadShardRosterCommand, std::make_shared<ShardRosterCommand>(nullptr), std::move(callback),
                             AfterResync::NullIfRaidResults());
}

void ServerComService::PurchaseShardRoster(const Model::RosterCapoState& rosterCapoState, int32_t rosterRotation,
                                           Callback<Model::PurchaseFromRosterResponse> callback) {
    m_Requests->SendOrdinary(purchaseShardRosterCommand, std::make_shared<PurchaseFromRosterCommand>(rosterCapoState, rosterRotation, nullptr),
                             std::move(callback), AfterResync::NullIfRaidResults());
}

void ServerComService::PurchaseChest(Model::Text chestId, Callback<Model::PurchaseChestResponse> callback) {
    if (AnsweredByTutorial(callback, &IFTUEScriptedAnswers::MockPurchaseChest, "PurchaseChest")) return;
    m_Requests->SendOrdinary(purchaseChestCommand, std::make_shared<PurchaseChestCommand>(std::move(chestId), nullptr), std::move(callback),
                             AfterResync::Sent());
}

// From here on no action asks for a scripted answer, and each is sent after a reload without a
// condition.
void ServerComService::LoadRaidLobby(Callback<Model::RaidLobbyState> callback) {
    m_Requests->SendOrdinary(raidLobbyCommand, std::make_shared<RaidLobbyCommand>(nullptr), std::move(callback), AfterResync::Sent());
}

void ServerComService::StartRaid(Model::Text targetID, int32_t bankScReward, Callback<Model::RaidStateResponse> callback) {
    m_Requests->SendOrdinary(startRaidCommand, std::make_shared<StartRaidCommand>(std::move(targetID), bankScReward, nullptr),
                             std::move(callback), AfterResync::Sent());
}

void ServerComService::EndRaid(Callback<Model::RaidEndResponse> callback) {
    // The raid may already be over when this reaches the server, for instance after a reload.
    // MissingRaidState then comes to the caller as null instead of being handled as an error.
    m_Requests->SendOrdinary(endRaidCommand, std::make_shared<RaidEndCommand>(nullptr), std::move(callback), AfterResync::Sent(),
                             {.nullOutcome = ServerECode::MissingRaidState});
}

void ServerComService::RaidMove(int32_t turn, Callback<Model::RaidMoveResponse> callback) {
    m_Requests->SendOrdinary(raidMoveCommand, std::make_shared<RaidMoveCommand>(turn, nullptr), std::move(callback), AfterResync::Sent());
}

void ServerComService::RaidCombat(Model::PlaceType place, Model::RefList<Model::CombatantData> combatants,
                                  Callback<Model::RaidCombatResponse> callback) {
    // Unlike the two fights above, this one is not dropped when a reload brings raid results.
    m_Requests->SendOrdinary(raidCombatCommand, std::make_shared<RaidCombatCommand>(place, std::move(combatants), nullptr),
                             std::move(callback), AfterResync::Sent(), {.battle = true});
}

void ServerComService::ExtraLapRaid(Model::Text paymentType, Callback<ExtraLapResponse> callback) {
    m_Requests->SendOrdinary(extraLapRaidCommand, std::make_shared<RaidExtraLapCommand>(std::move(paymentType), nullptr), std::move(callback),
                             AfterResync::Sent());
}

void ServerComService::LoadAdControl(Callback<Model::AdControlResponse> callback) {
    m_Requests->SendOrdinary(loadAdControlCommand, std::make_shared<AdControlCommand>(nullptr), std::move(callback), AfterResync::Sent());
}

void ServerComService::AdReward(std::string adControlId, Callback<Model::AdRewardResponse> callback) {
    // The id is taken by value and moved into the command, so it does not depend on the caller's
    // string while the request waits.
    m_Requests->SendOrdinary(adRewardCommand, std::make_shared<AdRewardCommand>(std::move(adControlId), nullptr), std::move(callback),
                             AfterResync::Sent());
}

void ServerComService::LoadDailyOffer(Callback<Model::DailyOfferState> callback) {
    m_Requests->SendOrdinary(dailyOfferCommand, std::make_shared<DailyOfferCommand>(nullptr), std::move(callback), AfterResync::Sent());
}

void ServerComService::PurchaseDailyOffer(int32_t dailyOfferOrder, Callback<Model::PurchaseDailyOfferResponse> callback) {
    // The order number is fixed when the command is built. A reload in between does not change it,
    // and there is no check against the reloaded state like the one in ClaimTaskReward.
    m_Requests->SendOrdinary(purchaseDailyOfferCommand, std::make_shared<PurchaseDailyOfferCommand>(dailyOfferOrder, nullptr),
                             std::move(callback), AfterResync::Sent());
}

}  // namespace DV::ServerCom
