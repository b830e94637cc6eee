/*
 * Carries player actions from the game to the server facade and writes the answers into the
 * game-state store. An action goes out through the facade; when its answer arrives, the store is
 * looked up, analytics are told where an event exists, the store is updated, and the caller's
 * callback runs last, so it sees the new state. A null answer or a missing store gives an action's
 * callback null, whereas the full state loads run their completion in either case. ConnectServices
 * also links the facade and the game-state service back to this service, and must run before they
 * can use those links.
 */
#include "src/core/services/ClientAPIService.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Debug.h"
#include "src/core/server/ServerComSeams.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

namespace {

// Not owned. It is read when an answer arrives, not when the request starts, so the object must
// stay alive until SetAnalytics replaces it or sets null, which turns the events off.
IClientAPIAnalytics* g_Analytics = nullptr;

ServerCom::ServerComService& Facade() { return *ServerCom::ServerComService::Instance(); }

// The store that takes the answers; null (logged) before the game-state service is initialised.
GameStateContainer* Store(std::string_view operation) {
    // Looked up at answer time, so a store created while the request was under way is still used.
    GameStateContainer* container = GameStateService::Instance()->Container();
    if (!container) {
        Engine::Debug::LogError("ClientAPIService." + std::string(operation) +
                                ": the game-state service holds no store; the answer is not applied");
    }
    return container;
}

// An answer handler that applies the answer with the store's matching operation and then calls back;
// a null answer applies nothing and reaches the callback as null.
template <class R>
ServerCom::AnswerCallback<R> Applying(ClientAPIService::Callback<R> callback, const char* operation) {
    // The handler keeps `operation` as a bare pointer until the answer arrives, so it has to be a
    // string literal or something that lives as long.
    return [callback = std::move(callback), operation](Model::Ref<R> answer) {
        if (!answer) {
            if (callback) callback(nullptr);
            return;
        }
        GameStateContainer* store = Store(operation);
        if (!store) {
            // Nothing could be applied: the caller hears of an action that did not happen.
            if (callback) callback(nullptr);
            return;
        }
        // The store has to accept an R here, so a new answer type needs a matching update in the
        // store. The update comes before the callback because the callback takes the answer over
        // by move.
        store->UpdateGameState(*answer);
        if (callback) callback(std::move(answer));
    };
}

// The links between the facade and the core services; they outlive every scene.
class CoreServicesLink final : public ServerCom::IPlayerStateSource,
                               public ServerCom::IGameStateReload,
                               public IPlayerProfileUpdater {
public:
    Model::GameState* CurrentGameState() const override {
        // The IsAlive check comes first so that a question asked after the service has gone gets
        // null and does not reach for the instance.
        return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr;
    }
    void LoadGameState(std::function<void()> completion, std::function<void()> notFound) override {
        ClientAPIService::Instance()->LoadGameState(std::move(completion), std::move(notFound));
    }
    void UpdatePlayerProfile(const Model::PlayerProfile& profile, std::function<void(Model::Ref<Model::PlayerProfile>)> done) override {
        ClientAPIService::Instance()->UpdatePlayerProfile(profile, std::move(done));
    }
};

CoreServicesLink& Link() {
    // Created on first use and kept until the program ends. The services hold plain pointers to
    // it, so it must not become a member of something that is destroyed earlier.
    static CoreServicesLink link;
    return link;
}

}  // namespace

ClientAPIService::ClientAPIService() = default;
ClientAPIService::~ClientAPIService() = default;

void ClientAPIService::Awake() {
    SingletonAsComponent::Awake();
    ConnectServices();
}

// Hands one and the same link object to three services, each of which sees only the interface it
// needs. A second call just sets the same pointers again.
void ClientAPIService::ConnectServices() {
    ServerCom::ServerComService& facade = Facade();
    facade.SetPlayerStateSource(&Link());
    facade.ErrorService().SetGameStateReload(&Link());
    GameStateService::Instance()->SetPlayerProfileUpdater(&Link());
}

void ClientAPIService::SetAnalytics(IClientAPIAnalytics* analytics) { g_Analytics = analytics; }

CombatService& ClientAPIService::Combat() {
    // Created at the first request for it and owned by this service, so the returned reference
    // must not be kept longer than the service lives.
    if (!m_CombatContainer) m_CombatContainer = std::make_unique<CombatService>();
    return *m_CombatContainer;
}

// ---- Full state loads

void ClientAPIService::LoadGameState(std::function<void()> completion, std::function<void()> notFound) {
    Facade().LoadGameState(
        [completion = std::move(completion)](Model::Ref<Model::GameStateResponse> answer) {
            if (answer) {
                // Without a store nothing is applied, but the chain waiting on the load goes on.
                if (GameStateContainer* store = Store("LoadGameState")) store->UpdateGameState(*answer, false);
            }
            // Runs for a null answer too and carries no result, so the caller cannot tell from it
            // whether a state was loaded.
            if (completion) completion();
        },
        std::move(notFound));
}

