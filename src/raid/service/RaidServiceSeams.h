#pragma once
// The neighbours the raid service tells about what its answers change. Each belongs to another part of
// the game and is plugged in by the gameplay wiring; one that is not plugged in is skipped.

#include <vector>

#include "src/core/model/Enums.h"
#include "src/core/model/PlayerStateRecords.h"
#include "src/core/model/RaidRecords.h"
#include "src/core/rules/BoardMoveInfo.h"

namespace DV::ServerMediation {

// The analytics reports of a raid.
class IRaidAnalytics {
public:
    virtual ~IRaidAnalytics() = default;
    virtual void Event_RaidStarted(const std::vector<Model::RaidCapoState>& capos, Model::RaidType type) = 0;
    virtual void Event_PlayerMove(const Model::BoardMoveInfo& move) = 0;
    virtual void Track_RaidCombat() = 0;
};

// The loading curtain: its next transition waits to be lifted by hand (the gate battle lifts it).
class IRaidCurtain {
public:
    virtual ~IRaidCurtain() = default;
    virtual void SetManualModeForNextTransition() = 0;
};

// The live events: the player's event state an ended raid brings.
class IRaidEventState {
public:
    virtual ~IRaidEventState() = default;
    virtual void UpdateEventState(const Model::EventState* eventState) = 0;
};

// The lobby tab the target was picked on, as the raid type analytics reports.
class IRaidTypeSource {
public:
    virtual ~IRaidTypeSource() = default;
    virtual Model::RaidType TypeTarget() const = 0;
};

struct RaidNeighbours {
    IRaidAnalytics* analytics = nullptr;
    IRaidCurtain* curtain = nullptr;
    IRaidEventState* events = nullptr;
    IRaidTypeSource* raidType = nullptr;  // absent: Matchmaking
};

}  // namespace DV::ServerMediation
