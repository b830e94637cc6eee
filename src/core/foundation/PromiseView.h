#pragma once
// Shows the time left of a timed promise as a countdown text, refreshed once a real second.
// Each change of the view's key (a new promise, Stop, the end of the time) ends the running
// countdown at its next step.
//
// The hours-minutes-seconds text comes from a formatter seam: the display formatters of the rules
// (which sit above this library) install theirs with SetTimeFormatter; until then the view uses the
// same form, "HH:mm:ss" from the whole seconds (hours not wrapped), after the prefix and a blank
// when there is a prefix.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "src/core/foundation/Promise.h"

class PromiseView : public Engine::Component {
public:
    using TimeFormatter = std::function<std::string(float timeInSeconds, const std::string& prefix)>;

    // Authored.
    Engine::Ref<Engine::TextGraphic> txtTimer;

    std::shared_ptr<Promise> cachedPromise;
    uint8_t key = 0;  // wraps from 255 to 0
    std::string prefix;

    // Keeps both, ends the running countdown, shows "--:--:--" and starts a new countdown.
    void InjectData(std::shared_ptr<Promise> promise, std::string prefix);
    // The running countdown ends at its next step.
    void Stop();
    // Below one second the countdown ends and 0 is shown; the text is the seconds in
    // hours-minutes-seconds form with the prefix.
    void UpdateTime(double seconds);

    // The formatter of countdown texts; an empty one restores the built-in form.
    static void SetTimeFormatter(TimeFormatter formatter);
    static std::string FormatTime(float timeInSeconds, const std::string& prefix);

private:
    Engine::Routine Countdown(uint8_t countdownKey);
    void Show(std::string text);
};
