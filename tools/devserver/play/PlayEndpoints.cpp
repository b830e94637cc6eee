/*
 * Fills the route table of play mode by calling one Register function per endpoint file. The calls
 * run in the listed order, and PlayRoutes::Match takes the first route that fits, so when two
 * patterns fit the same path the one registered earlier answers.
 */
#include "tools/devserver/play/PlayRoutes.h"

namespace DevServer {

// Add one line per endpoint file.
void RegisterPlayEndpoints(PlayRoutes& routes) {
    RegisterUsersId(routes);
    RegisterConfigs(routes);
    RegisterGameState(routes);
    RegisterCreateGameState(routes);
    RegisterNextMove(routes);
    RegisterTaskReward(routes);
    RegisterNextBoard(routes);
    RegisterUpgradeHouse(routes);
    RegisterRepairHouse(routes);
    RegisterUpgradeBusiness(routes);
    RegisterRepairBusiness(routes);
    RegisterUpgradeBank(routes);
    RegisterRepairSegment(routes);
    RegisterRepairAll(routes);
    RegisterPlayerProfile(routes);
    RegisterBossFight(routes);
    RegisterLocalCombat(routes);
    RegisterExtraFeatures(routes);
    RegisterAdControl(routes);
    RegisterCapos(routes);
    RegisterDailyOffers(routes);
    RegisterCards(routes);
    RegisterEvents(routes);
    RegisterStorePurchases(routes);
    RegisterSetDefense(routes);
    RegisterRaids(routes);
}

}  // namespace DevServer
