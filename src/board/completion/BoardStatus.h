#pragma once
// The board's progress: how far its housings are upgraded and how many of its businesses are owned,
// each weighted. Recomputed when first started and on every game state change.

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/ui/Graphic.h"
#include "src/core/foundation/SingletonAsComponent.h"

namespace DV::ViewController {

class BoardStatus : public SingletonAsComponent<BoardStatus> {
public:
    double housingsProgress = 0.0;
    double businessProgress = 0.0;
    double housingsPercentage = 1.0;
    double businessPercentage = 0.0;
    int numberOfHousings = 0;
    int numberOfBusinesses = 0;
    Engine::Ref<Engine::Image> progressBar;  // filled with the sum of both values

    void Recompute();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::EventToken m_Subscription = 0;
    bool m_Subscribed = false;
};
DV_RECORD(BoardStatus, housingsPercentage, businessPercentage, progressBar)

}  // namespace DV::ViewController
