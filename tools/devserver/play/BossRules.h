#pragma once
// The board boss's rules of the stand-in: the boss battle (BossFight.cpp) and the boss's attack
// during a move (BossAttack.cpp).

#include <cstdint>

#include "tools/devserver/play/PlayJson.h"

namespace DevServer {

namespace PlayCode {
constexpr int64_t BossNotReady = 42242;  // a boss fight while the boss is not ready nor survived
}

// Every how many turns the boss attacks while it is ready or has survived.
constexpr int64_t kBossAttackEvery = 3;

// The attack of the move played at `serverTurn`: breaks the buildings in `state` and gives the
// answer's "bossAttack" (null when the boss does not attack).
json::value BossAttack(json::object& state, int64_t serverTurn);

}  // namespace DevServer
