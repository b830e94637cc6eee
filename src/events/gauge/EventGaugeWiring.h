#pragma once
// The raid points gauge in the client: its component for authored content, its template brought up
// with the gameplay scene's views, its start and clean with the events', and the refreshes of the raid
// board, the raid result and the battle plugged into it.

namespace DV::EventGaugeWiring {

// The gauge's component for authored templates (once).
void RegisterGaugeContent();
// The raid's and battle's refreshes; idempotent.
void PlugGauge();
// At each gameplay start (before the board is built): the gauge from "raid/EventGauge", once per scene,
// and its subscriptions. False (logged) when the content lacks it.
bool StartGauge();
// At each board clean: the gauge unsubscribes and hides.
void CleanGauge();
// Unplugs the refreshes.
void UnplugGauge();

}  // namespace DV::EventGaugeWiring
