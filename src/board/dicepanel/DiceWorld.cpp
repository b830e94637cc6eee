#include "src/board/dicepanel/DiceWorld.h"

#include "platform/routines/Wait.h"

namespace DV::ViewController {

void DiceWorld::RollDices(const std::vector<int32_t>& results) {
    done = false;
    StartRoutine(RollDice(results));
    // A world that cannot run routines (inactive) has nothing to throw with.
    if (RunningRoutineCount() == 0) done = true;
}

Engine::Routine DiceWorld::RollDice(std::vector<int32_t> results) {
    if (m_DieThrower && m_DieThrower->AvailableDiceCount() >= results.size()) m_DieThrower->ThrowDice(results);
    co_await Engine::Wait::Until([this] { return !m_DieThrower || m_DieThrower->CanGetInput(); });
    done = true;
}

void DiceWorld::HideShowDices(bool show) {
    if (m_DieThrower) m_DieThrower->ShowDice(show);
}

}  // namespace DV::ViewController
