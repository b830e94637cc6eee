// The live events service over the client stack (facade, state store, real HTTPS on loopback) against
// the stand-in server's play mode, both on the manual clock: the first load with its wake-up at the
// nearest boundary + 10 s, the reload it starts with the expiry reported before the change, the claims
// (a refused one shows the dialog and applies nothing), the premium pass bought with hard currency
// arriving as an "eventPremium" reward, raid states, and the return from a raid.

#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "src/core/foundation/Promise.h"
#include "src/events/service/EventService.h"
#include "tests/board/support/BoardLoopback.h"
#include "tests/core/support/CoreTestSupport.h"

namespace {

using namespace std::chrono;
using DV::ServerMediation::EventService;
using DV::ServerMediation::GameStateService;

constexpr double kStep = 0.25;
constexpr const char* kBase = "/dunvarro/v1/";

struct RewardsOpener : DV::Events::IEventsRewardsOpener {
    int opened = 0;
    void OpenRewardsTab() override { ++opened; }
};

class EventServiceEndToEnd : public BoardTestSupport::BoardLoopbackTest {
protected:
    void SetUp() override {
        DevServer::ServerOptions options = PlayerAt("events_e2e", 3);
        // One clock for both sides: the server reads the client's manual clock.
        options.clock = [] { return Engine::Clock::UtcNow(); };
        ASSERT_NO_FATAL_FAILURE(Connect(options));
        bool ready = false;
        DV::ServerMediation::ConfigMediationService::Instance()->LoadConfigs([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "configs"));
        DV::ServerCom::ServerComService::Instance()->InitializeService(nullptr);
        ready = false;
        api->LoadGameState([&] { ready = true; }, [] { ADD_FAILURE() << "no game state"; });
        ASSERT_TRUE(Run([&] { return ready; }, "game state"));
        DV::Events::EventNeighbours().rewardsOpener = &opener;
        DV::Events::EventNeighbours().returnedFromRaid = &returnedFromRaid;
        GameStateService::Instance()->SetEventPremiumActivator(EventService::Instance());
    }
    void TearDown() override {
        if (GameStateService::IsAlive()) GameStateService::Instance()->SetEventPremiumActivator(nullptr);
        DV::Events::EventNeighbours() = {};
        Disconnect();
        Promise::Shutdown();
    }
    // An event whose milestone i (1 to 3) needs 100 * i points: free 10 * i hc, premium 100 * i sc.
    void StartEvent(const std::string& id, int startsIn, int lasts, int score = 0, const std::string& templateId = "event_noir") {
        boost::json::array milestones;
        for (int i = 1; i <= 3; ++i) {
            boost::json::array free{boost::json::object{{"type", "currency"}, {"subType", "hc"}, {"amount", 10 * i}}};
            boost::json::array premium{boost::json::object{{"type", "currency"}, {"subType", "sc"}, {"amount", 100 * i}}};
            milestones.push_back(boost::json::object{{"id", i}, {"score", 100 * i}, {"rewards", free}, {"premiumRewards", premium}});
        }
        boost::json::array brackets{boost::json::object{{"id", 1}, {"levelRange", boost::json::array{1, 99}}, {"milestones", milestones}}};
        std::string error;
        ASSERT_TRUE(server->StartEvent({{"id", id}, {"template", templateId}, {"theme", "raid_scoring_1"}, {"startsInMinutes", startsIn},
                                        {"lastsMinutes", lasts}, {"playerScore", score}, {"rewardBrackets", brackets}},
                                       &error))
            << error;
    }
    void StartService() {
        service = EventService::Instance();
        service->OnEventsExpired.Add([this](const std::string& id) { heard.push_back("expired " + id); });
        service->OnEventsChanged.Add([this] { heard.push_back("changed"); });
        bool ready = false;
        service->InitializeService([&] { ready = true; });
        ASSERT_TRUE(Run([&] { return ready; }, "the events service"));
        EXPECT_TRUE(service->IsReady());
    }
    bool Run(const std::function<bool()>& condition, const char* what, double seconds = 10.0) {
        return player->RunUntil(condition, seconds, what, kStep);
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& request : server->Requests())
            if (request.method + " " + request.path.substr(std::string(kBase).size()) == line) ++n;
        return n;
    }
    static int64_t Hc() { return GameStateService::Instance()->GameState()->CurrencyState->HardCurrency; }
    static int64_t Sc() { return GameStateService::Instance()->GameState()->CurrencyState->SoftCurrency; }

