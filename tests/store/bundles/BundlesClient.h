#pragma once
// The whole client through its own set-up against the stand-in server and the stand-in phone store,
// on one manual clock: the client's device clock, its promises and the server's time. The
// configuration package and the player's state are copies the test may edit; the client can be
// stopped and started again on the same device (preferences and purchases kept).

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "app/AutomaticPlayer.h"
#include "app/ClientSetup.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Debug.h"
#include "platform/core/Player.h"
#include "platform/core/Time.h"
#include "platform/json/Json.h"
#include "platform/net/CurlTransport.h"
#include "platform/prefs/Prefs.h"
#include "src/board/reset/BoardReset.h"
#include "src/core/foundation/Promise.h"
#include "src/core/services/GameStateService.h"
#include "src/store/bundles/BundleService.h"
#include "src/store/dailyoffer/DailyOfferService.h"
#include "src/store/wiring/StoreWiring.h"
#include "tests/core/support/CoreTestSupport.h"
#include "tests/store/purchases/StorePathsFixture.h"
#include "tests/support/ClientBoot.h"

namespace BundlesTesting {

using DV::ServerMediation::BundleService;
using DV::ServerMediation::DailyOfferService;

inline Engine::UtcTime Utc(const char* text) {
    return DV::Model::DateToUtc(*DV::Model::ReadDateText(text, DV::Model::ZonelessDate::Utc));
}

class BundlesClient : public StoreTesting::StorePaths {
protected:
    // The server on the manual clock set to `now`, serving edited copies of the fixtures.
    void StartServer(const char* now, const Edit& editState = {}, const Edit& editConfigs = {},
                     const char* stateFixture = "gamestate.json") {
        Engine::Clock::SetUtcNow(Utc(now));
        StorePaths::StartServer(editState, false, editConfigs ? editConfigs : Edit([](boost::json::object&) {}), stateFixture,
                                [] { return Engine::Clock::UtcNow(); });
    }

    // A client start on the kept device; it runs until both services are ready on a built board.
    void StartClient(AutomaticPlayer::Options options = {.moves = 1, .movePause = 1.0e7, .dialogPause = 1.0}) {
        ASSERT_NO_FATAL_FAILURE(StorePaths::StartClient({}, options));
        ASSERT_TRUE(Run([] {
            const auto* bundles = Engine::Object::FindObjectOfType<BundleService>();
            return bundles && bundles->IsReady() && Engine::Object::FindObjectOfType<DailyOfferService>() &&
                   DV::Pipeline::BoardReset::IsAlive() && !DV::Pipeline::BoardReset::Instance()->busyLoading;
        }, "the board with the bundle and daily-offer services"));
    }

    // Moves the one clock and runs the frames of that time (at most `frames` seconds of them).
    void Advance(std::chrono::seconds by, double frames = 2.0) {
        Engine::Clock::Advance(by);
        RunFor(frames);
    }
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& request : server->Requests())
            if (request.path == "/dunvarro/v1/" + path) ++n;
        return n;
    }
    static BundleService& Bundles() { return *BundleService::Instance(); }
    static DailyOfferService& Offers() { return *DailyOfferService::Instance(); }
    std::string Kept() const { return prefs->GetString("bundleState_0.0.1"); }
};

}  // namespace BundlesTesting
