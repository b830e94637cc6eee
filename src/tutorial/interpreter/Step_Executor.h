#pragma once
// The executor base: one executor per sub-step kind carries a sub-step out and says when it is done.
// An executor that meets an authoring fault (a neighbour or element the sub-step needs is missing)
// names it in `Fault`; the runner then stops the tutorial cleanly.

#include <string>

#include "platform/routines/Routine.h"
#include "src/tutorial/interpreter/InterpreterSeams.h"

namespace DV::Steps {

class Step_Executor {
public:
    Step_Executor(const InterpreterNeighbours& neighbours, Engine::RoutineOwner& host) : n(neighbours), m_Host(host) {}
    virtual ~Step_Executor() { m_Routine.Stop(); }
    Step_Executor(const Step_Executor&) = delete;
    Step_Executor& operator=(const Step_Executor&) = delete;

    virtual bool Done() const { return m_Done; }
    void Done(bool done) { m_Done = done; }
    virtual void Execute(const SubStep& step) = 0;
    // Drops what the sub-step in progress left (its routines); the next Execute starts clean.
    virtual void Clear() { m_Routine.Stop(); Fault.clear(); }

    std::string Fault;

protected:
    const InterpreterNeighbours& n;
    Engine::RoutineOwner& m_Host;
    Engine::RunningRoutine m_Routine;
    bool m_Done = false;
};

class Executor_WaitTime : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override;
    double promisedTime = 0.0;
};

class Executor_Dialog : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override;
};

class Executor_Cameras : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override;
};

class Executor_HighlightUI : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override;
    const SubStepHighlightUI* castedStep = nullptr;
    bool fixedTimeDone = false;

private:
    static Engine::Routine FixedExit(Executor_HighlightUI* self, float seconds);
    mutable bool m_Protected = false;
};

class Executor_ShowHideUI : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override;
    const SubStepShowHideUI* castedStep = nullptr;
    std::vector<UI> controllersInContext;  // the HUD views the sub-step touched

private:
    void Apply(const UIBehavior& behaviour);
    void ApplyGroup(UI group, const UIBehavior& behaviour);
    mutable bool m_Protected = false;
};

class Executor_InteractionUI : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override { return true; }
    // The seven HUD interaction switches at once.
    void SetAll(bool allow);
};

// Makes one named change of the game at once and is done at once.
class Executor_SpecificRoutines : public Step_Executor {
public:
    using Step_Executor::Step_Executor;
    void Execute(const SubStep& step) override;
    bool Done() const override { return true; }
    const SubStepSpecificRoutines* castedStep = nullptr;

private:
    void Run(const SubStepSpecificRoutines& s);
    // Calls the hook, or names the missing owner in Fault.
    template <class F, class... A>
    void Call(const F& hook, const char* owner, A&&... args);
    void HighlightBattleRosterElement(const SubStepSpecificRoutines& s);
    void FocusCardCarousell();
    void AddCaposToGS();
    void RemoveCaposFromGS();
    void SpawnTempCapos();
    static Engine::Routine OneFrame();
};

}  // namespace DV::Steps
