#pragma once
// Keys of the authored look-up tables that belong to later subsystems (board tiles, live events,
// tutorial dialogs). Only their values are fixed here; those subsystems own their meaning.

#include "platform/json/JsonRules.h"

enum class TileInfoType { none = 0, Business = 1, Housing = 2, HQ = 3, Pub = 4, Raid = 5, Club = 6, Bank = 7, Empty = 8 };
DV_ENUM(TileInfoType, none, Business, Housing, HQ, Pub, Raid, Club, Bank, Empty)

struct PopupEventInfo {
    enum class MissionType {
        RobBank = 0,
        WinGateBattle = 1,
        RollTheDice = 2,
        StartVendetta = 3,
        BurnBuilding = 4,
        GoToRaid = 5,
        KillEnemyCapos = 6,
    };
};
DV_ENUM(PopupEventInfo::MissionType, RobBank, WinGateBattle, RollTheDice, StartVendetta, BurnBuilding, GoToRaid,
        KillEnemyCapos)

enum class DialogSampleIcon { none = 0, defense = 1, lobbyDefense = 2, lobbyStats = 3, lobbyBank = 4, bankSegments = 5 };
DV_ENUM(DialogSampleIcon, none, defense, lobbyDefense, lobbyStats, lobbyBank, bankSegments)
