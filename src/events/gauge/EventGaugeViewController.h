#pragma once
// The live event's points gauge on the raid HUD: the event points of this raid against the event's cap
// of points per raid, filled smoothly towards each new value. Shown once the raid board is built for a
// raid of the player's event, hidden during its battles, when the board is left and when an event
// expires. A scene singleton of the gameplay scene; main thread only, one fill at a time.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/json/JsonRules.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "src/battle/system/BattleSeams.h"
#include "src/core/foundation/SingletonAsComponent.h"
#include "src/ui/animation/UIAnimationPlayer.h"

namespace DV::Model {
struct RaidState;
struct GameState;
}  // namespace DV::Model

namespace DV::ViewController {

class EventGaugeViewController : public SingletonAsComponent<EventGaugeViewController>, public IBattleEventGauge {
public:
    Engine::Ref<Engine::Image> imgFiller;
    Engine::Ref<Engine::Slider> slider;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Text> txtPoints;
    Engine::Ref<UIAnimationPlayer> animPlayerMain;
    int pointsCap = 0;
    std::string eventId;
    bool isVisible = false;
    float fillSpeed = 0.7f;  // share of the remaining distance covered per second
    int maxValue = 40;       // the points that fill the bar
    float targetFillAmount = 0.0f;
    float currentFillAmount = 0.0f;

    // Subscribes to the raid board, the events and the battles (again after Clean); idempotent.
    void CustomStart();
    void Clean();

    // In raid mode with the gauge shown: fills it to the raid's event points, after the curtain when asked.
    void UpdatePoints_OnSpecific(bool waitCurtain) override;
    void ShowGauge();
    void HideGauge();
    void SetFillAmount(float amount, bool waitCurtain);
    // At once: the bar at curPoints / maxPoints and the label with both numbers.
    void UpdatePoints(int curPoints, int maxPoints);
    // Authoring buttons: 10 of the cap at once; 10 points more than the target; the target back to 0.
    void TEST_Update();
    void Test_LLenarBarra_Normal();
    void ResetFill();

    bool Filling() const { return m_Fill.IsRunning(); }

    static const Model::RaidState* RaidState();
    static const Model::GameState* GameState();

protected:
    void OnDestroy() override;

private:
    Engine::Routine Fill(bool waitCurtain);
    void DrawFill(float fraction);
    void Handle_OnRaidBoardLoaded();
    void Handle_OnGoingToBattle();
    void Handle_OnReturnFromBattle();
    bool EventRaid() const;
    void Unsubscribe();

    bool m_Subscribed = false;
    std::vector<std::pair<Engine::Event<>*, Engine::EventToken>> m_Subscriptions;
    Engine::EventToken m_Expired = 0;
    Engine::EventToken m_Concluded = 0;
    Engine::RoutineHandle m_Fill;
};
DV_RECORD(EventGaugeViewController, imgFiller, slider, icon, txtPoints, animPlayerMain, fillSpeed, maxValue)

}  // namespace DV::ViewController
