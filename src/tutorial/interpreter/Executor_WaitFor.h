#pragma once
// Holds the tutorial until something has happened in the game: one small wait routine per sub-step
// watches a flag of another component (tested at once, then once per frame); some rows switch the
// input blocker on when met, some wait one more frame. The capo-upgrade wait is the one event
// subscription: it counts only upgrades after the sub-step started, and it unsubscribes once met or
// when the next wait starts.

#include <functional>

#include "src/tutorial/interpreter/Step_Executor.h"

namespace DV::Steps {

class Executor_WaitFor : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    ~Executor_WaitFor() override;
    void Execute(const SubStep& step) override;
    void Clear() override;
    const SubStepWaitFor* castedStep = nullptr;

private:
    struct Row {
        std::function<bool()> condition;  // empty: the owner is not part of this client
        bool protect = false;
        bool extraFrame = false;
    };
    Row RowFor(const SubStepWaitFor& step);
    static Engine::Routine Wait(Executor_WaitFor* self, Row row);
    static Engine::Routine WaitCarousel(Executor_WaitFor* self);
    static Engine::Routine WaitOneFrame(Executor_WaitFor* self);
    void Unsubscribe();

    std::function<void()> m_Unsubscribe;
    bool m_UpgradeDone = false;
};

}  // namespace DV::Steps