    Engine::ScopedLogCapture logs;
    EventService* service = nullptr;
    std::vector<std::string> heard;
    RewardsOpener opener;
    Engine::Event<> returnedFromRaid;
};

TEST_F(EventServiceEndToEnd, AWakeUpAtTheNearestBoundaryReloadsReportsTheExpiryAndArmsTheNext) {
    StartEvent("ev_a", -5, 6, 150);
    StartEvent("ev_b", 4, 60);
    ASSERT_NO_FATAL_FAILURE(StartService());
    ASSERT_TRUE(service->EventsList.has_value());
    EXPECT_EQ(2u, service->EventsList->size());
    ASSERT_NE(nullptr, service->GetEventState("ev_a"));
    EXPECT_EQ(150, service->GetEventState("ev_a")->score);
    EXPECT_EQ(nullptr, service->GetEventState("ev_b")) << "no state for a scheduled event";
    EXPECT_EQ((std::vector<std::string>{"changed"}), heard);
    ASSERT_NE(nullptr, EventService::GetPromiseForEventId("ev_a")) << "the end of ev_a comes first";
    EXPECT_EQ(nullptr, EventService::GetPromiseForEventId("ev_b"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("EVENT: RegisterPromise ev_a at: ["));

    // Nothing before the end + 10 s.
    player->RunFor(55.0, kStep);
    EXPECT_EQ(1, Count("GET player/events"));
    heard.clear();
    ASSERT_TRUE(Run([&] { return Count("GET player/events") == 2; }, "the wake-up", 20.0));
    ASSERT_TRUE(Run([&] { return !heard.empty(); }, "the reload"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("EVENT: OnPromiseComplete ev_a"));
    EXPECT_EQ((std::vector<std::string>{"expired ev_a", "changed"}), heard) << "the expiry before the change";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("EVENT: OnEventsExpired -> ev_a"));
    ASSERT_TRUE(service->EventsWithLateRewards.has_value());
    ASSERT_EQ(1u, service->EventsWithLateRewards->size());
    EXPECT_EQ(1u, service->EventsWithLateRewards->front()->lateRewards->size()) << "milestone 1's free reward";
    ASSERT_EQ(1u, service->EventsList->size());
    EXPECT_NE(nullptr, EventService::GetPromiseForEventId("ev_b")) << "the next boundary, armed after the reload";
}

TEST_F(EventServiceEndToEnd, ClaimsApplyTheServersRewardsAndARefusalAppliesNothing) {
    StartEvent("ev_claim", -5, 60, 250);
    ASSERT_NO_FATAL_FAILURE(StartService());
    const int64_t hc = Hc();
    heard.clear();
    DV::Model::Ref<DV::Model::EventState> answered;
    bool called = false;
    service->CollectEventReward("ev_claim", 2, false, [&](auto state, auto rewards) {
        called = true;
        answered = state;
        ASSERT_TRUE(rewards.has_value());
        EXPECT_EQ(1u, rewards->size());
    });
    ASSERT_TRUE(Run([&] { return called; }, "the claim"));
    ASSERT_NE(nullptr, answered);
    EXPECT_EQ(hc + 20, Hc()) << "applied from the answer's rewards";
    EXPECT_EQ((std::vector<int32_t>{2}), *service->GetEventState("ev_claim")->rewardsCollected);
    EXPECT_EQ((std::vector<std::string>{"changed"}), heard);

    // Premium without the pass: the server refuses, the dialog shows, the caller hears (null, null) and
    // nothing is applied.
    called = false;
    bool nothing = false;
    const int64_t sc = Sc();
    service->CollectEventReward("ev_claim", 1, true, [&](auto state, auto rewards) {
        called = true;
        nothing = !state && !rewards;
    });
    ASSERT_TRUE(Run([&] { return !dialogs.shown.empty() && called; }, "the refusal's dialog"));
    EXPECT_TRUE(nothing);
    EXPECT_EQ(sc, Sc());
    EXPECT_TRUE(service->GetEventState("ev_claim")->premiumRewardsCollected->empty());

    // No state held for the event: (null, null) at once, nothing sent.
    const size_t sent = server->RequestCount();
    bool nulls = false;
    service->CollectEventReward("ev_unknown", 1, false, [&](auto state, auto rewards) { nulls = !state && !rewards; });
    EXPECT_TRUE(nulls);
    EXPECT_EQ(sent, server->RequestCount());
}

TEST_F(EventServiceEndToEnd, ThePassBoughtWithHardCurrencyTurnsPremiumOnThroughTheReward) {
    StartEvent("ev_pass", -5, 60, 150);
    ASSERT_NO_FATAL_FAILURE(StartService());
    const auto item = EventService::GetPremiumItem("event_noir");
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("com.dunvarro.store.eventpass_noir", *item->id);
    EXPECT_EQ(nullptr, EventService::GetPremiumItem("event_none"));
    // The store's purchase route answers the pass as the server does: the reward and the new wallet.
    server->ScriptReply("POST", std::string(kBase) + "player/purchase-store-item",
                        DevServer::Reply::Json(200, R"({"rewards":[{"type":"eventPremium","subType":"event_noir","amount":1}],)"
                                                    R"("currencies":{"sc":1000,"hc":5},"boardTasks":null})"));
    heard.clear();
    bool done = false;
    service->PurchasePremiumMode(*item->id, [&](auto answer) { done = answer != nullptr; });
    ASSERT_TRUE(Run([&] { return done; }, "the pass"));
    EXPECT_TRUE(service->GetEventState("ev_pass")->premium);
    EXPECT_EQ((std::vector<std::string>{"changed"}), heard);
    EXPECT_EQ(5, Hc());
    EXPECT_EQ(1, Count("POST player/purchase-store-item"));

    // Through the phone's store: none here, so no purchase and a null answer.
    bool nullAnswer = false;
    service->PurchasePremiumMode("com.dunvarro.store.eventpass_casino", [&](auto answer) { nullAnswer = answer == nullptr; });
    EXPECT_TRUE(nullAnswer);
    EXPECT_EQ(1, Count("POST player/purchase-store-item"));
}

TEST_F(EventServiceEndToEnd, PremiumRaidStatesAndTheReturnFromARaidFollowTheHeldLists) {
    StartEvent("ev_live", -5, 60, 100);
    StartEvent("ev_soon", 30, 60, 0, "event_casino");
    ASSERT_NO_FATAL_FAILURE(StartService());
    heard.clear();
    service->ActivatePremium("event_casino");
    EXPECT_TRUE(heard.empty()) << "a template of a scheduled event only";

    // A raid state for an event not held is dropped, the change still raised.
    DV::Model::EventState other;
    other.id = "ev_other";
    other.score = 5;
    service->UpdateEventState(&other);
    EXPECT_EQ(nullptr, service->GetEventState("ev_other"));
    EXPECT_EQ((std::vector<std::string>{"changed"}), heard);
    service->UpdateEventState(nullptr);
    EXPECT_EQ(1u, heard.size());

    // Score 100 and milestone 1 at exactly 100: the window stays shut; at 150 it opens.
    returnedFromRaid.Invoke();
    EXPECT_EQ(0, opener.opened);
    DV::Model::EventState raised = *service->GetEventState("ev_live");
    raised.score = 150;
    service->UpdateEventState(&raised);
    EXPECT_EQ(150, service->GetEventState("ev_live")->score);
    returnedFromRaid.Invoke();
    EXPECT_EQ(1, opener.opened);
    // Out of range bracket: no ladder, no opening.
    raised.bracketId = 7;
    service->UpdateEventState(&raised);
    returnedFromRaid.Invoke();
    EXPECT_EQ(1, opener.opened);
}

}  // namespace
