#pragma once
// A scene singleton of the trickster feature that holds the row and three counts; nothing reads or
// writes them and it does nothing at start.

#include "platform/json/JsonRules.h"
#include "src/cards/trickster/TricksterCurrencyUI.h"
#include "src/core/foundation/SingletonAsComponent.h"

class TrickstersController : public SingletonAsComponent<TrickstersController> {
public:
    Engine::Ref<TricksterCurrencyUI> trickstersUI;
    int currentTricksters = 0;
    int TESTTrickster = 0;
    int maxTricksters = 0;
};
DV_RECORD(TrickstersController, trickstersUI, currentTricksters, TESTTrickster, maxTricksters)
