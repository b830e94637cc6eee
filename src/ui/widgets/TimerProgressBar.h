#pragma once
// A countdown (or count-up) bar: a text of the time left and a fill, ticking once a second.

#include <string>

#include "platform/core/Component.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"

class TimerProgressBar : public Engine::Component {
public:
    Engine::Ref<Engine::Image> uiFill;
    Engine::Ref<Engine::RichText> uiText;
    bool reverseProgress = false;
    bool reverseClock = false;
    std::string sPrefix;

    int duration = 0;
    int remainingDuration = 0;
    int maxDuration = 0;
    bool Pause = false;

    void SetMaxDuration(int seconds) { maxDuration = seconds; }
    void SetDuration(int durationInSeconds, bool reverseProgressValue, bool reverseClockValue);
    void Begin(int seconds);
    void killCoroutine();
    void KillCoroutineWithMaxEnergy();

    // "{prefix}HH:MM:SS" from an hour up, else "{prefix}MM:SS".
    static std::string CountdownText(const std::string& prefix, int seconds);

protected:
    void OnDestroy() override { m_Routine.Stop(); }

private:
    Engine::Routine CountDown();
    Engine::Routine CountUp();
    void SetFill(float amount);
    float Share(float value) const;

    Engine::RoutineHandle m_Routine;
};
DV_RECORD(TimerProgressBar, uiFill, uiText, reverseProgress, reverseClock, sPrefix)
