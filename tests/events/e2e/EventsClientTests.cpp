// The live events in the whole client, through its own set-up against the stand-in server: the events
// service starts with the gameplay scene's services and loads the running events; an "eventPremium"
// reward applied to the state reaches it.

#include <gtest/gtest.h>

#include "src/core/services/GameStateService.h"
#include "src/events/service/EventService.h"
#include "tests/e2e/ClientSetupFixture.h"

namespace {

using DV::ServerMediation::EventService;

class EventsClient : public ClientSetupTesting::ClientSetupTest {
protected:
    void StartWithEvent() {
        ASSERT_NO_FATAL_FAILURE(StartServer("gamestate.json"));
        std::string error;
        ASSERT_TRUE(server->StartEvent({{"id", "ev_client"}, {"template", "event_noir"}, {"theme", "raid_scoring_1"},
                                        {"startsInMinutes", -30}, {"lastsMinutes", 600}, {"playerScore", 420}},
                                       &error))
            << error;
        ASSERT_NE(nullptr, StartGame({.moves = 1, .movePause = 5.0}));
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

}  // namespace
