#pragma once
// The game API that views and controllers call for the actions of the player's own board. Each operation
// asks the server facade (or its buildings module); when the answer arrives it reports the analytics
// event that belongs to it, applies the answer to the one player state through the game-state container,
// and only then calls its caller back. A failed request is settled by the error service and calls back
// only once a retry succeeds. A null answer (a resynchronisation made the action obsolete) applies
// nothing, reports nothing and reaches the callback as null.
//
// It also owns the combat service, keeps the move of the last card that moved the token, and links the
// facade to the core services (the player state, the state reload, the profile update of the store).
//
// A scene singleton that lives and dies with its scene. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "src/core/foundation/SingletonAsComponent.h"
#include "src/core/model/Answers.h"
#include "src/core/model/Enums.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/model/SharedRecords.h"
#include "src/core/rules/BoardMoveInfo.h"
#include "src/core/services/CombatService.h"
#include "src/core/services/GameStateSeams.h"
#include "src/core/services/IClientAPIAnalytics.h"

namespace DV::ServerMediation {

class ClientAPIService : public SingletonAsComponent<ClientAPIService> {
public:
    template <class R>
    using Callback = std::function<void(Model::Ref<R>)>;

    ClientAPIService();
    ClientAPIService(const ClientAPIService&) = delete;
    ClientAPIService& operator=(const ClientAPIService&) = delete;
    ~ClientAPIService() override;

    // --- Full state loads (applied whole) ---
    // `notFound` is passed through to the facade: the server holds no state for the player.
    void LoadGameState(std::function<void()> completion, std::function<void()> notFound);
    void CreateGameState(std::function<void()> completion);
    // The next board, applied as newly created; then the level-up report when the level is above 0.
    void LoadNextBoard(std::function<void()> completion);

    // --- Board actions ---
    // The dice move: the callback receives the move record built from the answer (null: nothing happened).
    void NextMove(int32_t turn, Callback<Model::BoardMoveInfo> callback);
    void UpgradeCapo(const Model::CapoState& capo, int32_t desiredLevel, Callback<Model::UpgradeCapoResponse> callback);
    void ClaimTaskReward(const Model::TaskLayerState& layer, Callback<Model::TaskRewardResponse> callback);
    void UpgradeHousing(const Model::HousingState& housing, Callback<Model::UpgradeHousingResponse> callback);
    void RepairHousing(Callback<Model::RepairHouseResponse> callback);
    void RepairBusiness(Callback<Model::RepairBusinessResponse> callback);
    // The callback receives a new profile copied from the answer.
    void UpdatePlayerProfile(const Model::PlayerProfile& profile, Callback<Model::PlayerProfile> callback);
    // A card that moves the token becomes CachedBoardMoveInfo and is reported as a move.
    void UseCardFromDeck(Model::Text cardId, Callback<Model::UseCardResponse> callback);
    void UpgradeBusiness(const Model::BusinessState& business, Callback<Model::UpgradeBusinessResponse> callback);
    void UpgradeBank(const Model::BankState& bank, Callback<Model::UpgradeBankResponse> callback);
    void SetDefenses(Model::RefList<Model::LayoutCapo> defenses, Model::PlaceType place, Callback<Model::SetDefenseResponse> callback);
    void RepairBankSegment(const Model::BankState& bankState, Callback<Model::RepairSegmentResponse> callback);
    // Bank, businesses, housings and wallet, in that order, before the callback.
    void RepairAll(Callback<Model::RepairAllResponse> callback);

    // --- Members ---
    // The combat service, created on the first read.
    CombatService& Combat();
    // The move of the last card that moved the token; a dice move does not change it.
    Model::Ref<Model::BoardMoveInfo> CachedBoardMoveInfo;
    // The copy of the layer of the latest claim (each claim's answer reports its own copy).
    const Model::Ref<Model::TaskLayerState>& TaskInTransit() const { return m_TaskInTransit; }

    // --- Neighbours ---
    // The analytics service, while it exists (null unplugs); shared by every instance.
    static void SetAnalytics(IClientAPIAnalytics* analytics);
    // Plugs the core services into the server facade (its player state, the reload of a
    // resynchronisation) and this API's profile update into the game-state service. Done when an
    // instance awakes; start-up may call it earlier. The links outlive every instance.
    static void ConnectServices();

protected:
    void Awake() override;

private:
    Model::Ref<Model::TaskLayerState> m_TaskInTransit;
    std::unique_ptr<CombatService> m_CombatContainer;
    std::shared_ptr<bool> m_LifeToken = std::make_shared<bool>(true);
};

}  // namespace DV::ServerMediation
