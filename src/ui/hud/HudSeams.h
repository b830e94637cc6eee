#pragma once
// What the currency HUD uses of screens and services that are not built yet, as narrow interfaces.
// The real ones plug in through CurrencyController::SetNeighbours; until then an absent neighbour
// gives the fall-back named with each.

#include <string>
#include <vector>

#include "src/core/model/SharedRecords.h"

namespace DV::ViewController {

// Sections of the store.
enum class StoreSection { Briefcase = 0, HC, SC, Dices, Bundles, DailyOffer, undefined };

// The store screen and the menu bar's store button (absent: the shortcut logs and does nothing).
class IStoreShortcuts {
public:
    virtual ~IStoreShortcuts() = default;
    // The menu bar shows its store button pressed (MenuController.SimulatePressMenuButtonVisual).
    virtual void SimulatePressStoreButtonVisual() = 0;
    virtual void Open(StoreSection section) = 0;  // StoreController.Open
};

// The running raid (absent: no rewards).
class IRaidLoot {
public:
    virtual ~IRaidLoot() = default;
    // The raid state's rewards, in order; null when no raid runs.
    virtual const std::vector<DV::Model::RewardData>* Rewards() const = 0;
    // The raid bar's loot text shows `value` (RaidBarPlayerRaidedInfo.IncrementSC: it sets, it does not add).
    virtual void IncrementSC(int value) = 0;
};

// The trickster row's counter set-up (TricksterViewController.InitTricksterCurrencyUI; absent: nothing).
class ITricksterRow {
public:
    virtual ~ITricksterRow() = default;
    virtual void InitTricksterCurrencyUI() = 0;
};

// The camera hub (absent: never blending).
class ICameraHub {
public:
    virtual ~ICameraHub() = default;
    virtual bool camInTransition() const = 0;
};

// The settings pop-up, opened by the HUD's settings button (absent: the press logs and does nothing).
class ISettingsOpener {
public:
    virtual ~ISettingsOpener() = default;
    virtual void OpenSettings() = 0;
};

struct HudNeighbours {
    IStoreShortcuts* store = nullptr;
    IRaidLoot* raid = nullptr;
    ITricksterRow* trickster = nullptr;
    ICameraHub* cameras = nullptr;
    ISettingsOpener* settings = nullptr;
};

// The neighbours the HUD talks to now (all absent until plugged).
HudNeighbours& Neighbours();

}  // namespace DV::ViewController
