/*
 * Links the gauge to the battle and the raid board through one static plug, so the pointer they
 * hold stays valid while scene gauges come and go. A refresh is passed on only while a gauge is
 * alive and is dropped otherwise. StartGauge brings up the gauge and subscribes it for each
 * gameplay start, and CleanGauge undoes the subscriptions.
 */
#include "src/events/gauge/EventGaugeWiring.h"

#include "platform/content/Content.h"
#include "platform/core/Object.h"
#include "src/battle/wiring/BattleWiring.h"
#include "src/board/wiring/GameplayViewsHooks.h"
#include "src/events/gauge/EventGaugeViewController.h"
#include "src/raid/board/BoardControllerRaid.h"

namespace DV::EventGaugeWiring {

namespace {

using ViewController::EventGaugeViewController;

// Reaches the gauge of the scene that runs now, if any.
class GaugePlug final : public IBattleEventGauge {
public:
    void UpdatePoints_OnSpecific(bool waitCurtain) override {
        if (EventGaugeViewController::IsAlive()) EventGaugeViewController::Instance()->UpdatePoints_OnSpecific(waitCurtain);
    }
};

GaugePlug g_Plug;

bool BringUpGauge() {
    // The first argument tells the template helper whether a gauge already exists.
    if (!BoardWiring::BringUpTemplate(Engine::Object::FindObjectOfType<EventGaugeViewController>(true) != nullptr, "raid/EventGauge",
                                      "event gauge"))
        return false;
    EventGaugeViewController::Instance();
    return true;
}

}  // namespace

void RegisterGaugeContent() {
    if (Engine::ComponentRegistry::IsRegistered("EventGaugeViewController")) return;
    Engine::ComponentRegistry::Register<EventGaugeViewController>("EventGaugeViewController");
}

void PlugGauge() {
    BattleWiring::PlugEventGauge(&g_Plug);
    ViewController::BoardControllerRaid::SetEventGauge(&g_Plug);
}

bool StartGauge() {
    // On failure nothing is subscribed, and refreshes through the plug find no gauge to reach.
    if (!BringUpGauge()) return false;
    EventGaugeViewController::Instance()->CustomStart();
    return true;
}

void CleanGauge() {
    if (EventGaugeViewController::IsAlive()) EventGaugeViewController::Instance()->Clean();
}

void UnplugGauge() {
    BattleWiring::PlugEventGauge(nullptr);
    // Cleared only while the raid board still holds this plug, so a gauge set by someone else
    // survives. The battle's slot is emptied without that check.
    if (ViewController::BoardControllerRaid::EventGauge() == &g_Plug) ViewController::BoardControllerRaid::SetEventGauge(nullptr);
}

}  // namespace DV::EventGaugeWiring
