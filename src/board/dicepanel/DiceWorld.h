#pragma once
// The scene side of the 3D dice: hands the server's values to the die thrower and reports when the
// throw has settled. The thrower is the dice roller's; until it is plugged in a throw settles at once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routines/Routine.h"

namespace DV::ViewController {

class IDieThrower {
public:
    virtual ~IDieThrower() = default;
    virtual size_t AvailableDiceCount() const = 0;
    virtual void ThrowDice(const std::vector<int32_t>& results) = 0;
    // False while a throw is under way.
    virtual bool CanGetInput() const = 0;
    virtual void ShowDice(bool show) = 0;
};

class DiceWorld : public Engine::Component {
public:
    bool done = true;

    // Must outlive its plugging; null unplugs.
    void SetThrower(IDieThrower* thrower) { m_DieThrower = thrower; }
    IDieThrower* Thrower() const { return m_DieThrower; }

    void CustomStart() {}
    void CustomClean() {}
    // done = false, then the throw as a routine of this component.
    void RollDices(const std::vector<int32_t>& results);
    void HideShowDices(bool show);
    bool Done() const { return done; }

private:
    Engine::Routine RollDice(std::vector<int32_t> results);
    IDieThrower* m_DieThrower = nullptr;
};

}  // namespace DV::ViewController
