#pragma once
// Two small scene components: one switches multi-touch input off for the whole application when it
// starts; the other holds authored events that animations and controls trigger by index.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"

class MultiTouchDisabler : public Engine::Component {
protected:
    void Start() override;
};
DV_RECORD(MultiTouchDisabler)

class EventsOnDemand : public Engine::Component {
public:
    std::vector<Engine::Event<>> events;

    // Raises event i; an index outside the list does nothing.
    void TriggerEvent(int i);
};
DV_RECORD(EventsOnDemand)
