// The live events in the whole client, through its own set-up against the stand-in server: the events
// service starts with the gameplay scene's services and loads the running events; an "eventPremium"
// reward applied to the state reaches it.

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/prefs/Settings.h"
#include "src/analytics/wiring/AnalyticsWiring.h"
#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "src/events/window/EventPopupsViewController.h"
#include "src/events/window/EventsController.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using DV::ServerMediation::EventService;

class EventsClient : public ClientSetupTesting::ClientSetupTest {
protected:
    void StartWithEvent(AutomaticPlayer::Options options = {.moves = 1, .movePause = 5.0}) {
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
        std::string error;
        ASSERT_TRUE(server->StartEvent({{"id", "ev_client"}, {"template", "event_noir"}, {"theme", "raid_scoring_1"},
                                        {"startsInMinutes", -30}, {"lastsMinutes", 600}, {"playerScore", 420}},
                                       &error))
            << error;
        ASSERT_NE(nullptr, StartGame(options));
        ASSERT_TRUE(Run([&] {
            const auto* service = Engine::Object::FindObjectOfType<EventService>();
            return service && service->IsReady();
        }, "the events service"));
    }
    void Finish() {
        ASSERT_TRUE(Run([&] { return automatic->IsFinished(); }, "the run"));
        EXPECT_EQ(0, automatic->ExitCode());
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& request : server->Requests())
            if (request.path == "/dunvarro/v1/" + path) ++n;
        return n;
    }
};

TEST_F(EventsClient, TheGameplaySceneStartsTheEventsServiceWhichLoadsTheRunningEvents) {
    ASSERT_NO_FATAL_FAILURE(StartWithEvent());
    EventService* service = Engine::Object::FindObjectOfType<EventService>();
    EXPECT_EQ(service, EventService::Instance()) << "the scene's service is the singleton";
    EXPECT_EQ(1, Count("player/events")) << "loaded once at the gameplay start";
    ASSERT_NE(nullptr, service->GetEvent("ev_client"));
    ASSERT_NE(nullptr, service->GetEventState("ev_client"));
    EXPECT_EQ(420, service->GetEventState("ev_client")->score);
    EXPECT_TRUE(logs.Sink().ContainsSubstring("InitializeService: EventService"));
    EXPECT_NE(nullptr, EventService::GetPromiseForEventId("ev_client")) << "the wake-up at the event's end";

    // The store's reward of the pass, applied to the state, turns premium on in the service.
    auto reward = std::make_shared<DV::Model::RewardData>();
    reward->Type = "eventPremium";
    reward->SubType = "event_noir";
    reward->Amount = 1;
    DV::ServerMediation::GameStateService::Instance()->Container()->ApplyRewards(
        std::vector<DV::Model::Ref<DV::Model::RewardData>>{reward}, DV::Model::RewardDataSource::StorePurchase);
    EXPECT_TRUE(service->GetEventState("ev_client")->premium);
    Finish();
}

// Told to, the automatic player opens the events window after its moves and claims every reached
// reward: 420 points reach the milestones at 200 and 400 of the player's bracket; without the pass
// only the free ones. Each claim is reported as a virtual purchase of the "eventReward" action.
TEST_F(EventsClient, TheAutomaticPlayerClaimsEveryReachedReward) {
    struct LinesFile {
        ~LinesFile() { Engine::Settings::ClearOverride(DV::AnalyticsWiring::SETTING_LinesFile); }
    } linesFile;
    const std::string lines = std::filesystem::temp_directory_path() / ("dv-events-analytics-" + std::to_string(getpid()) + ".jsonl");
    std::filesystem::remove(lines);
    Engine::Settings::Override(DV::AnalyticsWiring::SETTING_LinesFile, lines);
    ASSERT_NO_FATAL_FAILURE(StartWithEvent({.moves = 1, .movePause = 0.5, .claimEvents = true}));
    ASSERT_NO_FATAL_FAILURE(Finish());
    DV::AnalyticsWiring::UnplugAnalytics();  // writes what is queued
    int claimsReported = 0;
    {
        std::ifstream in(lines);
        std::string text;
        while (std::getline(in, text))
            claimsReported += text.find("\"tq_virtual_purchase\"") != std::string::npos && text.find("\"eventReward\"") != std::string::npos;
    }
    std::filesystem::remove(lines);
    EXPECT_EQ(2, claimsReported);
    EXPECT_EQ(2, Count("player/collect-reward"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Events: the automatic player claimed 2 rewards"));
    // The rewards tab reported the event's start, once.
    int started = 0;
    for (const auto& entry : logs.Sink().Entries())
        started += entry.message == "Analytics: the start of event ev_client is reported";
    EXPECT_EQ(1, started);
    const auto kept = server->Player().Get().gameState;
    ASSERT_TRUE(kept.has_value());
    const auto& states = kept->at("playerEvents").as_array();
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(2u, states[0].as_object().at("rewardsCollected").as_array().size());
    EXPECT_TRUE(states[0].as_object().at("premiumRewardsCollected").as_array().empty());
}

// The event ends on the server: the next list reports it with its late rewards (granted by the
// server), and the event-ended pop-up shows them without applying them a second time.
TEST_F(EventsClient, AnEndedEventOpensTheEventEndedPopUpWithItsLateRewards) {
    ASSERT_NO_FATAL_FAILURE(StartWithEvent({.moves = 1, .movePause = 30.0}));
    EventService* service = EventService::Instance();
    ASSERT_TRUE(Run([&] { return Engine::Object::FindObjectOfType<DV::ViewController::EventPopupsViewController>() != nullptr; },
                    "the event pop-ups"));
    std::string error;
    ASSERT_TRUE(server->StartEvent({{"id", "ev_client"}, {"template", "event_noir"}, {"theme", "raid_scoring_1"},
                                    {"startsInMinutes", -600}, {"lastsMinutes", 60}, {"playerScore", 420}},
                                   &error))
        << error;
    const int64_t hc = State().CurrencyState->HardCurrency;
    bool loaded = false;
    service->LoadEventsList([&] { loaded = true; });
    ASSERT_TRUE(Run([&] { return loaded; }, "the reload"));
    auto* popup = DV::ViewController::EventPopupsViewController::Instance()->eventResultsPopup.Get();
    ASSERT_TRUE(Run([&] { return popup->CanBeClosed(); }, "the event-ended pop-up"));
    ASSERT_TRUE(popup->lateRewards.has_value());
    EXPECT_FALSE(popup->lateRewards->empty());
    EXPECT_TRUE(popup->rewardsLabel->ActiveSelf());
    EXPECT_FALSE(popup->noRewardsLabel->ActiveSelf());
    EXPECT_LE(popup->showcase->Shown(), 4);
    EXPECT_GT(popup->showcase->Shown(), 0);
    EXPECT_EQ("Event over", popup->txt_EventTitle->GetText());
    EXPECT_EQ(hc, State().CurrencyState->HardCurrency) << "late rewards are only shown";
    EXPECT_TRUE(logs.Sink().ContainsSubstring("EVENT: OnEventsExpired -> ev_client"));
    EXPECT_TRUE(logs.Sink().ContainsSubstring("Analytics: the end of event ev_client is reported"));
    EXPECT_FALSE(DV::ViewController::EventsController::Instance()->hasCurrentEvent) << "no event left";
    // Its button closes it and reveals the rewards, which the automatic player takes.
    popup->btnConfirm->Press();
    ASSERT_TRUE(Run([&] { return popup->IsClosed(); }, "the pop-up's close"));
    EXPECT_EQ(hc, State().CurrencyState->HardCurrency) << "still only shown";
    Finish();
}

}  // namespace
