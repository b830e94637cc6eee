#pragma once
// The game's contexts, the curtain styles and the raid curtain phases (stored and compared as integers).

#include <cstdint>
#include <string>

#include "platform/json/JsonRules.h"

enum class GameContext : int32_t {
    board = 0,
    battle = 1,
    casino = 2,
    mobHit = 3,
    raid = 4,
    raidBattle = 5,
    intro = 6,
    guardians = 7,
    undefined = 8,
};
DV_ENUM(GameContext, board, battle, casino, mobHit, raid, raidBattle, intro, guardians, undefined)

// A battle's arena has the screen: on the player's board or on a raided one.
constexpr bool IsBattleContext(GameContext context) { return context == GameContext::battle || context == GameContext::raidBattle; }

// Which curtain a transition uses.
enum class TransitionStyle : int32_t { Loading = 0, Casino = 1, MobHit = 2, Battle = 3, raid = 4, BossFight = 5 };
DV_ENUM(TransitionStyle, Loading, Casino, MobHit, Battle, raid, BossFight)

// Which raid curtain picture shows.
enum class PhaseTransition : int32_t { raidStart = 0, raidSuccess = 1, raidRetreat = 2, defaultPhase = 3 };
DV_ENUM(PhaseTransition, raidStart, raidSuccess, raidRetreat, defaultPhase)

std::string GameContextName(GameContext context);
std::string TransitionStyleName(TransitionStyle style);
