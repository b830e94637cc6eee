#pragma once
// The analytics facade and the notifications service in the running client: both go into the start-up
// chain, the facade fills every analytics seam of the other subsystems, and every report becomes one
// JSON line in the lines file ("analytics.linesFile"; default "analytics.jsonl" in the data folder)
// and, when "analytics.collectorUrl" names an https address, is sent in batches to that collector
// (trusting "analytics.collectorCaFile" besides the system's authorities), both off the main thread.

#include <filesystem>

namespace DV::AnalyticsWiring {

static constexpr const char* SETTING_LinesFile = "analytics.linesFile";
static constexpr const char* SETTING_CollectorUrl = "analytics.collectorUrl";
static constexpr const char* SETTING_CollectorCaFile = "analytics.collectorCaFile";
void DeclareSettings();

void PlugAnalytics();
// Writes what is queued (bounded wait) and takes everything out again.
void UnplugAnalytics();
// The lines file of the plugged run (empty when unplugged).
std::filesystem::path LinesFile();

}  // namespace DV::AnalyticsWiring