void ClientAPIService::CreateGameState(std::function<void()> completion) {
    Facade().CreateGameState([completion = std::move(completion)](Model::Ref<Model::GameStateResponse> answer) {
        if (answer) {
            // Without a store nothing is applied, but the chain waiting on the load goes on.
            if (GameStateContainer* store = Store("CreateGameState")) store->UpdateGameState(*answer, false);
        }
        if (completion) completion();
    });
}

void ClientAPIService::LoadNextBoard(std::function<void()> completion) {
    // At the tutorial's end the facade creates the state instead; it is applied the same way.
    Facade().NextBoard([completion = std::move(completion)](Model::Ref<Model::GameStateResponse> answer) {
        if (answer) {
            GameStateContainer* store = Store("LoadNextBoard");
            if (!store) {
                if (completion) completion();  // the chain waiting on the load goes on
                return;
            }
            // The flag is true only here; both full loads above pass false.
            store->UpdateGameState(*answer, true);
            // Sent after the store has the new board, unlike the move event in NextMove. A level
            // of 0 or less sends no event.
            if (g_Analytics && answer->level > 0) g_Analytics->Event_OnLevelUp(answer->level);
        }
        if (completion) completion();
    });
}

// ---- Board actions

void ClientAPIService::NextMove(int32_t turn, Callback<Model::BoardMoveInfo> callback) {
    Facade().NextMove(turn, [callback = std::move(callback)](Model::Ref<Model::PlayerNextMoveResponse> answer) {
        if (!answer) {
            if (callback) callback(nullptr);
            return;
        }
        GameStateContainer* store = Store("NextMove");
        if (!store) {
            if (callback) callback(nullptr);  // nothing applied: as if the action did not happen
            return;
        }
        // Built from the state as it is before the answer.
        auto move = std::make_shared<Model::BoardMoveInfo>(*answer);
        // Sent while the store still holds the state from before the move.
        if (g_Analytics) g_Analytics->Event_PlayerMove(*move);
        store->UpdateGameState(*answer);
        if (callback) callback(std::move(move));
    });
}

void ClientAPIService::UpgradeCapo(const Model::CapoState& capo, int32_t desiredLevel, Callback<Model::UpgradeCapoResponse> callback) {
    Facade().UpgradeCapo(capo, desiredLevel, Applying(std::move(callback), "UpgradeCapo"));
}

void ClientAPIService::ClaimTaskReward(const Model::TaskLayerState& layer, Callback<Model::TaskRewardResponse> callback) {
    // This claim's own copy of the layer: a later claim does not change what this answer reports.
    auto inTransit = std::make_shared<Model::TaskLayerState>();
    inTransit->Clone(&layer);
    // The member refers to the latest claim only. The handler below holds its own reference, so a
    // second claim replaces the member without ending the first claim's copy.
    m_TaskInTransit = inTransit;
    Facade().ClaimTaskReward(layer, [callback = std::move(callback), inTransit](Model::Ref<Model::TaskRewardResponse> answer) {
        if (!answer) {
            if (callback) callback(nullptr);
            return;
        }
        GameStateContainer* store = Store("ClaimTaskReward");
        if (!store) {
            if (callback) callback(nullptr);  // nothing applied: as if the action did not happen
            return;
        }
        if (g_Analytics) {
            const Model::GameState& state = store->gameState;
            Model::CurrencyState deltas;
            // Has to happen before UpdateGameState. With 100 held in the store and 150 in the
            // answer the two differ by 50; after the update both sides would read 150 and the
            // reward would vanish from the event.
            deltas.SetDeltas(state.CurrencyState.get(), answer->CurrencyState.get());
            // The count from before this answer is applied, or 0 when the state has no task
            // record.
            const int32_t tasksCompleted = state.BoardTasksState ? state.BoardTasksState->TasksCompleted : 0;
            g_Analytics->Event_TaskCompleted(*inTransit, tasksCompleted, deltas);
        }
        store->UpdateGameState(*answer);
        if (callback) callback(std::move(answer));
    });
}

void ClientAPIService::UpgradeHousing(const Model::HousingState& housing, Callback<Model::UpgradeHousingResponse> callback) {
    Facade().Module_Buildings().UpgradeHousing(housing, Applying(std::move(callback), "UpgradeHousing"));
}

void ClientAPIService::RepairHousing(Callback<Model::RepairHouseResponse> callback) {
    Facade().Module_Buildings().RepairHousing(Applying(std::move(callback), "RepairHousing"));
}

