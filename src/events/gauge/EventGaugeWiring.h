#pragma once
// The raid points gauge in the client: its component for authored content, its template brought up
// with the gameplay scene's views, its lifecycle in the board's hooks, and the refreshes of the raid
// board, the raid result and the battle plugged into it.

#include "src/board/reset/BoardReset.h"

namespace DV::EventGaugeWiring {

// The gauge's component for authored templates (once).
void RegisterGaugeContent();
// The gauge's set-up and clean in the board's lifecycle, and the raid's and battle's refreshes; idempotent.
void RegisterGaugeHooks(Pipeline::BoardReset& reset);
// Unplugs the refreshes.
void UnplugGauge();

}  // namespace DV::EventGaugeWiring
