/*
 * Keeps a local copy of the day's offers, works out what a shard of an offered capo costs, and
 * sends purchases to the server. A load clones the answer into dailyOfferState, then
 * RegisterPromise sets a timer for the daily reset; when it fires, the offers are loaded again and
 * the next timer is set from the new answer. Answers arrive later through callbacks, which hold a
 * weak pointer to m_Life and do nothing once OnDestroy has replaced it. Shared state is updated
 * before a caller's callback runs, so the callback reads the new offers and wallet.
 */
#include "src/store/dailyoffer/DailyOfferService.h"

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "src/board/construction/BoardCreator.h"
#include "src/core/model/DateText.h"
#include "src/core/rules/FormulaService.h"
#include "src/core/server/ServerComService.h"
#include "src/core/services/ConfigMediationService.h"
#include "src/core/services/GameStateService.h"

namespace DV::ServerMediation {

namespace {

Model::GameState* State() { return GameStateService::IsAlive() ? GameStateService::Instance()->GameState() : nullptr; }
GameStateContainer* Container() { return GameStateService::IsAlive() ? GameStateService::Instance()->Container() : nullptr; }

bool HasOffers(const Model::DailyOfferState* state) { return state && state->offers && !state->offers->empty(); }

}  // namespace

void DailyOfferService::Awake() {
    SingletonAsComponent::Awake();
    ViewController::SetDailyOfferService(this);
    Capos::CapoDetailNeighbours().dailyOffers = this;
}

void DailyOfferService::OnDestroy() {
    SingletonAsComponent::OnDestroy();
    // The pointers are cleared only while they still name this object, so the late destruction of
    // an old instance does not unregister a newer one.
    if (ViewController::DailyOfferService() == this) ViewController::SetDailyOfferService(nullptr);
    if (Capos::CapoDetailNeighbours().dailyOffers == this) Capos::CapoDetailNeighbours().dailyOffers = nullptr;
    if (m_BoardCreated) m_BoardCreated->Remove(m_BoardCreatedToken);
    m_BoardCreated = nullptr;
    if (m_NewPromise && PromiseService::IsAlive()) PromiseService::Instance()->CancelPromise(m_NewPromise);
    m_NewPromise.reset();
    // Putting a new bool here frees the old one, so the weak pointers captured by waiting
    // callbacks expire and late server answers leave this object alone.
    m_Life = std::make_shared<bool>(true);
}

// --- Start-up ---

void DailyOfferService::InitializeService(ServiceReadyCallback serviceReadyCallback) {
    const Model::GameState* state = State();
    // In the tutorial nothing is loaded yet. The callback runs at once so that start-up does not
    // wait for the tutorial to end, and the real load comes from the board subscription.
    if (state && state->InFTUE) {
        WaitForBoardAfterTutorial();
        if (serviceReadyCallback) serviceReadyCallback();
        return;
    }
    Engine::Debug::Log("InitializeService: DailyOfferService");
    std::weak_ptr<bool> life = m_Life;
    LoadDailyOffers([this, life, ready = std::move(serviceReadyCallback)] {
        if (life.expired()) return;
        Engine::Debug::Log("[DAILYOFFER]: LoadDailyOffers completed!");
        RegisterPromise();
        OnDailyOffersChanged.Invoke();
        m_IsReady = true;
        if (ready) ready();
    });
}

void DailyOfferService::WaitForBoardAfterTutorial() {
    if (m_BoardCreated || !Construction::BoardCreator::IsAlive()) return;
    m_BoardCreated = &Construction::BoardCreator::Instance()->OnBoardCreated;
    m_BoardCreatedToken = m_BoardCreated->Add(this, [this] {
        // The handler serves one board. It clears the pointer before calling InitializeService,
        // because with the tutorial still running that call comes back to
        // WaitForBoardAfterTutorial, which subscribes only while the pointer is null.
        if (m_BoardCreated) m_BoardCreated->Remove(m_BoardCreatedToken);
        m_BoardCreated = nullptr;
        m_BoardCreatedToken = 0;
        InitializeService(nullptr);
    });
}

// --- Permission and loading ---

bool DailyOfferService::PermissionDailyOffer() const {
    const Model::GameState* state = State();
    if (!state || !ConfigMediationService::IsAlive()) return false;
    const auto game = ConfigMediationService::Instance()->GetGameConfig();
    // The unlock level itself is enough: with RaidUnlockedAtLevel 5, stage 4 is refused and stage
    // 5 goes on to the capo count, where two capos are refused and three pass.
    if (!game || state->CurrentStageID < game->RaidUnlockedAtLevel) return false;
    return state->CapoStates && static_cast<int>(state->CapoStates->size()) >= REQUIRED_MIN_CAPOS_TO_SEND_REQUEST;
}

void DailyOfferService::LoadDailyOffers(std::function<void()> completionCallback) {
    if (!PermissionDailyOffer()) {
        Engine::Debug::Log("[DAILYOFFER] LoadDailyOffers -> DailyOffer permission denied!");
        // A refusal still completes the call, so start-up goes on without offers, and
        // OnNextBoardLoaded asks again at a later board.
        if (completionCallback) completionCallback();
        return;
    }
    std::weak_ptr<bool> life = m_Life;
    ServerCom::ServerComService::Instance()->LoadDailyOffer(
        [this, life, done = std::move(completionCallback)](Model::Ref<Model::DailyOfferState> answer) {
            if (life.expired() || !answer) return;
            if (!dailyOfferState) dailyOfferState = std::make_shared<Model::DailyOfferState>();
            // The answer is copied into the existing record instead of replacing it, so code that
            // already holds dailyOfferState sees the new offers too.
            dailyOfferState->Clone(answer.get());
            if (GameStateContainer* store = Container()) store->UpdateServerTime(answer->serverTime);
            if (GameStateService::IsAlive()) GameStateService::Instance()->SetDirty();
            if (done) done();
        });
}

// --- Reset promise ---

void DailyOfferService::RegisterPromise() {
    if (!dailyOfferState || Model::TextOrEmpty(dailyOfferState->resetDateTime).empty()) return;
    // A reset at 00:00:00 gives a promise at 00:00:10, so the reload asks the server once the
    // reset has passed and not on its edge.
    const Model::Text time = FormulaService::AddExtraTimeInSeconds(*dailyOfferState->resetDateTime, kResetExtraSeconds, true);
    if (!time) return;
    Engine::Debug::Log(std::string("[DAILYOFFER]: RegisterPromise ") + PROMISE_KEY + " at: [" + *time + "]");
    std::weak_ptr<bool> life = m_Life;
    m_NewPromise = PromiseService::Instance()->BuildPromise(Model::PromiseType::dailyOffer, PROMISE_KEY, *time,
                                                            [this, life](const std::string& key) {
                                                                if (!life.expired()) OnPromiseComplete(key);
                                                            });
}

void DailyOfferService::OnPromiseComplete(const std::string& key) {
    Engine::Debug::Log("[DAILYOFFER]: OnPromiseComplete " + key);
    // The finished handle is dropped before the reload, so OnDestroy has nothing old to cancel
    // while the answer is awaited. RegisterPromise fills it again after the load.
    m_NewPromise.reset();
    LoadThenAnnounce();
}

void DailyOfferService::LoadThenAnnounce() {
    std::weak_ptr<bool> life = m_Life;
    LoadDailyOffers([this, life] {
        if (life.expired()) return;
        Engine::Debug::Log("[DAILYOFFER]: LoadDailyOffers completed!");
        RegisterPromise();
        OnDailyOffersChanged.Invoke();
    });
}

void DailyOfferService::OnNextBoardLoaded() {
    Engine::Debug::Log("[DAILYOFFER]: OnNextBoardLoaded");
    // Covers a player who has come to qualify since the last try, for example by gaining a third
    // capo. Once offers are held, a board change loads nothing and the refresh is left to the
    // reset timer.
    if (!PermissionDailyOffer() || HasOffers(dailyOfferState.get())) return;
    LoadThenAnnounce();
}

bool DailyOfferService::IsPurchaseSafeZone() const {
    if (!PromiseService::IsAlive()) return false;
    const double left = PromiseService::Instance()->GetStatus(PROMISE_KEY);
    // The comparison is strict: 10 left is already outside the zone and 10.5 is inside. The answer
    // thus turns to no shortly before the timer reloads the offers.
    return left >= 0 && left > PURCHASE_SAFEZONE_THRESHOLD;
}

// --- Cost and purchase ---

int32_t DailyOfferService::OfferCost(const Model::DailyOfferState* offers, const Model::DailyOfferConfig* config, int32_t order,
                                     const std::function<int32_t(const std::string& capoId)>& rarityOf) {
    // The price is joined from two lists by order: the player's offers say which capo is sold, and
    // the configuration says in which currency. In both, the first entry with the order wins.
    if (!offers || !offers->offers || !config || !config->offers) return -1;
    const Model::DailyOfferData* offer = nullptr;
    for (const auto& entry : *offers->offers)
        if (entry && entry->order == order) {
            offer = entry.get();
            break;
        }
    const Model::OfferData* configured = nullptr;
    for (const auto& entry : *config->offers)
        if (entry && entry->order == order) {
            configured = entry.get();
            break;
        }
    if (!offer || !configured) return -1;
    const auto price = Engine::Json::EnumFromName<Model::PriceType>(Model::TextOrEmpty(configured->priceType));
    if (!price || *price == Model::PriceType::ad || !config->costPerShard) return -1;
    const auto& costs = *price == Model::PriceType::hc ? config->costPerShard->hc : config->costPerShard->sc;
    const int32_t rarity = rarityOf ? rarityOf(std::string(Model::TextOrEmpty(offer->capoId))) : 0;
    // Testing for less than 1 first keeps a negative rarity from turning into a huge size_t. With
    // costs 5, 10 and 20, rarity 3 reads index 2 and gives 20, while rarity 0 or 4 gives -1.
    if (!costs || rarity < 1 || static_cast<size_t>(rarity) > costs->size()) return -1;
    return (*costs)[rarity - 1];
}

int32_t DailyOfferService::GetDailyOfferCost(int32_t order) const {
    if (!ConfigMediationService::IsAlive()) return -1;
    const auto config = ConfigMediationService::Instance()->DailyOfferConfig();
    // An unknown capo yields rarity 0, which OfferCost turns into -1.
    return OfferCost(dailyOfferState.get(), config.get(), order, [](const std::string& capoId) {
        const auto capo = ConfigMediationService::Instance()->GetCapoConfig(capoId);
        return capo ? capo->Rarity : 0;
    });
}

void DailyOfferService::PurchaseDailyOffer(int32_t dailyOfferOrder, PurchaseCallback completionCallback) {
    std::weak_ptr<bool> life = m_Life;
    ServerCom::ServerComService::Instance()->PurchaseDailyOffer(
        dailyOfferOrder, [this, life, done = std::move(completionCallback)](Model::Ref<Model::PurchaseDailyOfferResponse> answer) {
            if (life.expired() || !answer) return;
            if (answer->dailyOffer) {
                if (!dailyOfferState) dailyOfferState = std::make_shared<Model::DailyOfferState>();
                dailyOfferState->Clone(answer->dailyOffer.get());
            }
            if (GameStateContainer* store = Container()) {
                store->UpdateCapoState(answer->capos);
                store->UpdateCurrencyState(answer->currencies.get());
                store->UpdateBoardTasksState(answer->boardTasks.get());
            }
            if (GameStateService::IsAlive()) GameStateService::Instance()->SetDirty();
            // The callback comes last, so it finds the purchase already applied.
            // OnDailyOffersChanged is not raised here; the buyer learns of the change through this
            // callback.
            if (done) done(answer);
        });
}

// --- Developer operations ---

void DailyOfferService::PrintPromise() const {
    const double left = PromiseService::IsAlive() ? PromiseService::Instance()->GetStatus(PROMISE_KEY) : -1;
    Engine::Debug::Log(fmt::format("TIME TO EXPIRE: {0}", left));
}

void DailyOfferService::RegisterPromiseX() {
    PromiseService* promises = PromiseService::Instance();
    if (m_NewPromise) promises->CancelPromise(m_NewPromise);
    if (auto kept = promises->promises.find(PROMISE_KEY); kept != promises->promises.end()) promises->CancelPromise(kept->second);
    const std::string now = FormulaService::ToServerDateFormat(Model::DateNow());
    const Model::Text time = FormulaService::AddExtraTimeInSeconds(now, 10, true);
    if (!time) return;
    Engine::Debug::Log(fmt::format("[DAILYOFFER]: RegisterPromise {0} at: [{1}] -> now: {2}", PROMISE_KEY, *time, now));
    // This promise is due 10 seconds from now and its callback only logs. It takes the place of
    // the reset timer cancelled above, so its end reloads nothing.
    m_NewPromise = promises->BuildPromise(Model::PromiseType::dailyOffer, PROMISE_KEY, *time, [](const std::string& key) {
        Engine::Debug::Log("[DAILYOFFER]: TEST EXPIRED " + key);
    });
}

}  // namespace DV::ServerMediation
