#pragma once
// What the board boss asks of subsystems that live elsewhere: the boss battle of the battle entry and
// the analytics' virtual-purchase report. Both are plugged by the client; unplugged, the fight button
// does nothing and no report is sent.

#include <cstdint>
#include <string>

#include "src/core/model/configs/CombatTileConfig.h"

namespace DV::ViewController {

// The battle entry's boss battle.
class IBossBattles {
public:
    virtual ~IBossBattles() = default;
    virtual bool InCombat() const = 0;
    virtual void ShowCombatView_BossBattle(const Model::CombatTileConfig& config, int32_t index) = 0;
};

struct VirtualPurchase {
    std::string action;        // "VPURCHASE_ACTION_ID_REPAIR_ALL"
    std::string costCurrency;  // "sc"
    int32_t cost = 0;
    std::string credit;        // "VPURCHASE_OTHERS_ALLBUILDINGS"
    int32_t creditAmount = 0;
};

class IVirtualPurchaseReport {
public:
    virtual ~IVirtualPurchaseReport() = default;
    virtual void CreateAndSend_VPGameCurrency(const VirtualPurchase& purchase) = 0;
};

// Must outlive their plugging; null unplugs.
void SetBossBattles(IBossBattles* battles);
IBossBattles* BossBattles();
void SetVirtualPurchaseReport(IVirtualPurchaseReport* report);
IVirtualPurchaseReport* VirtualPurchaseReport();

}  // namespace DV::ViewController
