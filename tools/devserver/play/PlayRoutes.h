#pragma once
// Play mode: the smallest consistent rules of the game server, one endpoint per file. Each file
// adds its routes in a Register function listed in PlayEndpoints.cpp.
// A route pattern is a path whose segments may be "{name}", captured into PlayRequest::params.

#include "tools/devserver/Reply.h"
#include "tools/devserver/play/PlayConfig.h"
#include "tools/devserver/play/PlayState.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace DevServer {

class DiceSource;
class LiveEvents;

}  // namespace DevServer
namespace Engine::Purchasing {
class PurchaseKey;
}
namespace DevServer {

struct PlayEnvironment {
    PlayStore& store;
    std::string configsFile;  // the configuration package to serve; empty when none exists
    PlayConfigCache& configs;  // that package, parsed
    std::chrono::system_clock::time_point now;  // the server's time for this request
    uint64_t diceSeed = 0;
    DiceSource* dice = nullptr;  // none: the fixed function of diceSeed
    bool combatTurnsOutOfOrder = false;  // battle answers list their last turn first
    LiveEvents* events = nullptr;  // the live events; none: no event runs
    const Engine::Purchasing::PurchaseKey* purchaseKey = nullptr;  // checks phone-store receipts; none: all refused
    int64_t raidedEveryMoves = 0;  // an authored target raids the player every so many moves; 0: never
};

struct PlayRequest {
    const RecordedRequest& request;
    std::string userId;  // the user the identity token was minted for
    std::map<std::string, std::string> params;
};

using PlayHandler = std::function<Reply(PlayEnvironment&, const PlayRequest&)>;

class PlayRoutes {
public:
    void Add(std::string method, std::string pattern, PlayHandler handler);
    // The handler for the request, with the captured path parameters; null when no route serves it.
    const PlayHandler* Match(const std::string& method, const std::string& path,
                             std::map<std::string, std::string>& params) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        PlayHandler handler;
    };
    std::vector<Route> m_Routes;
};

// Every play-mode endpoint.
void RegisterPlayEndpoints(PlayRoutes& routes);

// One Register function per endpoint file.
void RegisterUsersId(PlayRoutes& routes);
void RegisterConfigs(PlayRoutes& routes);
void RegisterGameState(PlayRoutes& routes);
void RegisterCreateGameState(PlayRoutes& routes);
void RegisterNextMove(PlayRoutes& routes);
void RegisterTaskReward(PlayRoutes& routes);
void RegisterNextBoard(PlayRoutes& routes);
void RegisterUpgradeHouse(PlayRoutes& routes);
void RegisterRepairHouse(PlayRoutes& routes);
void RegisterUpgradeBusiness(PlayRoutes& routes);
void RegisterRepairBusiness(PlayRoutes& routes);
void RegisterUpgradeBank(PlayRoutes& routes);
void RegisterRepairSegment(PlayRoutes& routes);
void RegisterRepairAll(PlayRoutes& routes);
void RegisterPlayerProfile(PlayRoutes& routes);
void RegisterBossFight(PlayRoutes& routes);
void RegisterLocalCombat(PlayRoutes& routes);
void RegisterExtraFeatures(PlayRoutes& routes);
void RegisterAdControl(PlayRoutes& routes);
void RegisterCapos(PlayRoutes& routes);
void RegisterDailyOffers(PlayRoutes& routes);
void RegisterCards(PlayRoutes& routes);
void RegisterEvents(PlayRoutes& routes);
void RegisterStorePurchases(PlayRoutes& routes);
void RegisterSetDefense(PlayRoutes& routes);
void RegisterRaids(PlayRoutes& routes);

}  // namespace DevServer