void ClientAPIService::RepairBusiness(Callback<Model::RepairBusinessResponse> callback) {
    Facade().Module_Buildings().RepairBusiness(Applying(std::move(callback), "RepairBusiness"));
}

void ClientAPIService::UpdatePlayerProfile(const Model::PlayerProfile& profile, Callback<Model::PlayerProfile> callback) {
    // The request gets its own copy, because the caller's profile may be gone before the answer
    // arrives.
    auto body = std::make_shared<Model::PlayerProfile>(profile);
    Facade().PlayerProfile(std::move(body), [callback = std::move(callback)](Model::Ref<Model::PlayerProfileResponse> answer) {
        if (!answer) {
            if (callback) callback(nullptr);
            return;
        }
        GameStateContainer* store = Store("UpdatePlayerProfile");
        if (!store) {
            if (callback) callback(nullptr);  // nothing applied: as if the action did not happen
            return;
        }
        store->UpdateGameState(*answer);
        // The callback expects a plain profile, so a new one is filled from the answer and the
        // response object itself is not passed on.
        auto answered = std::make_shared<Model::PlayerProfile>();
        answered->Clone(answer.get());
        if (callback) callback(std::move(answered));
    });
}

void ClientAPIService::UseCardFromDeck(Model::Text cardId, Callback<Model::UseCardResponse> callback) {
    // The answer may come after this service was destroyed. `life` expires with m_LifeToken, and
    // `this` may be used only after checking it; the store, the analytics and the callback are
    // served either way. A lasting copy of the token held elsewhere would defeat the check.
    Facade().UseCard(std::move(cardId), [this, life = std::weak_ptr<bool>(m_LifeToken),
                                         callback = std::move(callback)](Model::Ref<Model::UseCardResponse> answer) {
        if (!answer) {
            if (callback) callback(nullptr);
            return;
        }
        GameStateContainer* store = Store("UseCardFromDeck");
        if (!store) {
            if (callback) callback(nullptr);  // nothing applied: as if the action did not happen
            return;
        }
        // Any amount but 0 counts as a move, a negative one included. A card that moves nothing
        // leaves CachedBoardMoveInfo holding the previous move.
        if (answer->moveAmount != 0) {
            Model::Ref<Model::BoardMoveInfo> move = Model::BoardMoveInfo::FromCardAnswer(*answer);
            // Set before the store update and the callback, so code run by either can already read
            // the new move.
            if (!life.expired()) CachedBoardMoveInfo = move;
            if (g_Analytics && move) g_Analytics->Event_PlayerMove(*move);
        }
        store->UpdateGameState(*answer);
        if (callback) callback(std::move(answer));
    });
}

void ClientAPIService::UpgradeBusiness(const Model::BusinessState& business, Callback<Model::UpgradeBusinessResponse> callback) {
    Facade().Module_Buildings().UpgradeBusiness(business, Applying(std::move(callback), "UpgradeBusiness"));
}

void ClientAPIService::UpgradeBank(const Model::BankState& bank, Callback<Model::UpgradeBankResponse> callback) {
    Facade().Module_Buildings().UpgradeBank(bank, Applying(std::move(callback), "UpgradeBank"));
}

void ClientAPIService::SetDefenses(Model::RefList<Model::LayoutCapo> defenses, Model::PlaceType place,
                                   Callback<Model::SetDefenseResponse> callback) {
    Facade().SetDefense(std::move(defenses), place, Applying(std::move(callback), "SetDefenses"));
}

void ClientAPIService::RepairBankSegment(const Model::BankState& bankState, Callback<Model::RepairSegmentResponse> callback) {
    // Only the broken segments are handed to the facade, not the rest of the bank state.
    Facade().Module_Buildings().RepairSegment(bankState.SegmentsBroken, Applying(std::move(callback), "RepairBankSegment"));
}

void ClientAPIService::RepairAll(Callback<Model::RepairAllResponse> callback) {
    Facade().Module_Buildings().RepairAll([callback = std::move(callback)](Model::Ref<Model::RepairAllResponse> answer) {
        if (!answer) {
            if (callback) callback(nullptr);
            return;
        }
        GameStateContainer* store = Store("RepairAll");
        if (!store) {
            if (callback) callback(nullptr);  // nothing applied: as if the action did not happen
            return;
        }
        // This answer is applied in four parts and not through UpdateGameState. The callback waits
        // for the last one, the currencies, so it never sees repaired buildings beside the old
        // balance.
        store->UpdateBankState(answer->repairedBank.get(), true);
        store->UpdateBusinesses(answer->repairedBusinesses);
        store->UpdateHousings(answer->repairedHousing);
        store->UpdateCurrencyState(answer->currencies.get());
        if (callback) callback(std::move(answer));
    });
}

}  // namespace DV::ServerMediation
